#pragma once
// What the transport tests share: a pool over given domains with a client on it, and a way to run a
// request to its end and see either its result or the error it raised, as one text.

#include "api/apiclient.h"
#include "api/apidomainpool.h"
#include "core/preferences.h"

#include <QCoroTask>
#include <QTemporaryDir>

namespace velmora::test {

inline const QString kIndexKey = QStringLiteral("api_domain_index");
inline const QString kPath = QStringLiteral("/probe");
inline const QString kServerPath = QStringLiteral("/server/app/probe");
inline const QString kToken = QStringLiteral("tok-SECRET-4711");

// A pool over the given domains (through the cache, as at start-up) and a client on it.
struct Rig
{
    QTemporaryDir dir;
    Preferences prefs{dir.filePath(QStringLiteral("preferences.json"))};
    ApiDomainPool pool{prefs, QStringLiteral("http://127.0.0.1:9")};
    ApiClient client{pool};

    explicit Rig(const QStringList &domains, std::optional<int> savedIndex = std::nullopt)
    {
        prefs.setTextList(QStringLiteral("api_domains_cache"), domains);
        if (savedIndex)
            prefs.setInt(kIndexKey, *savedIndex);
        pool.restoreDomains();
    }
    std::optional<qint64> savedIndex() const { return prefs.getInt(kIndexKey); }
};

inline QString kindOf(const ApiException &error)
{
    if (dynamic_cast<const NetworkException *>(&error))
        return QStringLiteral("NetworkException");
    if (dynamic_cast<const RequestTimeoutException *>(&error))
        return QStringLiteral("RequestTimeoutException");
    if (dynamic_cast<const UnauthorizedException *>(&error))
        return QStringLiteral("UnauthorizedException");
    if (dynamic_cast<const ServerException *>(&error))
        return QStringLiteral("ServerException");
    if (dynamic_cast<const ResponseParseException *>(&error))
        return QStringLiteral("ResponseParseException");
    return QStringLiteral("ApiException");
}

// A finished request: the result's text form, or "<exception type>: <its text form>".
template<typename T> struct Outcome
{
    std::optional<ApiResponse<T>> response;
    QString error;
    QString text() const { return response ? response->toString() : error; }
};

template<typename T> QCoro::Task<Outcome<T>> capture(QCoro::Task<ApiResponse<T>> task)
{
    Outcome<T> outcome;
    try {
        outcome.response = co_await std::move(task);
    } catch (const ApiException &error) {
        outcome.error = kindOf(error) + QStringLiteral(": ") + error.toString();
    } catch (const std::exception &error) {
        outcome.error = QStringLiteral("foreign exception: ") + QString::fromUtf8(error.what());
    }
    co_return outcome;
}

template<typename T> Outcome<T> run(QCoro::Task<ApiResponse<T>> task)
{
    return QCoro::waitFor(capture(std::move(task)));
}

} // namespace velmora::test
