#pragma once
// Host-name lookups for latency runs, at most a set number at once. Qt resolves names on one shared
// pool of threads, the client's own requests included, and a lookup keeps its thread until the
// resolver answers, whoever stopped waiting for it: a run over names the DNS never answers would hold
// every thread of that pool. Lookups beyond the limit wait here in turn; a lookup counts until its
// answer comes back, also when its node was given up. Lives on the latency tester's thread, across
// runs, so a run after a cancelled one still counts the lookups the old one left running.

#include <QHash>
#include <QHostInfo>
#include <QObject>
#include <QPointer>
#include <QString>
#include <deque>
#include <functional>

namespace velmora {

class HostLookupGate final : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    void setLimit(int limit);
    int limit() const { return m_limit; }

    // Looks `name` up when a place is free; `answer` runs on this thread unless the lookup was
    // withdrawn or `context` is gone by then. Returns the ticket to withdraw it with.
    quint64 lookup(const QString &name, QObject *context, std::function<void(const QHostInfo &)> answer);
    // A waiting lookup is dropped; a running one goes on (it keeps its place), its answer unused.
    void withdraw(quint64 ticket);

private:
    struct Request
    {
        quint64 ticket = 0;
        QString name;
        QPointer<QObject> context;
        std::function<void(const QHostInfo &)> answer;
    };

    void startMore();
    void answered(quint64 ticket, const QHostInfo &info);

    int m_limit = 8;
    quint64 m_lastTicket = 0;
    std::deque<Request> m_waiting;
    QHash<quint64, Request> m_running;
};

} // namespace velmora
