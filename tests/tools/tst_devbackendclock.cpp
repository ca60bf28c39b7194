// Starts the real dev-backend binary on free ports and checks what the client's tunnel check relies on:
// the Date header of every reply (read with the client's own parser), its shift by --clock-offset, which
// moves nothing else, and the health-probe address of the development profile.

#include "api/httpdate.h"
#include "api/requestsigner.h"
#include "buildtree.h"
#include "devbackendprocess.h"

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
#include <QSignalSpy>
#include <QTest>
#include <memory>

using velmora::test::DevBackendProcess;
namespace buildtree = velmora::test::buildtree;

namespace {

// Checks the Date header of a running dev-backend against the machine's own clock. send() notes
// the time before and after each request, and dateFault() then demands that the header lies
// between the two, moved by the offset the process was started with. One process without an offset
// serves the plain tests; tests of the --clock-offset option start a process of their own. The
// remaining tests cover offsets the program must refuse and the probe address in the profile.
struct Reply
{
    int status = 0;
    QByteArray body;
    QByteArray date; // the raw "Date" header
    QJsonObject json;
    qint64 sentAt = 0;     // the machine's clock in whole seconds just before the request
    qint64 answeredAt = 0; // and just after the reply
};

// Why `reply`'s Date header is not an IMF-fixdate of the machine's clock shifted by `offset` while the
// request was open; empty when it is.
QString dateFault(const Reply &reply, qint64 offset)
{
    // The form is tested apart from the client's parser, so a header in another format is a fault
    // even if the parser can read it.
    static const QRegularExpression fixdate(
        QStringLiteral("^(Mon|Tue|Wed|Thu|Fri|Sat|Sun), \\d{2} "
                       "(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) \\d{4} \\d{2}:\\d{2}:\\d{2} GMT$"));
    const QString text = QString::fromLatin1(reply.date);
    if (!fixdate.match(text).hasMatch())
        return QStringLiteral("not an IMF-fixdate: \"%1\"").arg(text);
    const std::optional<QDateTime> time = velmora::parseHttpDate(reply.date);
    if (!time)
        return QStringLiteral("the client cannot read \"%1\"").arg(text);
    const qint64 seconds = time->toSecsSinceEpoch();
    // Both ends count, as the header has whole seconds too. With sentAt 1000, answeredAt 1002 and
    // offset -600, the values 400 to 402 pass.
    if (seconds < reply.sentAt + offset || seconds > reply.answeredAt + offset)
        return QStringLiteral("\"%1\" is not between %2 and %3")
            .arg(text, QDateTime::fromSecsSinceEpoch(reply.sentAt + offset, Qt::UTC).toString(Qt::ISODate),
                 QDateTime::fromSecsSinceEpoch(reply.answeredAt + offset, Qt::UTC).toString(Qt::ISODate));
    return {};
}

QString developmentProfile()
{
    return buildtree::sourceFile(QStringLiteral("deploy/development.json"));
}

} // namespace

// Requests take the base address as a parameter because more than one backend process can be
// running at a time.
class DevBackendClockTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void everyReplyCarriesTheDate_data();
    void everyReplyCarriesTheDate();
    void clockOffsetShiftsTheDateAndNothingElse_data();
    void clockOffsetShiftsTheDateAndNothingElse();
    void clockOffsetTakesWholeSecondsOnly_data();
    void clockOffsetTakesWholeSecondsOnly();
    void profileProbeAddressAnswersAnEmpty204();

private:
    Reply send(const QString &base, const QByteArray &method, const QString &path,
               const QByteArray &body = {}, const QString &token = {});
    // Registers a guest, signed as the client signs it; returns its access token.
    QString newGuestToken(const QString &base, Reply *registration);

    QJsonObject m_profile;
    std::unique_ptr<DevBackendProcess> m_backend; // no clock offset
    QNetworkAccessManager m_network;
    // Numbers the device IDs so that no two registrations share an account.
    int m_devices = 0;
};

void DevBackendClockTest::initTestCase()
{
    QFile profileFile(developmentProfile());
    QVERIFY(profileFile.open(QIODevice::ReadOnly));
    m_profile = QJsonDocument::fromJson(profileFile.readAll()).object();
    QVERIFY(!m_profile.isEmpty());
    // Keeps a proxy configured on the machine away from these local requests.
    m_network.setProxy(QNetworkProxy::NoProxy);
    // Started once the profile is known to be readable, so a bad profile is reported as such and
    // not as a backend that fails to run.
    m_backend = std::make_unique<DevBackendProcess>(
        buildtree::devBackendExecutable(), QStringList{QStringLiteral("--profile"), developmentProfile()});
    QVERIFY(m_backend->isRunning());
}

// Waits up to ten seconds for the reply. Without one, status and answeredAt stay 0 and the checks
// on the result fail.
Reply DevBackendClockTest::send(const QString &base, const QByteArray &method, const QString &path,
                                const QByteArray &body, const QString &token)
{
    QNetworkRequest request(QUrl(base + path));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    if (!token.isEmpty())
        request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    Reply result;
    // Taken before the request leaves and again after the reply is complete, so the moment when
    // the backend wrote its header must lie in between.
    result.sentAt = QDateTime::currentSecsSinceEpoch();
    QNetworkReply *reply = m_network.sendCustomRequest(request, method, body);
    QSignalSpy finished(reply, &QNetworkReply::finished);
    if (reply->isFinished() || finished.wait(10000)) {
        result.answeredAt = QDateTime::currentSecsSinceEpoch();
        result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        result.body = reply->readAll();
        // The raw bytes are kept, since dateFault() judges the exact spelling.
        result.date = reply->rawHeader("Date");
        result.json = QJsonDocument::fromJson(result.body).object();
    }
    reply->deleteLater();
    return result;
}

// Signs with the client's own RequestSigner. The full reply is stored through registration, which
// must not be null, because the caller needs its Date header and times as well as the token.
QString DevBackendClockTest::newGuestToken(const QString &base, Reply *registration)
{
    const QString device = QStringLiteral("CLOCK-DEVICE-%1").arg(++m_devices);
    // Read once and used in both places; two readings could fall into different seconds and break
    // the signature.
    const qint64 timestamp = QDateTime::currentSecsSinceEpoch();
    const velmora::RequestSigner signer(m_profile.value(QStringLiteral("signingPrivateKeyPem")).toString());
    // These members must match the body below, apart from sign itself.
    const QString signature = signer.sign({{QStringLiteral("deviceId"), device},
                                           {QStringLiteral("deviceType"), QStringLiteral("windows")},
                                           {QStringLiteral("channelCode"), QStringLiteral("1005")},
                                           {QStringLiteral("version"), QStringLiteral("110")},
                                           {QStringLiteral("timestamp"), timestamp}});
    const QJsonObject body{{QStringLiteral("deviceId"), device},
                           {QStringLiteral("deviceType"), QStringLiteral("windows")},
                           {QStringLiteral("channelCode"), QStringLiteral("1005")},
                           {QStringLiteral("version"), QStringLiteral("110")},
                           {QStringLiteral("timestamp"), timestamp},
                           {QStringLiteral("sign"), signature}};
    *registration = send(base, "POST", QStringLiteral("/server/app/getTempAccount"),
                         QJsonDocument(body).toJson(QJsonDocument::Compact));
    return registration->json.value(QStringLiteral("data"))
        .toObject()
        .value(QStringLiteral("access_token"))
        .toString();
}

void DevBackendClockTest::everyReplyCarriesTheDate_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("status");

    // Qt Test runs initTestCase() before the data functions, so the profile is already loaded
    // here. Only the path is kept because the test runs on another port.
    const QString hostList =
        QUrl(m_profile.value(QStringLiteral("hostListUrls")).toArray().at(0).toString()).path();
    // The rows mix API replies, errors, static files and the bodiless 204, because these may be
    // produced in different places and each needs the header.
    QTest::newRow("API envelope") << QByteArray("POST") << "/server/app/pay/list" << 200;
    QTest::newRow("API wrong method") << QByteArray("GET") << "/server/app/login" << 405;
    QTest::newRow("unknown API path") << QByteArray("POST") << "/server/app/no/such/endpoint" << 404;
    QTest::newRow("unknown page") << QByteArray("GET") << "/no-such-page.html" << 404;
    QTest::newRow("host list") << QByteArray("GET") << hostList << 200;
    QTest::newRow("site page") << QByteArray("GET") << "/site/index.html" << 200;
    QTest::newRow("probe") << QByteArray("GET") << "/generate_204" << 204;
}

void DevBackendClockTest::everyReplyCarriesTheDate()
{
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(int, status);

    // A POST gets an empty JSON object so that it is a well-formed API call; a GET goes without a
    // body.
    const Reply reply = send(m_backend->baseUrl(), method, path, method == "POST" ? "{}" : QByteArray());
    QCOMPARE(reply.status, status);
    const QString fault = dateFault(reply, 0);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

void DevBackendClockTest::clockOffsetShiftsTheDateAndNothingElse_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<qint64>("offset");

    QTest::newRow("a day ahead") << QStringList{QStringLiteral("--clock-offset"), QStringLiteral("86400")}
                                 << qint64{86400};
    // The value begins with a dash, so this row also shows that a separate negative number is not
    // mistaken for an option. The next row passes one joined with an equals sign.
    QTest::newRow("ten minutes behind")
        << QStringList{QStringLiteral("--clock-offset"), QStringLiteral("-600")} << qint64{-600};
    QTest::newRow("behind, joined") << QStringList{QStringLiteral("--clock-offset=-91")} << qint64{-91};
}

void DevBackendClockTest::clockOffsetShiftsTheDateAndNothingElse()
{
    QFETCH(QStringList, arguments);
    QFETCH(qint64, offset);

    // Every row needs its own process, as the offset is set on the command line. The trial is
    // fixed at 60 minutes so that the expected expiry can be worked out.
    DevBackendProcess backend(buildtree::devBackendExecutable(),
                              QStringList{QStringLiteral("--profile"), developmentProfile(),
                                          QStringLiteral("--trial-minutes"), QStringLiteral("60")} +
                                  arguments);
    QVERIFY(backend.isRunning());

    Reply registration;
    const QString token = newGuestToken(backend.baseUrl(), &registration);
    QVERIFY2(!token.isEmpty(), registration.body.constData());
    QString fault = dateFault(registration, offset);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    // Checks a reply from outside the API as well, with the same offset.
    const Reply probe = send(backend.baseUrl(), "GET", QStringLiteral("/generate_204"));
    fault = dateFault(probe, offset);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));

    // The account's trial runs on the machine's clock: 60 minutes from the registration, unshifted.
    const Reply info =
        send(backend.baseUrl(), "POST", QStringLiteral("/server/app/getUserInfo"), "{}", token);
    const qint64 expiry = info.json.value(QStringLiteral("data"))
                              .toObject()
                              .value(QStringLiteral("expiredAt"))
                              .toString()
                              .toLongLong();
    // 60 minutes are 3600 seconds, counted from the unshifted clock. If the offset leaked into the
    // account, the row with 86400 would end a day too late, and even -91 would miss the window
    // unless the registration took that long.
    QVERIFY2(expiry >= registration.sentAt + 3600 && expiry <= registration.answeredAt + 3600,
             info.body.constData());
}

void DevBackendClockTest::clockOffsetTakesWholeSecondsOnly_data()
{
    QTest::addColumn<QString>("value");

    QTest::newRow("word") << QStringLiteral("soon");
    QTest::newRow("fraction") << QStringLiteral("1.5");
    // A whole number, but a hundred years are roughly 3156000000 seconds, so its size alone must
    // get it refused.
    QTest::newRow("beyond a century") << QStringLiteral("-3200000000");
}

void DevBackendClockTest::clockOffsetTakesWholeSecondsOnly()
{
    QFETCH(QString, value);

    // Run with a plain QProcess, because here the program is expected to exit and not to serve.
    QProcess backend;
    backend.start(buildtree::devBackendExecutable(),
                  {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--profile"),
                   developmentProfile(), QStringLiteral("--clock-offset"), value});
    // A backend that accepted the value would keep running, and this wait would fail after ten
    // seconds.
    QVERIFY(backend.waitForFinished(10000));
    QCOMPARE(backend.exitStatus(), QProcess::NormalExit);
    // The exit code is compared after the exit status, since a crashed process has no meaningful
    // code.
    QCOMPARE(backend.exitCode(), 2);
    const QByteArray error = backend.readAllStandardError();
    // The message must name the option, which shows that the exit is about the offset and not
    // about another argument.
    QVERIFY2(error.contains("--clock-offset"), error.constData());
    QVERIFY(!backend.readAllStandardOutput().contains("listening"));
}

void DevBackendClockTest::profileProbeAddressAnswersAnEmpty204()
{
    // The development profile probes the development backend itself, on the API domain's port.
    const QUrl probe(m_profile.value(QStringLiteral("healthProbeUrl")).toString());
    // Host and port are compared within the profile. The running process has a port of its own, so
    // the requests below use just the path.
    const QUrl api(m_profile.value(QStringLiteral("apiDefaultDomain")).toString());
    QVERIFY2(probe.isValid() && probe.scheme() == u"http", qPrintable(probe.toString()));
    QCOMPARE(probe.host(), api.host());
    QCOMPARE(probe.port(), api.port());

    // No bearer token: the probe is anonymous.
    for (const QByteArray &method : {QByteArray("GET"), QByteArray("HEAD")}) {
        const Reply reply = send(m_backend->baseUrl(), method, probe.path());
        QCOMPARE(reply.status, 204);
        QVERIFY(reply.body.isEmpty());
    }
    // The address answers GET and HEAD alone; a POST is treated like an unknown page.
    QCOMPARE(send(m_backend->baseUrl(), "POST", probe.path(), "{}").status, 404);
}

QTEST_GUILESS_MAIN(DevBackendClockTest)
#include "tst_devbackendclock.moc"
