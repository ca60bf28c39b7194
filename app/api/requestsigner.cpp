// Request signing: the canonical text, key parsing and the RSA signature through OpenSSL 3.
#include "api/requestsigner.h"

#include "base/log.h"

#include <QByteArray>
#include <QStringList>

#include <openssl/crypto.h>
#include <openssl/decoder.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>

#include <memory>

namespace velmora {

namespace {

struct PkeyFree
{
    void operator()(EVP_PKEY *key) const { EVP_PKEY_free(key); }
};
struct DecoderFree
{
    void operator()(OSSL_DECODER_CTX *ctx) const { OSSL_DECODER_CTX_free(ctx); }
};
struct MdCtxFree
{
    void operator()(EVP_MD_CTX *ctx) const { EVP_MD_CTX_free(ctx); }
};
using PkeyPtr = std::unique_ptr<EVP_PKEY, PkeyFree>;

// The parsed key, or why it could not be read.
struct ParsedKey
{
    PkeyPtr key;
    QString error;
};

// Takes the oldest queued OpenSSL error as text and empties the queue, so that nothing is left
// behind for the next user of OpenSSL on this thread (Qt's TLS among them).
QString takeOpenSslError()
{
    const unsigned long code = ERR_get_error();
    ERR_clear_error();
    if (code == 0)
        return QStringLiteral("no further detail");
    char buffer[256];
    ERR_error_string_n(code, buffer, sizeof buffer);
    return QString::fromLatin1(buffer);
}

QString textOf(const SignValue &value)
{
    if (!value)
        return {};
    if (const auto *text = std::get_if<QString>(&*value))
        return *text;
    return QString::number(std::get<qint64>(*value));
}

QString joinFields(const SignFields &fields, bool maskPassword)
{
    QStringList pairs;
    for (const auto &[key, value] : fields) {
        const QString text = textOf(value);
        if (text.isEmpty())
            continue;
        const bool masked = maskPassword && key == QLatin1String("password");
        pairs.append(key + QLatin1Char('=') + (masked ? QStringLiteral("***") : text));
    }
    return pairs.join(QLatin1Char('&'));
}

ParsedKey parsePrivateKey(const QString &pem)
{
    // The armour is removed rather than handed to the PEM reader, so that a body written on one
    // long line (as deployment profiles hold it) reads as well as a wrapped one.
    QString body = pem;
    for (const char *armour : {"-----BEGIN PRIVATE KEY-----", "-----END PRIVATE KEY-----",
                               "-----BEGIN RSA PRIVATE KEY-----", "-----END RSA PRIVATE KEY-----"})
        body.remove(QLatin1String(armour));
    body.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    body = body.trimmed();
    if (body.isEmpty())
        return {nullptr, QStringLiteral("the key text holds no key")};

    auto decoded = QByteArray::fromBase64Encoding(body.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return {nullptr, QStringLiteral("the key body is not valid Base64")};
    QByteArray der = std::move(*decoded);

    // Key type "RSA" and the key-pair selection turn away other algorithms and public keys; with
    // no structure named, both PrivateKeyInfo (PKCS#8) and RSAPrivateKey (PKCS#1) are read.
    EVP_PKEY *raw = nullptr;
    std::unique_ptr<OSSL_DECODER_CTX, DecoderFree> decoder(
        OSSL_DECODER_CTX_new_for_pkey(&raw, "DER", nullptr, "RSA", EVP_PKEY_KEYPAIR, nullptr, nullptr));
    const auto *data = reinterpret_cast<const unsigned char *>(der.constData());
    size_t length = size_t(der.size());
    const bool ok = decoder && OSSL_DECODER_from_data(decoder.get(), &data, &length) == 1;
    OPENSSL_cleanse(der.data(), size_t(der.size()));
    PkeyPtr key(raw);
    if (!ok || !key) {
        const QString detail = takeOpenSslError();
        return {nullptr, QStringLiteral("not an RSA private key in PKCS#8 or PKCS#1 form (%1)").arg(detail)};
    }
    return {std::move(key), {}};
}

// Base64 of the RSASSA-PKCS1-v1_5 SHA-256 signature; the error text is set when signing failed.
QString signWithKey(EVP_PKEY *key, const QByteArray &message, QString *error)
{
    std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
    EVP_PKEY_CTX *keyCtx = nullptr;
    size_t length = 0;
    const auto *data = reinterpret_cast<const unsigned char *>(message.constData());
    if (!ctx || EVP_DigestSignInit_ex(ctx.get(), &keyCtx, "SHA256", nullptr, nullptr, key, nullptr) != 1 ||
        EVP_PKEY_CTX_set_rsa_padding(keyCtx, RSA_PKCS1_PADDING) != 1 ||
        EVP_DigestSign(ctx.get(), nullptr, &length, data, size_t(message.size())) != 1) {
        *error = QStringLiteral("cannot prepare the signature: ") + takeOpenSslError();
        return {};
    }
    QByteArray signature(qsizetype(length), Qt::Uninitialized);
    if (EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char *>(signature.data()), &length, data,
                       size_t(message.size())) != 1) {
        *error = QStringLiteral("cannot compute the signature: ") + takeOpenSslError();
        return {};
    }
    signature.truncate(qsizetype(length));
    return QString::fromLatin1(signature.toBase64());
}

} // namespace

RequestSigner::RequestSigner(QString privateKeyPem)
    : m_privateKeyPem(std::move(privateKeyPem))
{}

QString RequestSigner::signingText(const SignFields &fields)
{
    return joinFields(fields, false);
}

QString RequestSigner::sign(const SignFields &fields) const
{
    const QString text = signingText(fields);
    logLine(QStringLiteral("=== Sign Service ==="));
    logLine(QStringLiteral("待签名字符串: ") + joinFields(fields, true));

    // Parsed on every call: nothing derived from the key outlives the signature.
    const ParsedKey parsed = parsePrivateKey(m_privateKeyPem);
    if (!parsed.key) {
        logLine(QStringLiteral("解析私钥失败: ") + parsed.error);
        logLine(QStringLiteral("签名失败: ") + parsed.error);
        return {};
    }

    QString error;
    const QString signature = signWithKey(parsed.key.get(), text.toUtf8(), &error);
    if (signature.isEmpty()) {
        logLine(QStringLiteral("签名失败: ") + error);
        return {};
    }
    logLine(QStringLiteral("签名成功"));
    return signature;
}

} // namespace velmora
