/*
 * Wraps OpenSSL's EVP calls and Qt's hashing in functions that report failure as null, false or an
 * empty array. A verifier starts in fromPem, which parses the key and passes the handle to the
 * object; verify then uses it unchanged, and the destructor frees it. The encryption function
 * keeps no state, so the caller supplies key and IV on each call.
 */
#include "cryptohelpers.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

QString sha256Hex(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

QString randomHex(int byteCount)
{
    QByteArray bytes(byteCount, Qt::Uninitialized);
    for (char &byte : bytes)
        byte = static_cast<char>(QRandomGenerator::system()->bounded(256));
    return QString::fromLatin1(bytes.toHex());
}

std::unique_ptr<SignatureVerifier> SignatureVerifier::fromPem(const QByteArray &pem, QString *error)
{
    // The memory BIO reads pem in place without copying it, so it is freed while pem is still
    // alive. BIO_free accepts null, which covers a failed allocation.
    BIO *bio = BIO_new_mem_buf(pem.constData(), static_cast<int>(pem.size()));
    EVP_PKEY *key = bio ? PEM_read_bio_PUBKEY(bio, nullptr, nullptr, nullptr) : nullptr;
    BIO_free(bio);
    if (!key || EVP_PKEY_get_base_id(key) != EVP_PKEY_RSA) {
        *error = QStringLiteral("not an RSA public key in PEM form");
        EVP_PKEY_free(key);
        ERR_clear_error();
        return nullptr;
    }
    return std::unique_ptr<SignatureVerifier>(new SignatureVerifier(key));
}

SignatureVerifier::~SignatureVerifier()
{
    EVP_PKEY_free(static_cast<EVP_PKEY *>(m_key));
}

bool SignatureVerifier::verify(const QString &text, const QString &signatureBase64) const
{
    const auto decoded =
        QByteArray::fromBase64Encoding(signatureBase64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty())
        return false;
    const QByteArray message = text.toUtf8();
    EVP_MD_CTX *context = EVP_MD_CTX_new();
    // The && chain stops at the first failure. Results are compared with 1 because OpenSSL may
    // also return negative values for errors, and those would convert to true.
    bool valid =
        context &&
        EVP_DigestVerifyInit(context, nullptr, EVP_sha256(), nullptr, static_cast<EVP_PKEY *>(m_key)) == 1 &&
        EVP_DigestVerify(context, reinterpret_cast<const unsigned char *>(decoded.decoded.constData()),
                         static_cast<size_t>(decoded.decoded.size()),
                         reinterpret_cast<const unsigned char *>(message.constData()),
                         static_cast<size_t>(message.size())) == 1;
    EVP_MD_CTX_free(context);
    // A rejected signature can leave entries in OpenSSL's per-thread error queue; clearing them
    // keeps them out of the diagnostics of later calls.
    ERR_clear_error();
    return valid;
}

QByteArray encryptAes256CtrPadded(const QByteArray &key, const QByteArray &iv, const QByteArray &plaintext)
{
    constexpr qsizetype kBlockSize = 16;
    // Padding runs from 1 to 16 bytes, each holding the count: 20 bytes of plaintext get 12 bytes
    // of value 12, and 32 bytes get a whole extra block of 16.
    const auto padding = static_cast<int>(kBlockSize - plaintext.size() % kBlockSize);
    const QByteArray padded = plaintext + QByteArray(padding, static_cast<char>(padding));

    QByteArray ciphertext(padded.size(), Qt::Uninitialized);
    EVP_CIPHER_CTX *context = EVP_CIPHER_CTX_new();
    int written = 0;
    int finalWritten = 0;
    const bool done =
        context && key.size() == 32 && iv.size() == kBlockSize &&
        EVP_EncryptInit_ex(context, EVP_aes_256_ctr(), nullptr,
                           reinterpret_cast<const unsigned char *>(key.constData()),
                           reinterpret_cast<const unsigned char *>(iv.constData())) == 1 &&
        EVP_EncryptUpdate(context, reinterpret_cast<unsigned char *>(ciphertext.data()), &written,
                          reinterpret_cast<const unsigned char *>(padded.constData()),
                          static_cast<int>(padded.size())) == 1 &&
        EVP_EncryptFinal_ex(context, reinterpret_cast<unsigned char *>(ciphertext.data()) + written,
                            &finalWritten) == 1;
    EVP_CIPHER_CTX_free(context);
    if (!done)
        return {};
    ciphertext.truncate(written + finalWritten);
    return ciphertext;
}
