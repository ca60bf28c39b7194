#pragma once
// A scripted backend on 127.0.0.1 seen through the API's own paths: replies are scripted and requests
// read below "/server/app", the prefix every API request carries. The rigs build on it.

#include "testbackend.h"

#include <QJsonObject>
#include <QList>
#include <QString>

namespace velmora::test {

struct ScriptedApi
{
    TestBackend backend;

    // Scripts "/server/app" + path: with an envelope, a raw JSON text, or any reply.
    void reply(const QString &path, const QJsonObject &envelope);
    void reply(const QString &path, const QByteArray &json);
    void reply(const QString &path, const ScriptedReply &reply);
    // The requests to "/server/app" + path, in order, and the JSON body of the last one (empty when none).
    QList<RecordedRequest> requestsTo(const QString &path) const;
    QJsonObject lastBody(const QString &path) const;
    // The JSON body of the last request to any path.
    QJsonObject lastBody() const;
};

} // namespace velmora::test
