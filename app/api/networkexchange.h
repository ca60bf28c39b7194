#pragma once
// What the transport and the host-list refresh share about one HTTP exchange: a fresh network access
// manager per exchange, a whole-exchange time limit that aborts the reply, and the one place where
// the way a reply ended is classified.

#include <QCoroTask>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QString>
#include <chrono>
#include <memory>

namespace velmora {

// Deleted through deleteLater(): the awaiting coroutine resumes inside the reply's finished signal,
// where the reply (a child of the manager) must not be deleted outright.
struct DeleteLater
{
    void operator()(QObject *object) const;
};
using NetworkManagerPtr = std::unique_ptr<QNetworkAccessManager, DeleteLater>;

// A manager of its own for one exchange, so no connection is shared with another request, that uses
// no proxy. Deleting it aborts whatever is still open.
NetworkManagerPtr makeNetworkManager();

// Waits for the reply to finish, at most for limit (from now until the whole body is read). When the
// limit passes first the reply is aborted and the result is true.
QCoro::Task<bool> finishWithin(QNetworkReply *reply, std::chrono::milliseconds limit);

enum class ReplyOutcome
{
    HttpReply,  // a server answered with a status; its body is to be read, whatever the status
    Network,    // socket level: refused, reset or closed connection, failed host lookup, proxy
    Timeout,    // the whole-exchange limit aborted it
    Unexpected, // anything else: TLS failures, protocol breakdowns, redirect loops, cancellation
};

// How a finished reply ended.
ReplyOutcome classifyReply(const QNetworkReply &reply, bool timedOut);

// The error text of a failed exchange, fit for a diagnostic line.
QString replyErrorText(const QNetworkReply &reply, bool timedOut, std::chrono::milliseconds limit);

} // namespace velmora
