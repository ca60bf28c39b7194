#pragma once
// The encrypted host list: "Base64(IV):Base64(ciphertext)" under AES-256 in counter mode with
// PKCS#7 padding, and the filter that turns its plain text into API base URLs. Pure, no I/O.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace velmora {

class HostListCipher final
{
public:
    // A text on success; otherwise the reason, fit for a diagnostic line (it never holds the key).
    struct Result
    {
        std::optional<QString> text;
        QString error;
        explicit operator bool() const { return text.has_value(); }
    };

    // The 32 key bytes; a deployment's host-list key is the UTF-8 of its text.
    explicit HostListCipher(QByteArray key);

    // Decrypts a host-list body; pieces after the second ":" are ignored, malformed UTF-8 is
    // replaced. Never throws.
    Result decrypt(const QString &body) const;

    // Encrypts in the same format under a fresh random IV (for tests and the tools that publish).
    Result encrypt(const QByteArray &plain) const;
    // The same with a given 16-byte IV, for repeatable output.
    Result encrypt(const QByteArray &plain, const QByteArray &iv) const;

    // The base URLs in a decrypted list: trimmed, split at ",", each piece trimmed, kept in order
    // (duplicates too) when not empty and beginning with "http".
    static QStringList parseDomains(const QString &plainText);

private:
    QByteArray m_key;
};

} // namespace velmora
