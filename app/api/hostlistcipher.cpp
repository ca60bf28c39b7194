// AES-256-CTR with PKCS#7 padding for the host list, through OpenSSL 3, and the domain filter.
#include "api/hostlistcipher.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>

namespace velmora {

namespace {

constexpr qsizetype kKeySize = 32;
constexpr qsizetype kBlockSize = 16;

struct CipherCtxFree
{
    void operator()(EVP_CIPHER_CTX *ctx) const { EVP_CIPHER_CTX_free(ctx); }
};

HostListCipher::Result failure(const QString &error)
{
    return {std::nullopt, error};
}

QString keySizeError(qsizetype size)
{
    return QStringLiteral("the host-list key has %1 bytes instead of %2").arg(size).arg(kKeySize);
}

// Counter mode is its own inverse, so one function serves both directions. The IV is the first
// counter block; OpenSSL increments it as a 128-bit big-endian number.
std::optional<QByteArray> aes256Ctr(const QByteArray &key, const QByteArray &iv, const QByteArray &input)
{
    std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree> ctx(EVP_CIPHER_CTX_new());
    QByteArray output(input.size() + kBlockSize, Qt::Uninitialized);
    int written = 0;
    int finalWritten = 0;
    const bool ok = ctx &&
                    EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_ctr(), nullptr,
                                       reinterpret_cast<const unsigned char *>(key.constData()),
                                       reinterpret_cast<const unsigned char *>(iv.constData())) == 1 &&
                    EVP_EncryptUpdate(ctx.get(), reinterpret_cast<unsigned char *>(output.data()), &written,
                                      reinterpret_cast<const unsigned char *>(input.constData()),
                                      int(input.size())) == 1 &&
                    EVP_EncryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char *>(output.data()) + written,
                                        &finalWritten) == 1;
    if (!ok) {
        ERR_clear_error();
        return std::nullopt;
    }
    output.truncate(written + finalWritten);
    return output;
}

std::optional<QByteArray> decodeBase64(const QString &piece)
{
    // Surrounding white space (a trailing newline in the published file) is not part of the data.
    auto decoded =
        QByteArray::fromBase64Encoding(piece.trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return std::move(*decoded);
}

} // namespace

HostListCipher::HostListCipher(QByteArray key)
    : m_key(std::move(key))
{}

HostListCipher::Result HostListCipher::decrypt(const QString &body) const
{
    if (m_key.size() != kKeySize)
        return failure(keySizeError(m_key.size()));
    const QStringList pieces = body.split(QLatin1Char(':'));
    if (pieces.size() < 2)
        return failure(QStringLiteral("no \":\" between the IV and the ciphertext"));

    const auto iv = decodeBase64(pieces.at(0));
    if (!iv)
        return failure(QStringLiteral("the IV is not valid Base64"));
    if (iv->size() != kBlockSize)
        return failure(QStringLiteral("the IV has %1 bytes instead of %2").arg(iv->size()).arg(kBlockSize));
    const auto ciphertext = decodeBase64(pieces.at(1));
    if (!ciphertext)
        return failure(QStringLiteral("the ciphertext is not valid Base64"));
    if (ciphertext->isEmpty() || ciphertext->size() % kBlockSize != 0)
        return failure(QStringLiteral("the ciphertext has %1 bytes, not a positive multiple of %2")
                           .arg(ciphertext->size())
                           .arg(kBlockSize));

    auto plain = aes256Ctr(m_key, *iv, *ciphertext);
    if (!plain)
        return failure(QStringLiteral("decryption failed"));

    // PKCS#7: the last byte n (1..16) is repeated n times.
    const int padding = static_cast<unsigned char>(plain->back());
    bool paddingOk = padding >= 1 && padding <= kBlockSize;
    for (qsizetype i = plain->size() - padding; paddingOk && i < plain->size(); ++i)
        paddingOk = static_cast<unsigned char>(plain->at(i)) == padding;
    if (!paddingOk)
        return failure(QStringLiteral("bad padding (wrong key or damaged file)"));
    plain->chop(padding);
    return {QString::fromUtf8(*plain), {}};
}

HostListCipher::Result HostListCipher::encrypt(const QByteArray &plain) const
{
    QByteArray iv(kBlockSize, Qt::Uninitialized);
    if (RAND_bytes(reinterpret_cast<unsigned char *>(iv.data()), int(iv.size())) != 1) {
        ERR_clear_error();
        return failure(QStringLiteral("no random IV available"));
    }
    return encrypt(plain, iv);
}

HostListCipher::Result HostListCipher::encrypt(const QByteArray &plain, const QByteArray &iv) const
{
    if (m_key.size() != kKeySize)
        return failure(keySizeError(m_key.size()));
    if (iv.size() != kBlockSize)
        return failure(QStringLiteral("the IV has %1 bytes instead of %2").arg(iv.size()).arg(kBlockSize));
    const int padding = int(kBlockSize - plain.size() % kBlockSize);
    const auto ciphertext = aes256Ctr(m_key, iv, plain + QByteArray(padding, char(padding)));
    if (!ciphertext)
        return failure(QStringLiteral("encryption failed"));
    return {QString::fromLatin1(iv.toBase64() + ':' + ciphertext->toBase64()), {}};
}

QStringList HostListCipher::parseDomains(const QString &plainText)
{
    QStringList domains;
    const QStringList pieces = plainText.trimmed().split(QLatin1Char(','));
    for (const QString &piece : pieces) {
        const QString domain = piece.trimmed();
        if (!domain.isEmpty() && domain.startsWith(QLatin1String("http")))
            domains.append(domain);
    }
    return domains;
}

} // namespace velmora
