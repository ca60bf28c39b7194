/*
 * Puts the API's prefix in front of the paths that tests use and hands them to the backend:
 * replies go in through reply(), and requests come back out by filtering the backend's record.
 */
#include "scriptedapi.h"

#include <QJsonDocument>

namespace velmora::test {

namespace {
const QString kApiPrefix = QStringLiteral("/server/app");
}

void ScriptedApi::reply(const QString &path, const QJsonObject &envelope)
{
    reply(path, ScriptedReply::json(envelope));
}

// The text is not parsed, so a test can also serve malformed JSON.
void ScriptedApi::reply(const QString &path, const QByteArray &json)
{
    reply(path, ScriptedReply::raw(200, json, "application/json"));
}

void ScriptedApi::reply(const QString &path, const ScriptedReply &reply)
{
    backend.setReply(kApiPrefix + path, reply);
}

QList<RecordedRequest> ScriptedApi::requestsTo(const QString &path) const
{
    QList<RecordedRequest> matching;
    const QList<RecordedRequest> all = backend.requests();
    for (const RecordedRequest &request : all) {
        // An exact match on the path alone; a query string is not part of the recorded path.
        if (request.path == kApiPrefix + path)
            matching.append(request);
    }
    return matching;
}

QJsonObject ScriptedApi::lastBody(const QString &path) const
{
    const QList<RecordedRequest> matching = requestsTo(path);
    // A body that is not a JSON object also gives an empty object, so use requestsTo() to tell it
    // from no request.
    return matching.isEmpty() ? QJsonObject() : QJsonDocument::fromJson(matching.last().body).object();
}

QJsonObject ScriptedApi::lastBody() const
{
    const QList<RecordedRequest> all = backend.requests();
    return all.isEmpty() ? QJsonObject() : QJsonDocument::fromJson(all.last().body).object();
}

} // namespace velmora::test
