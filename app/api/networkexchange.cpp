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

QCoro::Task<ExchangeCut> finishWithin(QNetworkReply *reply, ExchangeLimits limits)
{
    // The timer is a child of the reply, so it goes when the reply goes; the slots share the flag
    // instead of pointing into this frame.
    auto cut = std::make_shared<ExchangeCut>(ExchangeCut::None);
    auto *timer = new QTimer(reply);
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer); // a coarse timer may fire 5% early
    QObject::connect(timer, &QTimer::timeout, reply, [reply, cut] {
        *cut = ExchangeCut::TimeLimit;
        reply->abort();
    });
    // The network thread reads ahead of this thread; a read buffer a little past the cap holds it
    // back, so little more than the cap is ever kept. A body is too large once the buffer holds more
    // than the cap, or as soon as the headers announce more.
    reply->setReadBufferSize(limits.bytes + qint64{256} * 1024);
    const auto tooLarge = [reply, cut, cap = limits.bytes] {
        const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
        if (*cut == ExchangeCut::None &&
            (reply->bytesAvailable() > cap || (announced.isValid() && announced.toLongLong() > cap))) {
            *cut = ExchangeCut::SizeLimit;
            reply->abort();
        }
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, tooLarge);
    QObject::connect(reply, &QNetworkReply::readyRead, reply, tooLarge);
    timer->start(limits.time);
    if (!reply->isFinished())
        co_await reply;
    timer->stop();
    co_return *cut;
}

ReplyOutcome classifyReply(const QNetworkReply &reply, ExchangeCut cut)
{
    if (cut == ExchangeCut::TimeLimit)
        return ReplyOutcome::Timeout;
    if (cut == ExchangeCut::SizeLimit)
        return ReplyOutcome::Unexpected;
    const bool hasStatus = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
    switch (reply.error()) {
    // No error or an HTTP error status: the server answered, so the body decides.
    case QNetworkReply::NoError:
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

QString replyErrorText(const QNetworkReply &reply, ExchangeCut cut, ExchangeLimits limits)
{
    if (cut == ExchangeCut::TimeLimit)
        return QStringLiteral("no complete reply within %1 ms").arg(limits.time.count());
    if (cut == ExchangeCut::SizeLimit)
        return QStringLiteral("reply larger than %1 bytes").arg(limits.bytes);
    return reply.errorString();
}

} // namespace velmora
