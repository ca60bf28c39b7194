#pragma once
// Signs the field maps of the two signed backend requests: the canonical text of the fields,
// RSASSA-PKCS1-v1_5 with SHA-256 under the deployment's private key, Base64 of the signature.

#include <QString>
#include <QtGlobal>
#include <map>
#include <optional>
#include <variant>

namespace velmora {

// One field value: a text or an integer; std::nullopt when the field is absent.
using SignValue = std::optional<std::variant<QString, qint64>>;
// The fields of a signed request. QString's operator< compares UTF-16 code units, so the map is
// already in the ordinal order the signing text needs.
using SignFields = std::map<QString, SignValue>;

class RequestSigner final
{
public:
    // The private key as PEM text: PKCS#8 ("BEGIN PRIVATE KEY") or PKCS#1 ("BEGIN RSA PRIVATE KEY"),
    // its body on one line or wrapped.
    explicit RequestSigner(QString privateKeyPem);

    // "k=v" pairs in ordinal key order joined by "&"; absent and empty values are left out,
    // integers written in decimal, nothing escaped.
    static QString signingText(const SignFields &fields);

    // Base64 signature of signingText(fields), or the empty text when the key cannot be read or
    // signing fails. Logs the text to sign with any password masked, never the signature.
    QString sign(const SignFields &fields) const;

private:
    QString m_privateKeyPem;
};

} // namespace velmora
