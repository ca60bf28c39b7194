/*
 * Runs a small TLS 1.3 server on its own thread, which gives every connection the same fixed page.
 * start() loads the certificate, listens and wires the signals on the caller's thread, then hands
 * the server to the new thread. The destructor ends that thread, and the server is deleted with
 * it.
 */
#include "loopbacktlstarget.h"

#include <QFile>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>

namespace velmora::test {

namespace {

std::optional<QByteArray> readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

} // namespace

LoopbackTlsTarget::~LoopbackTlsTarget()
{
    // Leaving the event loop emits finished, which deletes the server; wait() returns at once if
    // the thread never started.
    m_thread.quit();
    m_thread.wait();
}

bool LoopbackTlsTarget::start(const QString &certificateFile, const QString &keyFile, QString *error)
{
    const std::optional<QByteArray> certificate = readAll(certificateFile);
    const std::optional<QByteArray> key = readAll(keyFile);
    if (!certificate || !key) {
        *error = QStringLiteral("cannot read the target's certificate or key");
        return false;
    }
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(QSslCertificate(*certificate));
    // The key must be an elliptic curve key; LoopbackTunnel makes a matching prime256v1 one.
    configuration.setPrivateKey(QSslKey(*key, QSsl::Ec));
    configuration.setProtocol(QSsl::TlsV1_3);
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);

    // The server lives on the thread and goes with it.
    auto *server = new QSslServer;
    server->setSslConfiguration(configuration);
    // Port 0 lets the system pick a free port, which serverPort() then reports.
    if (!server->listen(QHostAddress::LocalHost, 0)) {
        *error = QStringLiteral("the TLS target cannot listen: ") + server->errorString();
        // Not yet tied to the thread, so it has to be deleted by hand here.
        delete server;
        return false;
    }
    m_port = server->serverPort();
    // With the server as context object, the lambda runs on the thread the server is moved to
    // below.
    QObject::connect(server, &QSslServer::pendingConnectionAvailable, server, [server] {
        while (QTcpSocket *next = server->nextPendingConnection()) {
            auto *socket = static_cast<QSslSocket *>(next);
            QObject::connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QSslSocket::readyRead, socket, [socket] {
                socket->readAll();
                socket->write("HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok");
                // Closes only after the pending answer has been written out.
                socket->disconnectFromHost();
            });
        }
    });
    server->moveToThread(&m_thread);
    QObject::connect(&m_thread, &QThread::finished, server, &QObject::deleteLater);
    m_thread.setObjectName(QStringLiteral("tls-target"));
    m_thread.start();
    return true;
}

} // namespace velmora::test
