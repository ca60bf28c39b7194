#pragma once
// What the transport, the host-list refresh and the subscription download share about one HTTP
// exchange: a fresh network access manager per exchange, a whole-exchange time limit and a size cap
// that abort the reply, and the one place where the way a reply ended is classified.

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

// How long an exchange may take, from the request until the whole body is read, and how large its
// body may grow. Replies are read whole, so the cap bounds the memory an outside server can claim.
struct ExchangeLimits
{
    std::chrono::milliseconds time;
    qint64 bytes;
};

// API replies and the host list are small JSON or text documents.
inline constexpr qint64 kApiReplyCap = qint64{1024} * 1024;

// What ended an exchange early: nothing, the time limit or the size cap (the reply was aborted).
enum class ExchangeCut
{
    None,
    TimeLimit,
    SizeLimit,
};

// Waits for the reply to finish within the limits; when one is passed first the reply is aborted.
QCoro::Task<ExchangeCut> finishWithin(QNetworkReply *reply, ExchangeLimits limits);

enum class ReplyOutcome
{
    HttpReply,  // a server answered with a status; its body is to be read, whatever the status
    Network,    // socket level: refused, reset or closed connection, failed host lookup, proxy
    Timeout,    // the whole-exchange limit aborted it
    Unexpected, // anything else: TLS failures, protocol breakdowns, redirect loops, an oversized
                // body, cancellation
};

// How a finished reply ended.
ReplyOutcome classifyReply(const QNetworkReply &reply, ExchangeCut cut);

// The error text of a failed exchange, fit for a diagnostic line.
QString replyErrorText(const QNetworkReply &reply, ExchangeCut cut, ExchangeLimits limits);

} // namespace velmora
