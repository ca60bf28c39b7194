#pragma once

// Cryptography the development backend needs: SHA-256 digests, random tokens, RSA PKCS#1 v1.5 SHA-256
// signature verification and AES-256-CTR encryption with PKCS#7 padding (OpenSSL 3 EVP).

#include <QByteArray>
#include <QString>
#include <memory>

// Lowercase hexadecimal SHA-256 of the bytes.
QString sha256Hex(const QByteArray &bytes);

// `byteCount` random bytes from the system generator, written as lowercase hexadecimal.
QString randomHex(int byteCount);

// Verifies RSA PKCS#1 v1.5 signatures over SHA-256 with one public key.
class SignatureVerifier final
{
public:
    // Reads a PEM public key ("BEGIN PUBLIC KEY"); on failure returns nothing and sets `error`.
    static std::unique_ptr<SignatureVerifier> fromPem(const QByteArray &pem, QString *error);
    ~SignatureVerifier();

    // True when `signatureBase64` (standard Base64) is a valid signature of the UTF-8 bytes of `text`.
    bool verify(const QString &text, const QString &signatureBase64) const;

private:
    explicit SignatureVerifier(void *key)
        : m_key(key)
    {}
    void *m_key; // EVP_PKEY, kept opaque so that OpenSSL's headers stay out of this one
};

// AES-256 in counter mode: `iv` (16 bytes) is the first counter block; the plaintext is padded with
// PKCS#7 to whole 16-byte blocks before encryption. `key` must be 32 bytes.
QByteArray encryptAes256CtrPadded(const QByteArray &key, const QByteArray &iv, const QByteArray &plaintext);
