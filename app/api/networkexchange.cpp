#include "api/networkexchange.h"

#include <QCoroNetworkReply>
#include <QNetworkProxy>
#include <QTimer>

namespace velmora {

void DeleteLater::operator()(QObject *object) const
{
    if (object)
        object->deleteLater();
}

NetworkManagerPtr makeNetworkManager()
{
    NetworkManagerPtr manager(new QNetworkAccessManager);
    // Direct, never through the system proxy: while connected that proxy is this client's own core,
    // and backend traffic must neither loop through the tunnel nor hide a dead domain behind the
    // proxy's replies.
    manager->setProxy(QNetworkProxy::NoProxy);
    return manager;
}

QCoro::Task<bool> finishWithin(QNetworkReply *reply, std::chrono::milliseconds limit)
{
    // The timer is a child of the reply, so it goes when the reply goes; its slot shares the flag
    // instead of pointing into this frame.
    auto timedOut = std::make_shared<bool>(false);
    auto *timer = new QTimer(reply);
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, reply, [reply, timedOut] {
        *timedOut = true;
        reply->abort();
    });
    timer->start(limit);
    co_await reply;
    timer->stop();
    co_return *timedOut;
}

ReplyOutcome classifyReply(const QNetworkReply &reply, bool timedOut)
{
    if (timedOut)
        return ReplyOutcome::Timeout;
    const bool hasStatus = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
    switch (reply.error()) {
    case QNetworkReply::NoError:
        return hasStatus ? ReplyOutcome::HttpReply : ReplyOutcome::Unexpected;
    // HTTP error statuses: the server answered, so the body decides.
    case QNetworkReply::ContentAccessDenied:
    case QNetworkReply::ContentOperationNotPermittedError:
    case QNetworkReply::ContentNotFoundError:
    case QNetworkReply::AuthenticationRequiredError:
    case QNetworkReply::ContentReSendError:
    case QNetworkReply::ContentConflictError:
    case QNetworkReply::ContentGoneError:
    case QNetworkReply::UnknownContentError:
    case QNetworkReply::ProtocolInvalidOperationError:
    case QNetworkReply::InternalServerError:
    case QNetworkReply::OperationNotImplementedError:
    case QNetworkReply::ServiceUnavailableError:
    case QNetworkReply::UnknownServerError:
        return hasStatus ? ReplyOutcome::HttpReply : ReplyOutcome::Unexpected;
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TimeoutError: // the socket's own connect time-out, not our limit
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
        return ReplyOutcome::Network;
    default:
        return ReplyOutcome::Unexpected;
    }
}

QString replyErrorText(const QNetworkReply &reply, bool timedOut, std::chrono::milliseconds limit)
{
    if (timedOut)
        return QStringLiteral("no complete reply within %1 ms").arg(limit.count());
    return reply.errorString();
}

} // namespace velmora
