/*
 * Builds a complete tunnel server for a test from external programs. start() asks the core for a
 * key pair, has openssl make a certificate, starts the TLS target with it, writes a JSON
 * configuration that names the target's port, and launches the core on that file. Each step needs
 * results of the earlier ones, and the first failure ends the start with an error text. link()
 * then repeats the same identity, key and port in the form a client reads.
 */
#include "loopbacktunnel.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QUrl>
#include <QUuid>

namespace velmora::test {

namespace {

// Asks the process to end, kills it if it is still running after five seconds, and then waits up
// to five more so that it is gone before the caller goes on.
void stopProcess(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(5000))
        process.kill();
    process.waitForFinished(5000);
}

} // namespace

quint16 freeLoopbackPort()
{
    // Binding to port 0 makes the system choose a port. The probe closes on return, which frees
    // the port for the caller but does not reserve it.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

bool loopbackPortAccepts(quint16 port, int timeoutMs)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    // Waits without an event loop; the socket closes again when the function returns.
    return socket.waitForConnected(timeoutMs);
}

LoopbackTunnel::LoopbackTunnel(QString xrayExecutable, std::chrono::milliseconds maxTimeDiff)
    : m_xray(std::move(xrayExecutable))
    , m_maxTimeDiff(maxTimeDiff)
{}

LoopbackTunnel::~LoopbackTunnel()
{
    // Stopped before the members go, since the server uses the target and the files in the
    // temporary folder.
    stopProcess(m_server);
}

// Runs a helper program to its end, blocking for up to 30 seconds. A timeout, a crash and a
// non-zero exit code all count as failure, and the error then carries the command line and
// everything the program printed.
bool LoopbackTunnel::run(const QString &program, const QStringList &arguments, QByteArray *output,
                         QString *error)
{
    QProcess process;
    // Error output is merged in, so the failure text below includes it.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        *error = QStringLiteral("%1 %2 failed: %3 %4")
                     .arg(program, arguments.join(u' '), process.errorString(),
                          QString::fromUtf8(process.readAll()));
        return false;
    }
    // Callers that need only success or failure pass null.
    if (output)
        *output = process.readAll();
    return true;
}

bool LoopbackTunnel::start(QString *error)
{
    // The REALITY key pair from the core's own tool: "PrivateKey: …" and "Password (PublicKey): …".
    QByteArray keys;
    if (!run(m_xray, {QStringLiteral("x25519")}, &keys, error))
        return false;
    const QString keyText = QString::fromUtf8(keys);
    // An unmatched pattern gives an empty capture, which the check below turns into an error.
    const QString privateKey =
        QRegularExpression(QStringLiteral("PrivateKey:\\s*(\\S+)")).match(keyText).captured(1);
    // The optional bracket lets the pattern match both "Password (PublicKey): abc" and "PublicKey:
    // abc".
    m_publicKey = QRegularExpression(QStringLiteral("PublicKey\\)?:\\s*(\\S+)")).match(keyText).captured(1);
    if (privateKey.isEmpty() || m_publicKey.isEmpty()) {
        *error = QStringLiteral("no key pair in: ") + keyText;
        return false;
    }
    // A random 32-bit number in hex, padded to eight digits: 0xabc becomes "00000abc".
    m_shortId = QString::number(QRandomGenerator::global()->generate(), 16).rightJustified(8, u'0');
    m_userId = QUuid::createUuid().toString(QUuid::WithoutBraces);

    // The camouflage target: a TLS 1.3 server with a throwaway certificate for the server name.
    const QString certificate = m_dir.filePath(QStringLiteral("target.crt"));
    const QString key = m_dir.filePath(QStringLiteral("target.key"));
    // Needs openssl on the PATH. The elliptic curve key fits the key type LoopbackTlsTarget
    // expects, and -nodes leaves it unencrypted so it loads without a passphrase.
    if (!run(QStringLiteral("openssl"),
             {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
              QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"),
              QStringLiteral("-nodes"), QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
              QStringLiteral("/CN=") + kServerName, QStringLiteral("-addext"),
              QStringLiteral("subjectAltName=DNS:") + kServerName, QStringLiteral("-keyout"), key,
              QStringLiteral("-out"), certificate},
             nullptr, error))
        return false;
    // Started before the configuration is written, because the system picks the target's port and
    // the configuration has to name it.
    if (!m_target.start(certificate, key, error))
        return false;
    const quint16 targetPort = m_target.port();

    // Chosen ahead of time, since both the configuration and link() need the number.
    m_port = freeLoopbackPort();
    // The server name and short id here must be the ones link() puts into sni and sid, and the
    // private key must belong to the public key it puts into pbk.
    QJsonObject reality{{QStringLiteral("show"), false},
                        {QStringLiteral("target"), QStringLiteral("127.0.0.1:%1").arg(targetPort)},
                        {QStringLiteral("serverNames"), QJsonArray{kServerName}},
                        {QStringLiteral("privateKey"), privateKey},
                        {QStringLiteral("shortIds"), QJsonArray{m_shortId}}};
    // With the default of zero the setting is left out altogether.
    if (m_maxTimeDiff.count() > 0)
        reality.insert(QStringLiteral("maxTimeDiff"), qint64(m_maxTimeDiff.count()));
    // The user id and flow must equal those in link().
    const QJsonObject inbound{
        {QStringLiteral("listen"), QStringLiteral("127.0.0.1")},
        {QStringLiteral("port"), m_port},
        {QStringLiteral("protocol"), QStringLiteral("vless")},
        {QStringLiteral("settings"),
         QJsonObject{{QStringLiteral("clients"),
                      QJsonArray{QJsonObject{{QStringLiteral("id"), m_userId},
                                             {QStringLiteral("flow"), QStringLiteral("xtls-rprx-vision")}}}},
                     {QStringLiteral("decryption"), QStringLiteral("none")}}},
        {QStringLiteral("streamSettings"),
         QJsonObject{{QStringLiteral("network"), QStringLiteral("tcp")},
                     {QStringLiteral("security"), QStringLiteral("reality")},
                     {QStringLiteral("realitySettings"), reality}}}};
    // The web host resolves here only: through the server's own resolver, which its outbound uses.
    const QJsonObject config{
        {QStringLiteral("log"),
         QJsonObject{{QStringLiteral("loglevel"), QStringLiteral("info")},
                     {QStringLiteral("access"), m_dir.filePath(QStringLiteral("access.log"))}}},
        {QStringLiteral("dns"),
         QJsonObject{{QStringLiteral("hosts"), QJsonObject{{kWebHost, QStringLiteral("127.0.0.1")}}}}},
        {QStringLiteral("inbounds"), QJsonArray{inbound}},
        {QStringLiteral("outbounds"),
         QJsonArray{QJsonObject{{QStringLiteral("protocol"), QStringLiteral("freedom")},
                                {QStringLiteral("settings"), QJsonObject{{QStringLiteral("domainStrategy"),
                                                                          QStringLiteral("UseIPv4")}}}}}}};
    const QString configPath = m_dir.filePath(QStringLiteral("server.json"));
    QFile file(configPath);
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(config).toJson()) < 0) {
        *error = QStringLiteral("cannot write ") + configPath;
        return false;
    }
    // Closing flushes the configuration to disk before the server process reads it.
    file.close();

    // One merged stream, so that waitForServerStart() and diagnostics() see everything the server
    // prints.
    m_server.setProcessChannelMode(QProcess::MergedChannels);
    m_server.start(m_xray, {QStringLiteral("run"), QStringLiteral("-c"), configPath});
    // Ready once it says so; a probe connection would make it dial the target, which serves one
    // connection at a time and would keep the first real handshake waiting.
    if (!waitForServerStart(15000)) {
        *error = QStringLiteral("the tunnel server did not start: ") + diagnostics();
        return false;
    }
    return true;
}

QString LoopbackTunnel::link(const QString &name, const QString &publicKey, quint16 port) const
{
    // The last four values go into a single arg() call, which fills its placeholders in one pass.
    // A name such as "a b" becomes "a%20b", and its "%20" is therefore not taken for a
    // placeholder.
    return QStringLiteral("vless://%1@127.0.0.1:%2?encryption=none&flow=xtls-rprx-vision&security=reality"
                          "&sni=%3&fp=chrome&pbk=%4&sid=%5&type=tcp&headerType=none#%6")
        .arg(m_userId)
        .arg(port != 0 ? port : m_port)
        .arg(kServerName, publicKey.isEmpty() ? m_publicKey : publicKey, m_shortId,
             QString::fromLatin1(QUrl::toPercentEncoding(name)));
}

QString LoopbackTunnel::accessLog() const
{
    QFile file(m_dir.filePath(QStringLiteral("access.log")));
    // Gives an empty string while the file does not exist or cannot be opened.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Polls the server's output for " started" until the time is up. It gives up early when the
// process is no longer running, so a rejected configuration does not use up the whole limit.
bool LoopbackTunnel::waitForServerStart(int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired() && m_server.state() != QProcess::NotRunning) {
        // Appended rather than checked piece by piece, so a marker split over two reads is still
        // found. The text is kept for diagnostics().
        m_serverOutput += m_server.readAll();
        if (m_serverOutput.contains(" started"))
            return true;
        // Waits for output in steps of at most 100 ms, so the deadline and the process state are
        // checked again soon.
        m_server.waitForReadyRead(100);
    }
    return false;
}

QString LoopbackTunnel::diagnostics()
{
    // Takes what was read during the start and leaves the buffer empty, then adds what has arrived
    // since, so no output is reported twice.
    const QByteArray server = std::exchange(m_serverOutput, {}) + m_server.readAll();
    return QStringLiteral("server: %1").arg(QString::fromUtf8(server));
}

} // namespace velmora::test
