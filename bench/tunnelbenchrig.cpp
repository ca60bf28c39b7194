/*
 * Brings up a local tunnel, a development backend and the client under test, then answers
 * questions about the running client from its log and from /proc. start() has to succeed before
 * the process figures are read, because they go through the client object it creates. The log
 * queries share one incremental reader, which pulls in whatever the client has written since the
 * last query and stamps it with the time of reading. download() needs no rig: it times a single
 * GET through a given proxy.
 */
#include "tunnelbenchrig.h"

#include "buildtree.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>

using namespace std::chrono_literals;

namespace velmora::bench {

// Blocks in a local event loop until the reply finishes. The access manager is new on each call,
// so no connection is reused and the time includes connection setup. A failed transfer still
// reports its bytes and time, with `ok` false.
Download download(const QUrl &url, const QNetworkProxy &proxy, int timeoutMs)
{
    QNetworkAccessManager network;
    network.setProxy(proxy);
    QNetworkRequest request(url);
    // This limits a stall without data, not the whole transfer; the abort also emits finished,
    // which ends the loop below.
    request.setTransferTimeout(timeoutMs);
    QElapsedTimer clock;
    clock.start();
    QNetworkReply *reply = network.get(request);
    Download result;
    // The body is drained as it arrives and only counted, so a large download does not pile up in
    // memory.
    QObject::connect(reply, &QNetworkReply::readyRead, [&] { result.bytes += reply->readAll().size(); });
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    result.bytes += reply->readAll().size();
    result.milliseconds = clock.elapsed();
    result.ok = reply->error() == QNetworkReply::NoError;
    reply->deleteLater();
    return result;
}

namespace {

// The profile's automation socket and its API domain's port: the backend must serve that port on
// this machine for the client to sign in.
struct ProfileFacts
{
    QString automationSocket;
    int apiPort = 0;
    QString signingKeyPem;
};

// Malformed JSON gives an empty object and so ends in the missing-socket error. The signing key is
// not checked here; an empty one fails later in openssl.
std::optional<ProfileFacts> readProfile(QString *error)
{
    QFile file(test::buildtree::deploymentProfile());
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read the profile ") + file.fileName();
        return std::nullopt;
    }
    const QJsonObject profile = QJsonDocument::fromJson(file.readAll()).object();
    const QUrl api(profile.value(QLatin1String("apiDefaultDomain")).toString());
    ProfileFacts facts{profile.value(QLatin1String("automationSocket")).toString(), api.port(),
                       profile.value(QLatin1String("signingPrivateKeyPem")).toString()};
    if (facts.automationSocket.isEmpty()) {
        *error = QStringLiteral("the profile has no automation socket (a build without automation?)");
        return std::nullopt;
    }
    if (api.scheme() != u"http" || (api.host() != u"127.0.0.1" && api.host() != u"localhost") ||
        facts.apiPort <= 0) {
        *error = QStringLiteral("the profile's API domain %1 is not a plain HTTP port on this machine, where "
                                "the development backend could serve it")
                     .arg(api.toString());
        return std::nullopt;
    }
    return facts;
}

// The public half of the profile's signing key, in a file for the backend's signature check.
bool writePublicKey(const QString &privatePem, const QString &path, QString *error)
{
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("pkey"), QStringLiteral("-pubout"), QStringLiteral("-out"), path});
    openssl.write(privatePem.toUtf8());
    // openssl reads the key from standard input until end of file, so without this close it would
    // wait until the timeout.
    openssl.closeWriteChannel();
    if (!openssl.waitForFinished(10000) || openssl.exitCode() != 0) {
        *error = QStringLiteral("openssl could not derive the profile's public key: ") +
                 QString::fromUtf8(openssl.readAllStandardError());
        return false;
    }
    return true;
}

} // namespace

TunnelBenchRig::TunnelBenchRig()
    : m_tunnel(test::buildtree::xrayServerExecutable())
{
    m_clock.start();
}

// The order matters: the backend is given the tunnel's link on its command line, and the client
// needs the backend in place to sign in.
bool TunnelBenchRig::start(QString *error)
{
    const std::optional<ProfileFacts> profile = readProfile(error);
    if (!profile || !m_tunnel.start(error))
        return false;
    const QString publicKey = m_home.filePath(QStringLiteral("signing-public.pem"));
    if (!writePublicKey(profile->signingKeyPem, publicKey, error))
        return false;
    m_backend = std::make_unique<test::DevBackendProcess>(
        test::buildtree::devBackendExecutable(),
        QStringList{QStringLiteral("--profile"), test::buildtree::deploymentProfile(),
                    QStringLiteral("--public-key"), publicKey, QStringLiteral("--port"),
                    QString::number(profile->apiPort), QStringLiteral("--node"), m_tunnel.link(kNode)});
    if (!m_backend->isRunning()) {
        *error = QStringLiteral("the development backend did not start on port %1").arg(profile->apiPort);
        return false;
    }
    m_client = std::make_unique<test::ClientProcess>(test::buildtree::torvikExecutable(), m_home.path(),
                                                     QString(), test::ClientProcess::Output::LogFile);
    // A relative socket path is taken from the client's home directory, not from the benchmark's
    // working directory.
    const QString socket = QDir::isAbsolutePath(profile->automationSocket)
                               ? profile->automationSocket
                               : m_home.filePath(profile->automationSocket);
    m_ui = std::make_unique<test::AutomationClient>(socket);
    // The three waits run in turn, each with its own limit, so a start can take up to about 55
    // seconds here before it fails.
    if (!m_ui->connectToServer(20s) || !m_ui->waitForPage(QStringLiteral("AccelerateHomeScreen"), 20s) ||
        !m_ui->waitForText(kNode, 15s)) {
        *error = QStringLiteral("the client did not reach its main form with the node; its log ends:\n") +
                 m_client->log().right(3000);
        return false;
    }
    return true;
}

// `path` follows the port directly and so must begin with a slash. It is filled in last, so a
// percent sequence in it is not taken for a placeholder.
QUrl TunnelBenchRig::tunnelPage(const QString &path) const
{
    return QUrl(
        QStringLiteral("http://%1:%2%3").arg(test::LoopbackTunnel::kWebHost).arg(m_web.port()).arg(path));
}

// Consumes only complete lines: if one read ends in "a\nb" and the next brings "c\n", the first
// adds "a" and the second "bc". Lines taken in one read share one time, so the stamps are only as
// fine as the polling.
void TunnelBenchRig::readLog()
{
    QFile file(m_home.filePath(QStringLiteral("client.log")));
    if (!file.open(QIODevice::ReadOnly) || !file.seek(m_logRead))
        return;
    const QByteArray grown = file.readAll();
    m_logRead += grown.size();
    // The remainder stays as raw bytes, so a UTF-8 character cut at the end of a read is decoded
    // whole later.
    m_partialLine += grown;
    const qint64 seenAt = now();
    qsizetype end = 0;
    while ((end = m_partialLine.indexOf('\n')) >= 0) {
        m_lines.append({seenAt, QString::fromUtf8(m_partialLine.first(end))});
        m_partialLine.remove(0, end + 1);
    }
}

// Returns the earliest match read at or after `since`. A line written before `since` but first
// read after it counts too.
std::optional<qint64> TunnelBenchRig::lineSeen(const QString &text, qint64 since)
{
    readLog();
    for (const auto &[at, line] : std::as_const(m_lines)) {
        if (at >= since && line.contains(text))
            return at;
    }
    return std::nullopt;
}

std::optional<qint64> TunnelBenchRig::lastLineSeen(const QString &text)
{
    readLog();
    for (auto line = m_lines.crbegin(); line != m_lines.crend(); ++line) {
        if (line->second.contains(text))
            return line->first;
    }
    return std::nullopt;
}

// Returns the rest of the newest matching line; an empty result means either no match or nothing
// after the prefix.
QString TunnelBenchRig::lastLineAfter(const QString &prefix)
{
    readLog();
    for (auto line = m_lines.crbegin(); line != m_lines.crend(); ++line) {
        if (line->second.startsWith(prefix))
            return line->second.mid(prefix.size());
    }
    return {};
}

// Turns a line such as "VmRSS:   123456 kB" into 123456, or gives -1 when the process entry cannot
// be read.
qint64 TunnelBenchRig::residentKb() const
{
    QFile status(QStringLiteral("/proc/%1/status").arg(m_client->process().processId()));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// The System filter is needed because descriptors of sockets and pipes appear as links without a
// real target, which QDir otherwise leaves out.
int TunnelBenchRig::openFiles() const
{
    return int(QDir(QStringLiteral("/proc/%1/fd").arg(m_client->process().processId()))
                   .entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System)
                   .size());
}

// User plus system time in clock ticks, accumulated since each thread began, so a load over an
// interval is the difference of two calls. Threads with the same name are summed.
QMap<QString, qint64> TunnelBenchRig::threadTicks() const
{
    QMap<QString, qint64> ticks;
    const qint64 pid = m_client->process().processId();
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    for (const QString &task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(tasks + QLatin1Char('/') + task + QStringLiteral("/stat"));
        // A thread may exit between the listing and this open; it is then left out.
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "tid (name) state ..." with utime and stime the 14th and 15th fields; the name may hold spaces.
        const QByteArray line = stat.readAll();
        // The last closing parenthesis is used because the name may contain some itself. Splitting
        // after it puts field 3, the state, at index 0, so fields 14 and 15 are at 11 and 12.
        const qsizetype open = line.indexOf('('), close = line.lastIndexOf(')');
        const QList<QByteArray> fields = line.mid(close + 2).split(' ');
        if (open < 0 || close < open || fields.size() < 13)
            continue;
        // The main thread's id equals the process id; it gets a fixed key in place of its own
        // name.
        const QString name = task.toLongLong() == pid
                                 ? QStringLiteral("main")
                                 : QString::fromUtf8(line.mid(open + 1, close - open - 1));
        ticks[name] += fields.at(11).toLongLong() + fields.at(12).toLongLong();
    }
    return ticks;
}

} // namespace velmora::bench
