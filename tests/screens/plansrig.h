#pragma once
// What the plan screen tests share: a fresh application root against a scripted backend on 127.0.0.1
// with the account's user information loaded, a launcher that records the addresses the browser would
// have been given, and the plan and payment-method lists the tests serve.

#include "memoryprotectedstore.h"
#include "platform/urllauncher.h"
#include "root/approot.h"
#include "testbackend.h"

#include <QJsonObject>
#include <QTemporaryDir>
#include <QUrl>
#include <memory>

namespace velmora::test {

// The system's launcher with its last step replaced: records what would have been handed over, and
// can play a system that refuses.
class RecordingLauncher final : public UrlLauncher
{
public:
    QList<QUrl> opened;
    bool refuses = false;

protected:
    bool open(const QUrl &url) override
    {
        if (refuses)
            return false;
        opened.append(url);
        return true;
    }
};

// Six plans (a subscription, every gift kind, a price as text, one without type or gift) and five
// platforms (ids as numbers and text, an empty key between two, a key with a leading blank, one
// without any key).
extern const QByteArray Plans;
extern const QByteArray PayMethods;

struct PlansRig
{
    QTemporaryDir dir;
    TestBackend backend;
    std::shared_ptr<RecordingLauncher> launcher = std::make_shared<RecordingLauncher>();
    std::unique_ptr<AppRoot> root;

    // A signed-in account of `identity` ("tourists", "member", …) with user ID 5001 and `email` (none
    // when empty), already loaded into the account holder; the lists answer Plans and PayMethods.
    explicit PlansRig(const QString &identity = QStringLiteral("tourists"), const QString &email = {});

    // Scripts "/server/app" + path with a raw JSON envelope.
    void reply(const QString &path, const QByteArray &envelope);
    void reply(const QString &path, const ScriptedReply &reply);
    // Both lists as successful envelopes holding these arrays.
    void serveLists(const QByteArray &plans, const QByteArray &methods);
    QList<RecordedRequest> requestsTo(const QString &path) const;
    QJsonObject lastBody(const QString &path) const;
};

} // namespace velmora::test
