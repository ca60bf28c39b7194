#pragma once
// A real VLESS + REALITY (xtls-rprx-vision) server on 127.0.0.1 for tunnel tests: the core's own
// executable with a fresh key pair, short id and user id, and its camouflage target, a TLS 1.3 server
// (LoopbackTlsTarget). The server resolves `kWebHost` to 127.0.0.1 by itself (its dns.hosts), so a page
// under that name arrives only through the tunnel; its access log names every destination it carried.

#include "loopbacktlstarget.h"

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <chrono>

namespace velmora::test {

class LoopbackTunnel final
{
public:
    static inline const QString kWebHost = QStringLiteral("tunnel-check.example");
    static inline const QString kServerName = QStringLiteral("reality.example");

    // `xrayExecutable`: the core's executable built from xraycore/. A non-zero `maxTimeDiff` makes the
    // server refuse a client whose clock, as its handshake states it in whole seconds, is further off
    // than that: a few milliseconds refuse nearly every client.
    explicit LoopbackTunnel(QString xrayExecutable, std::chrono::milliseconds maxTimeDiff = {});
    ~LoopbackTunnel();
    LoopbackTunnel(const LoopbackTunnel &) = delete;
    LoopbackTunnel &operator=(const LoopbackTunnel &) = delete;

    // Makes the keys and certificate, starts the target and the server, and waits until both accept
    // connections. On failure `error` says what went wrong.
    bool start(QString *error);

    // The subscription link of this server, named `name`; `publicKey` replaces the right key (empty:
    // the right one), `port` the server's port (0: the server's).
    QString link(const QString &name, const QString &publicKey = {}, quint16 port = 0) const;
    QString publicKey() const { return m_publicKey; }
    quint16 port() const { return m_port; }
    // The server's access log so far.
    QString accessLog() const;
    // What the server printed since the last call, for failure messages.
    QString diagnostics();

private:
    bool run(const QString &program, const QStringList &arguments, QByteArray *output, QString *error);
    bool waitForServerStart(int timeoutMs);

    QString m_xray;
    std::chrono::milliseconds m_maxTimeDiff;
    QTemporaryDir m_dir;
    LoopbackTlsTarget m_target;
    QProcess m_server;
    QByteArray m_serverOutput; // read while waiting for the start, not yet handed to diagnostics()
    QString m_userId;
    QString m_shortId;
    QString m_publicKey;
    quint16 m_port = 0;
};

// A port on 127.0.0.1 that nothing listens on at the moment of asking.
quint16 freeLoopbackPort();
// Whether a TCP connection to 127.0.0.1:port is accepted within the limit.
bool loopbackPortAccepts(quint16 port, int timeoutMs = 2000);

} // namespace velmora::test
