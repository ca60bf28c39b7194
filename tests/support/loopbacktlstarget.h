#pragma once
// The camouflage target of the loopback tunnel server: a TLS 1.3 server on 127.0.0.1, on a thread of
// its own, that answers any request after the handshake with a small page and closes. Unlike a
// one-connection-at-a-time tool it serves every connection at once, so a handshake that the tunnel
// server hands over (a wrong key) never keeps the next one waiting.

#include <QString>
#include <QThread>

namespace velmora::test {

class LoopbackTlsTarget final
{
public:
    LoopbackTlsTarget() = default;
    ~LoopbackTlsTarget();
    LoopbackTlsTarget(const LoopbackTlsTarget &) = delete;
    LoopbackTlsTarget &operator=(const LoopbackTlsTarget &) = delete;

    // Listens with the PEM certificate and key; false with `error` set when it cannot.
    bool start(const QString &certificateFile, const QString &keyFile, QString *error);
    quint16 port() const { return m_port; }

private:
    QThread m_thread;
    quint16 m_port = 0;
};

} // namespace velmora::test
