/*
 * Holds requests in a queue and moves them into a table of running lookups as places come free. A
 * new request, a raised limit and an answer each lead to startMore, which does the moving. Nothing
 * is locked, so calls have to come on the gate's own thread.
 */
#include "tunnel/hostlookupgate.h"

#include <algorithm>

namespace velmora {

void HostLookupGate::setLimit(int limit)
{
    m_limit = std::max(1, limit);
    startMore();
}

quint64 HostLookupGate::lookup(const QString &name, QObject *context,
                               std::function<void(const QHostInfo &)> answer)
{
    const quint64 ticket = ++m_lastTicket;
    m_waiting.push_back(Request{ticket, name, context, std::move(answer)});
    startMore();
    return ticket;
}

void HostLookupGate::withdraw(quint64 ticket)
{
    const auto waiting = std::find_if(m_waiting.begin(), m_waiting.end(),
                                      [ticket](const Request &request) { return request.ticket == ticket; });
    if (waiting != m_waiting.end()) {
        m_waiting.erase(waiting);
        return;
    }
    const auto running = m_running.find(ticket);
    if (running != m_running.end())
        running->answer = nullptr;
}

void HostLookupGate::startMore()
{
    while (m_running.size() < m_limit && !m_waiting.empty()) {
        Request request = std::move(m_waiting.front());
        m_waiting.pop_front();
        // A request whose context died while waiting is dropped without using up a place.
        if (!request.context)
            continue;
        const quint64 ticket = request.ticket;
        const QString name = request.name;
        m_running.emplace(ticket, std::move(request));
        // Qt answers from the event loop, never inside this call.
        QHostInfo::lookupHost(name, this, [this, ticket](const QHostInfo &info) { answered(ticket, info); });
    }
}

void HostLookupGate::answered(quint64 ticket, const QHostInfo &info)
{
    // Taken out first so that startMore sees the free place, and kept as a local because the
    // answer may itself change the table.
    const Request request = m_running.take(ticket);
    startMore();
    if (request.answer && request.context)
        request.answer(info);
}

} // namespace velmora
