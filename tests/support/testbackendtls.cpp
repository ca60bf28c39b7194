// Runs the openssl command in a temporary folder: an EC P-256 CA, then a server key and a request
// that the CA signs with the subject alternative names Qt checks.
#include "testbackendtls.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace velmora::test {

namespace {

// Builds a throw-away certificate chain with the openssl command line tool and loads it into Qt
// objects. The constructor, run by the first call of instance(), creates the CA, then a server key
// with a request, then lets the CA sign that request. The order is fixed because the signing step
// reads files that the first two steps wrote. A failed step ends the process through qFatal, so
// callers do not get a half-filled object.
void runOpenssl(const QString &folder, const QStringList &arguments)
{
    QProcess openssl;
    openssl.setWorkingDirectory(folder);
    // Merged so that readAll() in the failure message also holds what openssl wrote to standard
    // error.
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    openssl.start(QStringLiteral("openssl"), arguments);
    // waitForFinished() also returns false when the program could not be started, so a machine
    // without openssl ends here too. The exit code has a meaning only after a normal exit, hence
    // the order of the tests.
    if (!openssl.waitForFinished(60000) || openssl.exitStatus() != QProcess::NormalExit ||
        openssl.exitCode() != 0)
        qFatal("openssl %s failed: %s %s", qPrintable(arguments.join(QLatin1Char(' '))),
               qPrintable(openssl.errorString()), openssl.readAll().constData());
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return file.readAll();
}

} // namespace

const TestBackendTls &TestBackendTls::instance()
{
    // A function-local static is built once, on the first call, even when several threads call at
    // the same time.
    static const TestBackendTls tls;
    return tls;
}

TestBackendTls::TestBackendTls()
{
    // The folder and the private keys in it are deleted when dir goes out of scope, so the
    // constructor has to load what it needs before it returns.
    QTemporaryDir dir;
    if (!dir.isValid())
        qFatal("no temporary folder for the test CA");
    const QString folder = dir.path();
    // -nodes leaves the keys unencrypted; otherwise openssl would ask for a passphrase.
    const QStringList ecKey = {QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                               QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};

    runOpenssl(folder,
               QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ecKey +
                   QStringList{QStringLiteral("-keyout"), QStringLiteral("ca.key"), QStringLiteral("-out"),
                               QStringLiteral("ca.pem"), QStringLiteral("-days"), QStringLiteral("2"),
                               QStringLiteral("-subj"), QStringLiteral("/CN=Velmora Test CA"),
                               QStringLiteral("-addext"), QStringLiteral("basicConstraints=critical,CA:TRUE"),
                               QStringLiteral("-addext"),
                               QStringLiteral("keyUsage=critical,keyCertSign,cRLSign")});
    runOpenssl(folder, QStringList{QStringLiteral("req")} + ecKey +
                           QStringList{QStringLiteral("-keyout"), QStringLiteral("server.key"),
                                       QStringLiteral("-out"), QStringLiteral("server.csr"),
                                       QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1")});
    // openssl x509 -req does not take extensions over from the request by default, so they are
    // handed over in a file of their own.
    QFile extensions(dir.filePath(QStringLiteral("server.ext")));
    if (!extensions.open(QIODevice::WriteOnly) ||
        extensions.write("subjectAltName=IP:127.0.0.1,DNS:localhost\n"
                         "basicConstraints=CA:FALSE\n"
                         "keyUsage=critical,digitalSignature,keyAgreement\n"
                         "extendedKeyUsage=serverAuth\n") < 0)
        qFatal("cannot write the server certificate's extensions");
    // Closing flushes QFile's buffer; openssl, a separate process, would otherwise find an
    // incomplete file.
    extensions.close();
    runOpenssl(folder, {QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"),
                        QStringLiteral("server.csr"), QStringLiteral("-CA"), QStringLiteral("ca.pem"),
                        QStringLiteral("-CAkey"), QStringLiteral("ca.key"), QStringLiteral("-CAcreateserial"),
                        QStringLiteral("-out"), QStringLiteral("server.pem"), QStringLiteral("-days"),
                        QStringLiteral("2"), QStringLiteral("-extfile"), QStringLiteral("server.ext")});

    m_caCertificate = QSslCertificate(readFile(dir.filePath(QStringLiteral("ca.pem"))));
    m_serverCertificate = QSslCertificate(readFile(dir.filePath(QStringLiteral("server.pem"))));
    // QSslKey has to be told the algorithm, and it must match the EC keys requested above.
    m_serverKey = QSslKey(readFile(dir.filePath(QStringLiteral("server.key"))), QSsl::Ec);
    // These constructors report unreadable data only through a null object.
    if (m_caCertificate.isNull() || m_serverCertificate.isNull() || m_serverKey.isNull())
        qFatal("the generated test certificates cannot be read");
}

} // namespace velmora::test
