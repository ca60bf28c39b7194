// RequestSigner: the canonical signing text, signatures checked against the development public
// key, the accepted key forms, the failure rules and what the log may show.
#include "api/requestsigner.h"
#include "buildtree.h"
#include "logcapture.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>

using velmora::RequestSigner;
using velmora::SignFields;

Q_DECLARE_METATYPE(velmora::SignFields)

namespace {

struct PkeyFree
{
    void operator()(EVP_PKEY *key) const { EVP_PKEY_free(key); }
};
using PkeyPtr = std::unique_ptr<EVP_PKEY, PkeyFree>;

QByteArray readSourceFile(const QString &relativePath)
{
    QFile file(velmora::test::buildtree::sourceFile(relativePath));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(file.fileName()));
    return file.readAll();
}

// The development key pair: the private half from the development profile, the public half beside it.
QString developmentPrivateKeyPem()
{
    const QJsonObject profile = QJsonDocument::fromJson(readSourceFile("deploy/development.json")).object();
    return profile.value(QStringLiteral("signingPrivateKeyPem")).toString();
}

PkeyPtr readKey(const QByteArray &pem, bool isPrivate)
{
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(pem.constData(), int(pem.size())),
                                                  &BIO_free);
    return PkeyPtr(isPrivate ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr)
                             : PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr));
}

enum class PemForm
{
    Pkcs8,
    Pkcs1
};

QString writeKey(EVP_PKEY *key, PemForm form)
{
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), &BIO_free);
    const int ok =
        form == PemForm::Pkcs8
            ? PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr)
            : PEM_write_bio_PrivateKey_traditional(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr);
    if (ok != 1)
        qFatal("cannot write the key");
    char *data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    return QString::fromLatin1(data, size);
}

// The armour lines kept, the Base64 body joined to one line.
QString oneLineBody(const QString &wrappedPem)
{
    QStringList lines = wrappedPem.trimmed().split(QLatin1Char('\n'));
    const QString begin = lines.takeFirst();
    const QString end = lines.takeLast();
    return begin + QLatin1Char('\n') + lines.join(QString()) + QLatin1Char('\n') + end;
}

bool verifies(const QString &signatureBase64, const QString &text)
{
    const PkeyPtr publicKey = readKey(readSourceFile("deploy/development-signing-public.pem"), false);
    const QByteArray signature = QByteArray::fromBase64(signatureBase64.toLatin1());
    const QByteArray message = text.toUtf8();
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    return publicKey &&
           EVP_DigestVerifyInit_ex(ctx.get(), nullptr, "SHA256", nullptr, nullptr, publicKey.get(),
                                   nullptr) == 1 &&
           EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char *>(signature.constData()),
                            size_t(signature.size()),
                            reinterpret_cast<const unsigned char *>(message.constData()),
                            size_t(message.size())) == 1;
}

// Fields as the guest registration signs them, with a non-ASCII model to show UTF-8 is signed.
SignFields registrationFields()
{
    return {{"deviceId", QStringLiteral("8A2B0C1D-1111-2222-3333-444455556666")},
            {"deviceType", QStringLiteral("windows")},
            {"deviceModel", QStringLiteral("Windows 11 家庭中文版")},
            {"oaid", std::nullopt},
            {"idfa", std::nullopt},
            {"channelCode", QStringLiteral("1005")},
            {"userAgent", QStringLiteral("Windows 23H2 (Build 22631)")},
            {"version", qint64(110)},
            {"timestamp", qint64(1715000000)}};
}

} // namespace

class RequestSignerTest final : public QObject
{
    Q_OBJECT

private slots:
    void signingText_data()
    {
        QTest::addColumn<SignFields>("fields");
        QTest::addColumn<QString>("expected");

        QTest::newRow("ordinal key order, channelCode first")
            << SignFields{{"version", QStringLiteral("110")},
                          {"channelCode", QStringLiteral("1005")},
                          {"timestamp", qint64(1715000000)},
                          {"deviceId", QStringLiteral("abc")}}
            << "channelCode=1005&deviceId=abc&timestamp=1715000000&version=110";
        QTest::newRow("userAgent before userName, deviceId before deviceModel")
            << SignFields{{"userName", QStringLiteral("bob")},
                          {"userAgent", QStringLiteral("Windows 23H2 (Build 22631)")},
                          {"deviceModel", QStringLiteral("Windows 11 Pro")},
                          {"deviceId", QStringLiteral("x")}}
            << "deviceId=x&deviceModel=Windows 11 Pro&userAgent=Windows 23H2 (Build 22631)&userName=bob";
        QTest::newRow("character codes, not case-insensitive: upper case first")
            << SignFields{{"b", QStringLiteral("2")}, {"B", QStringLiteral("1")}, {"a", QStringLiteral("3")}}
            << "B=1&a=3&b=2";
        QTest::newRow("empty and absent skipped at start, middle and end")
            << SignFields{{"a", QString()},          {"b", std::nullopt},        {"c", QStringLiteral("1")},
                          {"d", QStringLiteral("")}, {"e", QStringLiteral("2")}, {"f", std::nullopt}}
            << "c=1&e=2";
        QTest::newRow("nothing left") << SignFields{{"a", QString()}, {"b", std::nullopt}} << "";
        QTest::newRow("integers in decimal, zero kept")
            << SignFields{{"n", qint64(0)}, {"timestamp", qint64(1715000000123)}}
            << "n=0&timestamp=1715000000123";
        QTest::newRow("no escaping inside values")
            << SignFields{{"q", QStringLiteral("a=b&c d%")}, {"url", QStringLiteral("http://x/?y=1")}}
            << "q=a=b&c d%&url=http://x/?y=1";
    }

    void signingText()
    {
        QFETCH(SignFields, fields);
        QFETCH(QString, expected);
        QCOMPARE(RequestSigner::signingText(fields), expected);
    }

    // Every accepted way of writing the same key gives the same, verifiable signature.
    void signatureVerifies_data()
    {
        QTest::addColumn<QString>("pem");

        const QString profileKey = developmentPrivateKeyPem();
        QVERIFY(profileKey.startsWith(QLatin1String("-----BEGIN PRIVATE KEY-----")));
        const PkeyPtr key = readKey(profileKey.toLatin1(), true);
        QVERIFY(key);
        const QString pkcs8 = writeKey(key.get(), PemForm::Pkcs8);
        const QString pkcs1 = writeKey(key.get(), PemForm::Pkcs1);
        QVERIFY(pkcs1.startsWith(QLatin1String("-----BEGIN RSA PRIVATE KEY-----")));

        QTest::newRow("PKCS#8, one Base64 line (deployment profile)") << profileKey;
        QTest::newRow("PKCS#8, wrapped") << pkcs8;
        QTest::newRow("PKCS#8, wrapped, CRLF")
            << QString(pkcs8).replace(QLatin1String("\n"), QLatin1String("\r\n"));
        QTest::newRow("PKCS#1, wrapped") << pkcs1;
        QTest::newRow("PKCS#1, one Base64 line") << oneLineBody(pkcs1);
    }

    void signatureVerifies()
    {
        QFETCH(QString, pem);
        const SignFields fields = registrationFields();
        const RequestSigner signer(pem);

        const QString signature = signer.sign(fields);
        QCOMPARE(signature.size(), 172);
        QVERIFY(verifies(signature, RequestSigner::signingText(fields)));
        // PKCS#1 v1.5 is deterministic, so every form of the key and every call agree.
        QCOMPARE(signer.sign(fields), signature);
        QCOMPARE(RequestSigner(developmentPrivateKeyPem()).sign(fields), signature);
        QVERIFY(!verifies(signature, RequestSigner::signingText(fields) + QLatin1Char('x')));
    }

    void brokenKey_data()
    {
        QTest::addColumn<QString>("pem");

        std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> ecKey(
            EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"), &EVP_PKEY_free);
        QVERIFY(ecKey);
        const QString ecPem = writeKey(ecKey.get(), PemForm::Pkcs8);
        QVERIFY(ecPem.startsWith(QLatin1String("-----BEGIN PRIVATE KEY-----")));

        const QString profileKey = developmentPrivateKeyPem();
        const QStringList lines = profileKey.split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 3);
        // Cut at a multiple of four characters, so that the Base64 stays valid and the DER does not.
        const QString truncated = lines[0] + '\n' + lines[1].left(400) + '\n' + lines[2];
        const QString publicBody =
            QString::fromLatin1(readSourceFile("deploy/development-signing-public.pem"))
                .replace(QLatin1String("PUBLIC KEY"), QLatin1String("PRIVATE KEY"));

        QTest::newRow("empty text") << QString();
        QTest::newRow("armour only") << "-----BEGIN PRIVATE KEY-----\n-----END PRIVATE KEY-----";
        QTest::newRow("body not Base64")
            << "-----BEGIN PRIVATE KEY-----\nnot*base64!\n-----END PRIVATE KEY-----";
        QTest::newRow("truncated DER") << truncated;
        QTest::newRow("EC key in PKCS#8 armour") << ecPem;
        QTest::newRow("public key under private armour") << publicBody;
        QTest::newRow("public key PEM")
            << QString::fromLatin1(readSourceFile("deploy/development-signing-public.pem"));
    }

    void brokenKey()
    {
        QFETCH(QString, pem);
        velmora::test::LogCapture log;

        QCOMPARE(RequestSigner(pem).sign(registrationFields()), QString());

        const QStringList lines = log.lines();
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines[0], QStringLiteral("=== Sign Service ==="));
        const QString parsePrefix = QStringLiteral("解析私钥失败: ");
        const QString signPrefix = QStringLiteral("签名失败: ");
        QVERIFY2(lines[2].startsWith(parsePrefix), qPrintable(lines[2]));
        QVERIFY2(lines[3].startsWith(signPrefix), qPrintable(lines[3]));
        const QString error = lines[2].mid(parsePrefix.size());
        QVERIFY(!error.isEmpty());
        QCOMPARE(lines[3].mid(signPrefix.size()), error);
    }

    void logMasksPasswordAndOmitsSignature()
    {
        const SignFields fields{{"channelCode", QStringLiteral("1005")},
                                {"password", QStringLiteral("hunter2-secret")},
                                {"userName", QStringLiteral("bob")}};
        velmora::test::LogCapture log;

        const QString signature = RequestSigner(developmentPrivateKeyPem()).sign(fields);

        QVERIFY(verifies(signature, QStringLiteral("channelCode=1005&password=hunter2-secret&userName=bob")));
        QCOMPARE(log.lines(),
                 (QStringList{QStringLiteral("=== Sign Service ==="),
                              QStringLiteral("待签名字符串: channelCode=1005&password=***&userName=bob"),
                              QStringLiteral("签名成功")}));
        QVERIFY(!log.anyLineContains(QStringLiteral("hunter2")));
        QVERIFY(!log.anyLineContains(signature.left(24)));
    }
};

QTEST_GUILESS_MAIN(RequestSignerTest)
#include "tst_requestsigner.moc"
