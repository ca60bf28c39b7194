// Starts the real dev-backend binary on a free port and drives it over HTTP on 127.0.0.1: signed guest
// registration, e-mail registration, login, user information, subscription, host list, an order with its
// payment page, and malformed requests.

#include "buildtree.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>
#include <QUuid>
#include <openssl/evp.h>
#include <openssl/pem.h>

namespace {

// Exercises a running dev-backend process the way a client would, with signed JSON requests, and
// checks the JSON envelopes it returns. initTestCase() starts the process on a port the system
// picks and learns the address from its first line of output; the requests of the later tests go
// there through send(). The tests share that one process, so accounts made by one test still exist
// in the next, and they keep apart by using different device IDs and e-mail addresses. Keys,
// passwords and domains come from the same profile file that the backend is given, so both sides
// agree on them.
struct Reply
{
    // Stays 0 when no HTTP response arrived, which fails the comparisons with a real status.
    int status = 0;
    QByteArray body;
    QJsonObject json; // the body when it is a JSON object
    QByteArray contentType;
};

// Gives 64 lower-case hexadecimal characters, the form in which the login and registration bodies
// carry a password.
QString digest(const QString &password)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Sha256).toHex());
}

// RSA PKCS#1 v1.5 SHA-256 signature of the UTF-8 text with a PEM private key, in Base64.
QString sign(const QByteArray &privateKeyPem, const QString &text)
{
    // The BIO reads straight from the caller's bytes without copying them. The parsed key does not
    // depend on it, so it can be freed right after the parse.
    BIO *bio = BIO_new_mem_buf(privateKeyPem.constData(), int(privateKeyPem.size()));
    EVP_PKEY *key = PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    EVP_MD_CTX *context = EVP_MD_CTX_new();
    const QByteArray message = text.toUtf8();
    // 256 bytes hold the signature of a 2048-bit RSA key. length goes in as the room available and
    // comes back as the number of bytes written.
    QByteArray signature(256, '\0');
    size_t length = size_t(signature.size());
    // The chain stops at the first failure, so a PEM text that did not parse (null key) does not
    // reach the signing calls.
    const bool signedOk =
        key && EVP_DigestSignInit(context, nullptr, EVP_sha256(), nullptr, key) == 1 &&
        EVP_DigestSign(context, reinterpret_cast<unsigned char *>(signature.data()), &length,
                       reinterpret_cast<const unsigned char *>(message.constData()),
                       size_t(message.size())) == 1;
    // Freed before the result is looked at, so that the failure path releases them as well;
    // EVP_PKEY_free accepts null.
    EVP_MD_CTX_free(context);
    EVP_PKEY_free(key);
    if (!signedOk)
        return {};
    signature.truncate(qsizetype(length));
    return QString::fromLatin1(signature.toBase64());
}

// AES-256-CTR decryption with the IV as first counter block; strips PKCS#7 padding, or returns nothing
// when the padding is not valid.
std::optional<QByteArray> decryptHostList(const QByteArray &key, const QByteArray &iv,
                                          const QByteArray &ciphertext)
{
    // CTR turns the cipher into a stream, so the output is as long as the input and no final block
    // has to be fetched. OpenSSL gets bare pointers without lengths here: key must hold 32 bytes
    // and iv 16.
    QByteArray plain(ciphertext.size(), '\0');
    int written = 0;
    EVP_CIPHER_CTX *context = EVP_CIPHER_CTX_new();
    const bool ok = EVP_DecryptInit_ex(context, EVP_aes_256_ctr(), nullptr,
                                       reinterpret_cast<const unsigned char *>(key.constData()),
                                       reinterpret_cast<const unsigned char *>(iv.constData())) == 1 &&
                    EVP_DecryptUpdate(context, reinterpret_cast<unsigned char *>(plain.data()), &written,
                                      reinterpret_cast<const unsigned char *>(ciphertext.constData()),
                                      int(ciphertext.size())) == 1;
    EVP_CIPHER_CTX_free(context);
    // Padded text is a whole number of 16-byte blocks and has at least one. The empty case must be
    // ruled out before back() is called.
    if (!ok || plain.isEmpty() || plain.size() % 16 != 0)
        return std::nullopt;
    // The last byte tells how many bytes were added; quint8 keeps values above 127 from turning
    // negative.
    const int padding = quint8(plain.back());
    // For a 16-byte text that ends in 03 03 03, padding is 3, the last three bytes match, and
    // chop() leaves 13 bytes. An ending of 07 03 03 is rejected, because the third byte from the
    // end is not 3.
    if (padding < 1 || padding > 16 || plain.right(padding) != QByteArray(padding, char(padding)))
        return std::nullopt;
    plain.chop(padding);
    return plain;
}

} // namespace

// The test functions share the backend process, its captured output and the device counter. A new
// test should use its own device ID or e-mail address, or it may meet an account that an earlier
// test created.
class DevBackendTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void guestRegistrationChecksTheSignatureAndKeepsTheDeviceAccount();
    void emailRegistrationSignsEverythingButTheCode();
    void userInfoPointsAtAServedVlessSubscription();
    void hostListDecryptsToTheApiDomainAtBothLocations();
    void paymentPageCreditsTheOrderOnce();
    // Qt Test runs this function first to fill the table, then runs the function of the same name
    // without _data once per row.
    void malformedRequestsGetFailureEnvelopes_data();
    void malformedRequestsGetFailureEnvelopes();

private:
    Reply send(const QByteArray &method, const QString &pathOrUrl, const QByteArray &body = {},
               const QString &token = {});
    Reply api(const QString &path, const QJsonObject &body, const QString &token = {});
    // A guest registration body for the device and time, signed the way the client signs it.
    QJsonObject guestBody(const QString &deviceId, qint64 timestamp) const;
    // Registers a guest for a fresh device; returns its access token.
    QString newGuestToken();
    QJsonObject userInfo(const QString &token);

    QProcess m_backend;
    // Grows for the whole run and is not cleared: the address pattern is anchored at its start,
    // and the e-mail test searches it for the code.
    QByteArray m_output; // everything the backend wrote to standard output
    QString m_base;      // http://127.0.0.1:<port>
    QJsonObject m_profile;
    QNetworkAccessManager m_network;
    // Number of the last device handed out by newGuestToken(); it makes each of its guests a new
    // device.
    int m_devices = 0;
};

void DevBackendTest::initTestCase()
{
    // The backend is started with this same file below, so the signing key, default password and
    // host list key used by the tests match its own.
    QFile profileFile(velmora::test::buildtree::sourceFile(QStringLiteral("deploy/development.json")));
    QVERIFY(profileFile.open(QIODevice::ReadOnly));
    m_profile = QJsonDocument::fromJson(profileFile.readAll()).object();
    QVERIFY(!m_profile.isEmpty());
    // A proxy configured on the machine must not get between the test and 127.0.0.1.
    m_network.setProxy(QNetworkProxy::NoProxy);

    // Connected before the start so that the first output, which holds the address, is not missed.
    connect(&m_backend, &QProcess::readyReadStandardOutput, this,
            [this] { m_output += m_backend.readAllStandardOutput(); });
    // Errors go straight to the test's own standard error, so m_output holds nothing but standard
    // output.
    m_backend.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Port 0 lets the system choose a free port, so test runs side by side do not collide; the
    // real number is known only from the output.
    m_backend.start(velmora::test::buildtree::devBackendExecutable(),
                    {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--profile"),
                     velmora::test::buildtree::sourceFile(QStringLiteral("deploy/development.json"))});
    QVERIFY2(m_backend.waitForStarted(10000), qPrintable(m_backend.errorString()));

    // Capture 1 is the base address and capture 2 the port. The closing line break matters: output
    // can arrive in pieces, and without it a port 49152 could be read as 491.
    static const QRegularExpression listening(
        QStringLiteral("^dev-backend listening on (http://127\\.0\\.0\\.1:(\\d+))\n"));
    // The macro runs the event loop while it waits, which lets the readyRead handler above fill
    // m_output.
    QTRY_VERIFY_WITH_TIMEOUT(listening.match(QString::fromUtf8(m_output)).hasMatch(), 10000);
    const auto match = listening.match(QString::fromUtf8(m_output));
    QVERIFY(match.captured(2).toInt() > 0);
    m_base = match.captured(1);
}

// terminate() merely asks the process to end, and a console program on Windows may ignore that, so
// after five seconds it is killed.
void DevBackendTest::cleanupTestCase()
{
    m_backend.terminate();
    if (!m_backend.waitForFinished(5000))
        m_backend.kill();
}

// Waits for the reply, so tests read as plain sequences. A path that starts with a slash goes to
// the backend under test; other text is taken as a full address, as with the links the backend
// hands out. After ten seconds without a reply the result is a default Reply with status 0 and
// empty JSON.
Reply DevBackendTest::send(const QByteArray &method, const QString &pathOrUrl, const QByteArray &body,
                           const QString &token)
{
    QNetworkRequest request(QUrl(pathOrUrl.startsWith(u'/') ? m_base + pathOrUrl : pathOrUrl));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    if (!token.isEmpty())
        request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    QNetworkReply *reply = m_network.sendCustomRequest(request, method, body);
    // The spy is set up before isFinished() is asked, so a reply that finishes in between is not
    // missed.
    QSignalSpy finished(reply, &QNetworkReply::finished);
    Reply result;
    if (reply->isFinished() || finished.wait(10000)) {
        // Replies with an HTTP error status finish in the same way, so a 405 and its body are read
        // here like a 200.
        result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // readAll() drains the reply, so the JSON is parsed from the stored copy.
        result.body = reply->readAll();
        // Invalid JSON and arrays both give an empty object, which tests can take as "no
        // envelope".
        result.json = QJsonDocument::fromJson(result.body).object();
        result.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    }
    // Deferred deletion, since the reply may still be in the middle of its own signal handling.
    reply->deleteLater();
    return result;
}

Reply DevBackendTest::api(const QString &path, const QJsonObject &body, const QString &token)
{
    return send("POST", QStringLiteral("/server/app") + path,
                QJsonDocument(body).toJson(QJsonDocument::Compact), token);
}

// The values stand twice, in the signed text and in the JSON, and must stay equal: changing
// version in one place alone makes the backend refuse the request. Neither sign nor the empty oaid
// is part of the text.
QJsonObject DevBackendTest::guestBody(const QString &deviceId, qint64 timestamp) const
{
    // Keys in ordinal order, the empty "oaid" left out of the signed text.
    const QString text =
        QStringLiteral("channelCode=1005&deviceId=%1&deviceModel=Windows 11 Pro&deviceType=windows"
                       "&timestamp=%2&userAgent=Windows 23H2 (Build 22631)&version=110")
            .arg(deviceId)
            .arg(timestamp);
    return {
        {QStringLiteral("deviceId"), deviceId},
        {QStringLiteral("deviceType"), QStringLiteral("windows")},
        {QStringLiteral("oaid"), QString()},
        {QStringLiteral("deviceModel"), QStringLiteral("Windows 11 Pro")},
        {QStringLiteral("channelCode"), QStringLiteral("1005")},
        {QStringLiteral("userAgent"), QStringLiteral("Windows 23H2 (Build 22631)")},
        {QStringLiteral("version"), QStringLiteral("110")},
        {QStringLiteral("timestamp"), timestamp},
        {QStringLiteral("sign"),
         sign(m_profile.value(QStringLiteral("signingPrivateKeyPem")).toString().toUtf8(), text)},
    };
}

// The counter is raised first, so the first guest is DEVICE-1. A refused registration gives an
// empty string, because missing JSON members convert to empty values.
QString DevBackendTest::newGuestToken()
{
    const Reply reply =
        api(QStringLiteral("/getTempAccount"),
            guestBody(QStringLiteral("DEVICE-%1").arg(++m_devices), QDateTime::currentSecsSinceEpoch()));
    return reply.json.value(QStringLiteral("data"))
        .toObject()
        .value(QStringLiteral("access_token"))
        .toString();
}

// An envelope code other than 200 gives an empty object, so a caller's comparison with an expected
// member fails instead of passing on leftover data.
QJsonObject DevBackendTest::userInfo(const QString &token)
{
    const Reply reply = api(QStringLiteral("/getUserInfo"), {}, token);
    return reply.json.value(QStringLiteral("code")).toInt() == 200
               ? reply.json.value(QStringLiteral("data")).toObject()
               : QJsonObject{};
}

void DevBackendTest::guestRegistrationChecksTheSignatureAndKeepsTheDeviceAccount()
{
    const QString device = QStringLiteral("8C0F3A52-GUEST");
    // The timestamps are constants, sixty seconds apart, so a backend that began to refuse old
    // timestamps would fail this test.
    const Reply first = api(QStringLiteral("/getTempAccount"), guestBody(device, 1718000000));
    QCOMPARE(first.status, 200);
    QCOMPARE(first.json.value(QStringLiteral("code")).toInt(), 200);
    const QJsonObject data = first.json.value(QStringLiteral("data")).toObject();
    QVERIFY(data.value(QStringLiteral("userId")).isDouble());
    QVERIFY(!data.value(QStringLiteral("access_token")).toString().isEmpty());
    QVERIFY(!data.contains(QStringLiteral("email")));
    // A guest is told its password in plain text; the login further down needs it to compute the
    // digest.
    QCOMPARE(data.value(QStringLiteral("password")).toString(),
             m_profile.value(QStringLiteral("defaultPassword")).toString());

    // The same machine gets its guest account back.
    const Reply again = api(QStringLiteral("/getTempAccount"), guestBody(device, 1718000060));
    QCOMPARE(again.json.value(QStringLiteral("data")).toObject().value(QStringLiteral("userId")),
             data.value(QStringLiteral("userId")));

    // A member changed after signing breaks the signature.
    QJsonObject tampered = guestBody(device, 1718000000);
    // insert() replaces the value while sign still covers "Windows 11 Pro".
    tampered.insert(QStringLiteral("deviceModel"), QStringLiteral("Windows 10 Pro"));
    const Reply refused = api(QStringLiteral("/getTempAccount"), tampered);
    // The refusal travels inside the envelope: the HTTP status stays 200 and the code member says
    // 403.
    QCOMPARE(refused.status, 200);
    QCOMPARE(refused.json.value(QStringLiteral("code")).toInt(), 403);
    QVERIFY(!refused.json.contains(QStringLiteral("data")));

    // The guest signs in with its user ID and the digest of the password it was given.
    const QString userId = QString::number(data.value(QStringLiteral("userId")).toInteger());
    // The registration returned the user ID as a number, but the login takes it as text in
    // userName.
    const QJsonObject login{
        {QStringLiteral("userName"), userId},
        {QStringLiteral("password"), digest(data.value(QStringLiteral("password")).toString())},
        {QStringLiteral("deviceType"), QStringLiteral("windows")}};
    const Reply signedIn = api(QStringLiteral("/login"), login);
    QCOMPARE(signedIn.json.value(QStringLiteral("code")).toInt(), 200);
    QVERIFY(!signedIn.json.value(QStringLiteral("data"))
                 .toObject()
                 .value(QStringLiteral("access_token"))
                 .toString()
                 .isEmpty());

    // A copy of the accepted login with just the password changed, so the 403 can be put down to
    // the password.
    QJsonObject wrong = login;
    wrong.insert(QStringLiteral("password"), digest(QStringLiteral("654321")));
    QCOMPARE(api(QStringLiteral("/login"), wrong).json.value(QStringLiteral("code")).toInt(), 403);
}

void DevBackendTest::emailRegistrationSignsEverythingButTheCode()
{
    const QString email = QStringLiteral("new.user@example.com");
    const Reply sent =
        api(QStringLiteral("/emailCode"),
            {{QStringLiteral("type"), QStringLiteral("register")}, {QStringLiteral("email"), email}});
    QCOMPARE(sent.json.value(QStringLiteral("code")).toInt(), 200);
    // The dots of the address are escaped, and the line break after the six digits ensures that
    // the code has arrived in full.
    const QRegularExpression line(QStringLiteral("EMAIL CODE new\\.user@example\\.com (\\d{6})\n"));
    // Standard output and the HTTP reply travel separately, so the reply may be here before the
    // printed code.
    QTRY_VERIFY_WITH_TIMEOUT(line.match(QString::fromUtf8(m_output)).hasMatch(), 5000);
    const QString code = line.match(QString::fromUtf8(m_output)).captured(1);

    const QString passwordDigest = digest(QStringLiteral("s3cret!"));
    const qint64 timestamp = QDateTime::currentSecsSinceEpoch();
    // The members are joined in alphabetical order and the password appears as its digest. The
    // code is left out, which allows one signature to serve both attempts below.
    const QString text =
        QStringLiteral("channelCode=1005&deviceId=REG-DEVICE&deviceModel=Windows 11 Pro&deviceType=windows"
                       "&password=%1&timestamp=%2&userName=%3&version=110")
            .arg(passwordDigest)
            .arg(timestamp)
            .arg(email);
    // The first attempt needs a code that is certainly wrong: 000000, or 999999 in the rare case
    // that the real code is 000000.
    QJsonObject body{
        {QStringLiteral("userName"), email},
        {QStringLiteral("password"), passwordDigest},
        {QStringLiteral("timestamp"), timestamp},
        {QStringLiteral("code"), code == u"000000" ? QStringLiteral("999999") : QStringLiteral("000000")},
        {QStringLiteral("deviceType"), QStringLiteral("windows")},
        {QStringLiteral("deviceModel"), QStringLiteral("Windows 11 Pro")},
        {QStringLiteral("deviceId"), QStringLiteral("REG-DEVICE")},
        {QStringLiteral("channelCode"), QStringLiteral("1005")},
        {QStringLiteral("version"), QStringLiteral("110")},
        {QStringLiteral("sign"),
         sign(m_profile.value(QStringLiteral("signingPrivateKeyPem")).toString().toUtf8(), text)}};
    // A wrong code is refused after the signature was accepted; the right one then creates the account.
    QCOMPARE(api(QStringLiteral("/vRegister"), body).json.value(QStringLiteral("code")).toInt(), 422);
    // Nothing but the code changes, so the signature in the body remains valid.
    body.insert(QStringLiteral("code"), code);
    const Reply registered = api(QStringLiteral("/vRegister"), body);
    QCOMPARE(registered.json.value(QStringLiteral("code")).toInt(), 200);

    const Reply signedIn =
        api(QStringLiteral("/login"), {{QStringLiteral("userName"), email},
                                       {QStringLiteral("password"), passwordDigest},
                                       {QStringLiteral("deviceType"), QStringLiteral("windows")}});
    QCOMPARE(signedIn.json.value(QStringLiteral("code")).toInt(), 200);
    const QString token = signedIn.json.value(QStringLiteral("data"))
                              .toObject()
                              .value(QStringLiteral("access_token"))
                              .toString();
    const QJsonObject info = userInfo(token);
    QCOMPARE(info.value(QStringLiteral("email")).toString(), email);
    // A registered account is a "member"; a guest, as the next test shows, is one of the
    // "tourists".
    QCOMPARE(info.value(QStringLiteral("userIdentity")).toString(), QStringLiteral("member"));
}

void DevBackendTest::userInfoPointsAtAServedVlessSubscription()
{
    // A missing token and an unknown one are both answered with envelope code 401, here again
    // under HTTP status 200.
    const Reply anonymous = api(QStringLiteral("/getUserInfo"), {});
    QCOMPARE(anonymous.status, 200);
    QCOMPARE(anonymous.json.value(QStringLiteral("code")).toInt(), 401);
    QCOMPARE(api(QStringLiteral("/getUserInfo"), {}, QStringLiteral("not-a-token"))
                 .json.value(QStringLiteral("code"))
                 .toInt(),
             401);

    const QJsonObject info = userInfo(newGuestToken());
    QCOMPARE(info.value(QStringLiteral("userIdentity")).toString(), QStringLiteral("tourists"));
    QVERIFY(info.value(QStringLiteral("userId")).isDouble());
    // expiredAt is a text of Unix seconds. Text that is not a number converts to 0 and fails the
    // lower bound below.
    const qint64 expiry = info.value(QStringLiteral("expiredAt")).toString().toLongLong();
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // A day has 86400 seconds, so the trial must end more than one day and less than 30 days from
    // now.
    QVERIFY2(expiry > now + 86400 && expiry < now + qint64{30} * 86400, "the trial ends a few days ahead");
    const QString subUrl = info.value(QStringLiteral("subUrl")).toString();
    // The link must name the port of this run, otherwise the request below would not reach this
    // process.
    QVERIFY2(subUrl.startsWith(m_base + u'/'), qPrintable(subUrl));

    const Reply document = send("GET", subUrl);
    QCOMPARE(document.status, 200);
    // By default Qt skips characters that are not Base64; this option turns a stray line break or
    // blank into a failure.
    const auto decoded =
        QByteArray::fromBase64Encoding(document.body, QByteArray::AbortOnBase64DecodingErrors);
    QVERIFY2(decoded, "the subscription is one line of padded Base64");
    // One link per line with no line break after the last, since that would add an empty entry
    // that fails the validity check.
    const QStringList links = QString::fromUtf8(*decoded).split(u'\n');
    QVERIFY(links.size() >= 4);
    QStringList names;
    for (const QString &link : links) {
        const QUrl url(link, QUrl::StrictMode);
        QVERIFY2(url.isValid() && url.scheme() == u"vless", qPrintable(link));
        // The part before the @ is the user's UUID; fromString() gives a null UUID for malformed
        // text.
        QVERIFY(!QUuid::fromString(url.userName()).isNull());
        // port() is -1 when the link names none.
        QVERIFY(url.port() > 0);
        const QUrlQuery query(url);
        QCOMPARE(query.queryItemValue(QStringLiteral("security")), QStringLiteral("reality"));
        for (const char *member : {"pbk", "sid", "sni", "fp", "flow"})
            QVERIFY2(!query.queryItemValue(QString::fromLatin1(member)).isEmpty(), member);
        // The fragment carries the display name. It is percent-encoded in the link and has to be
        // decoded before it can be compared with the Chinese names below.
        names.append(url.fragment(QUrl::FullyDecoded));
    }
    // A set drops repeats, so four links of which two share a name would give 3 against 4.
    QCOMPARE(QSet<QString>(names.cbegin(), names.cend()).size(), names.size());
    // filter() looks for a part of the name, so an entry may have more text around the country.
    for (const QString &country : QStringList{QStringLiteral("香港"), QStringLiteral("日本"),
                                              QStringLiteral("美国"), QStringLiteral("新加坡")})
        QVERIFY2(!names.filter(country).isEmpty(), qPrintable(country));
}

void DevBackendTest::hostListDecryptsToTheApiDomainAtBothLocations()
{
    // The characters of the profile text are the key bytes themselves, with no hexadecimal or
    // Base64 step, so the text must be 32 bytes long for AES-256.
    const QByteArray key = m_profile.value(QStringLiteral("hostListKey")).toString().toUtf8();
    const QString apiDomain = m_profile.value(QStringLiteral("apiDefaultDomain")).toString();
    const QJsonArray locations = m_profile.value(QStringLiteral("hostListUrls")).toArray();
    QCOMPARE(locations.size(), 2);
    for (const QJsonValue &location : locations) {
        // Just the path is taken from the profile's address, and send() puts the address of the
        // running process in front of it.
        const Reply file = send("GET", QUrl(location.toString()).path());
        QCOMPARE(file.status, 200);
        // The file is the IV and the ciphertext, both in Base64, joined by a colon. Base64 does
        // not use the colon, so a proper file splits into exactly two parts.
        const QList<QByteArray> parts = file.body.split(':');
        QCOMPARE(parts.size(), 2);
        const auto iv = QByteArray::fromBase64Encoding(parts[0], QByteArray::AbortOnBase64DecodingErrors);
        const auto ciphertext =
            QByteArray::fromBase64Encoding(parts[1], QByteArray::AbortOnBase64DecodingErrors);
        QVERIFY(iv && ciphertext);
        // decryptHostList() relies on this length, so it is checked before the call.
        QCOMPARE(iv.decoded.size(), 16);
        const auto plain = decryptHostList(key, *iv, *ciphertext);
        // A wrong key does not make CTR decryption fail, it yields random bytes. Those pass the
        // padding check about once in 256 times, so the domain checks below are needed as well.
        QVERIFY2(plain, "decrypts with valid PKCS#7 padding");
        const QStringList domains = QString::fromUtf8(*plain).split(u',');
        QVERIFY2(domains.contains(apiDomain), plain->constData());
        // Besides the profile's domain, the list must offer the address this process really
        // listens on.
        QVERIFY(domains.contains(m_base));
    }
}

void DevBackendTest::paymentPageCreditsTheOrderOnce()
{
    // A fresh guest, so that no order from elsewhere has moved its expiry.
    const QString token = newGuestToken();
    const qint64 before = userInfo(token).value(QStringLiteral("expiredAt")).toString().toLongLong();
    // userInfo() returns an empty object on failure, which would show up here as 0.
    QVERIFY(before > 0);

    const QJsonArray plans =
        api(QStringLiteral("/goods/list"), {{QStringLiteral("platformType"), QStringLiteral("windows")}})
            .json.value(QStringLiteral("data"))
            .toArray();
    const QJsonArray methods =
        api(QStringLiteral("/pay/list"), {}).json.value(QStringLiteral("data")).toArray();
    QVERIFY(!plans.isEmpty() && !methods.isEmpty());
    const QJsonObject plan = plans.first().toObject();
    const QJsonObject method = methods.first().toObject();
    // toInteger() gives 0 for a missing member, and with 0 days the check of the credit would
    // prove nothing.
    const qint64 days = plan.value(QStringLiteral("days")).toInteger();
    QVERIFY(days > 0);

    // A payment method may list several types separated by commas while an order names one; "a,b"
    // gives "a".
    const Reply order = api(
        QStringLiteral("/orders/create"),
        {{QStringLiteral("goodsId"), plan.value(QStringLiteral("id"))},
         {QStringLiteral("payId"), method.value(QStringLiteral("id"))},
         {QStringLiteral("payType"), method.value(QStringLiteral("payType")).toString().split(u',').first()}},
        token);
    QCOMPARE(order.json.value(QStringLiteral("code")).toInt(), 200);
    const QString payInfo =
        order.json.value(QStringLiteral("data")).toObject().value(QStringLiteral("payInfo")).toString();
    QVERIFY2(payInfo.startsWith(m_base + u'/'), qPrintable(payInfo));

    // The test does nothing else between its two looks at the expiry, so fetching this page is
    // what has to credit the order.
    const Reply page = send("GET", payInfo);
    QCOMPARE(page.status, 200);
    QVERIFY(page.contentType.startsWith("text/html"));
    const QJsonObject paid = userInfo(token);
    const qint64 after = paid.value(QStringLiteral("expiredAt")).toString().toLongLong();
    // A plan of 30 days must move the expiry by at least 30 * 86400 = 2592000 seconds.
    QVERIFY2(after >= before + days * 86400, qPrintable(QStringLiteral("%1 -> %2").arg(before).arg(after)));
    QCOMPARE(paid.value(QStringLiteral("vip_level")).toString(), QStringLiteral("1"));

    // Opening the page again shows it but credits nothing more.
    QCOMPARE(send("GET", payInfo).status, 200);
    // Exact equality: a second credit would move the expiry again.
    QCOMPARE(userInfo(token).value(QStringLiteral("expiredAt")).toString().toLongLong(), after);
}

void DevBackendTest::malformedRequestsGetFailureEnvelopes_data()
{
    // The path column leaves out the /server/app prefix, which the test function adds.
    // expectedCode is compared with the code in the envelope, not with the HTTP status.
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("expectedCode");

    QTest::newRow("not JSON") << QByteArray("POST") << "/login" << QByteArray("userName=a&password=b") << 400;
    QTest::newRow("JSON array") << QByteArray("POST") << "/login" << QByteArray("[]") << 400;
    QTest::newRow("empty body") << QByteArray("POST") << "/emailCode" << QByteArray() << 400;
    QTest::newRow("missing member") << QByteArray("POST") << "/login" << QByteArray(R"({"userName":"a"})")
                                    << 400;
    // Well-formed JSON without a sign member gives 400, while a sign that does not fit the content
    // gives 403 in the guest test.
    QTest::newRow("unsigned guest") << QByteArray("POST") << "/getTempAccount"
                                    << QByteArray(
                                           R"({"deviceId":"d","deviceType":"windows","channelCode":"1005",)"
                                           R"("version":"110","timestamp":1})")
                                    << 400;
    // This row and the next pin down that numbers are not converted: neither the text "1" nor 1.5
    // passes as an integer.
    QTest::newRow("text for integer")
        << QByteArray("POST") << "/activity/list"
        << QByteArray(R"({"platformType":"windows","activityType":"1"})") << 400;
    QTest::newRow("fraction for integer")
        << QByteArray("POST") << "/activity/list"
        << QByteArray(R"({"platformType":"windows","activityType":1.5})") << 400;
    QTest::newRow("number for text") << QByteArray("POST") << "/emailCode"
                                     << QByteArray(R"({"type":"register","email":42})") << 400;
    // The path exists but is asked with GET, hence 405 and not 400.
    QTest::newRow("wrong method") << QByteArray("GET") << "/login" << QByteArray() << 405;
}

void DevBackendTest::malformedRequestsGetFailureEnvelopes()
{
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(QByteArray, body);
    QFETCH(int, expectedCode);

    const Reply reply = send(method, QStringLiteral("/server/app") + path, body);
    // An empty object means the body was not a JSON envelope; the raw body is printed to show what
    // came instead.
    QVERIFY2(!reply.json.isEmpty(), reply.body.constData());
    QCOMPARE(reply.json.value(QStringLiteral("code")).toInt(), expectedCode);
    QVERIFY(!reply.json.value(QStringLiteral("msg")).toString().isEmpty());
    QVERIFY(!reply.json.contains(QStringLiteral("data")));

    // The backend is still there and answers well-formed requests.
    QCOMPARE(m_backend.state(), QProcess::Running);
    // Repeated after every row, so a request that damages the backend is reported under its own
    // row name.
    QCOMPARE(api(QStringLiteral("/pay/list"), {}).json.value(QStringLiteral("code")).toInt(), 200);
}

// Provides the main function with a QCoreApplication, whose event loop the network and process
// signals need, but without a GUI. The .moc file follows because the Q_OBJECT class is declared in
// this source file.
QTEST_GUILESS_MAIN(DevBackendTest)
#include "tst_devbackend.moc"
