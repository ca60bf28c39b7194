#pragma once
// A resolver the test process controls, for host-name lookups that do not end on their own. The
// process enters a network and a mount namespace of its own (loopback only); there /etc/resolv.conf
// names a DNS server on 127.0.0.1 that the test runs and /etc/hosts lists the names that answer at
// once. The server holds every query unanswered until released. Nothing outside the process changes.

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUdpSocket>

// First thing in main, before any thread starts. Empty when done, else what failed; `needsPrivilege`
// tells that the system refused the namespaces themselves.
QString enterPrivateNetwork(const QByteArray &hosts, bool *needsPrivilege);

class HeldDnsServer : public QObject
{
    Q_OBJECT
public:
    HeldDnsServer();
    ~HeldDnsServer() override; // answers what it still holds

    bool isListening() const { return m_socket.state() == QAbstractSocket::BoundState; }
    // Every name a query asked for.
    QSet<QString> names() const { return m_names; }
    int answered() const { return m_answered; }
    // Answers every held query, and later ones at once: the name does not exist.
    void release();

private:
    struct Query
    {
        QByteArray reply;
        QHostAddress sender;
        quint16 port = 0;
    };

    void read();
    void answer(const Query &query);

    QUdpSocket m_socket;
    QList<Query> m_held;
    QSet<QString> m_names;
    int m_answered = 0;
    bool m_holding = true;
};
