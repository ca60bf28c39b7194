#pragma once
// A loopback port that accepts the first connection into its queue and never another: later
// handshakes are dropped by the kernel and never answered.

#include <QTcpSocket>

namespace velmora::test {

class SilentPort
{
public:
    SilentPort();
    ~SilentPort();
    SilentPort(const SilentPort &) = delete;
    SilentPort &operator=(const SilentPort &) = delete;

    // 0 when no port could be set up.
    quint16 port() const { return m_port; }

private:
    int m_socket = -1;
    quint16 m_port = 0;
    QTcpSocket m_filler;
};

} // namespace velmora::test
