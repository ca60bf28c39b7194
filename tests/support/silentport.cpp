/*
 * Opens a loopback listener with the smallest queue and fills it with a connection of its own,
 * which is never accepted, so that a later client is left waiting in its connect.
 */
#include "silentport.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace velmora::test {

SilentPort::SilentPort()
{
    m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    // The port in `address` is still 0, so bind lets the kernel choose one and getsockname reads
    // it back. The first failing step stops the chain.
    const bool listening = m_socket >= 0 &&
                           ::bind(m_socket, reinterpret_cast<sockaddr *>(&address), size) == 0 &&
                           ::listen(m_socket, 0) == 0 &&
                           ::getsockname(m_socket, reinterpret_cast<sockaddr *>(&address), &size) == 0;
    if (!listening)
        return;
    m_port = ntohs(address.sin_port);
    // Takes the queue's place before a test can connect; waiting makes sure the handshake is over.
    m_filler.connectToHost(QHostAddress::LocalHost, m_port);
    m_filler.waitForConnected(2000);
}

SilentPort::~SilentPort()
{
    // The descriptor is -1 when the socket could not be created.
    if (m_socket >= 0)
        ::close(m_socket);
}

} // namespace velmora::test
