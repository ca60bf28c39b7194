#pragma once
// What the settings page tests share: a fresh root signed in against a scripted backend on 127.0.0.1,
// two API domains (the backend as 127.0.0.1 and as localhost) with a saved subscription URL on the
// first, and the user information the test gives loaded into the account holder.

#include "root/approot.h"
#include "testbackend.h"

#include <QJsonObject>
#include <QTemporaryDir>
#include <memory>

namespace velmora::test {

struct SettingsRig
{
    QTemporaryDir dir;
    TestBackend backend;
    std::unique_ptr<AppRoot> root;

    // `user` is the "data" of the user-information reply.
    explicit SettingsRig(const QJsonObject &user = {
                             {"userId", "5001"}, {"email", "ada@example.com"}, {"expiredAt", "4102444800"}});

    // Answers the user information with `user` and loads it.
    void loadUser(const QJsonObject &user);
    // Scripts "/server/app" + path with a JSON envelope.
    void reply(const QString &path, const QJsonObject &envelope);
    int requestsTo(const QString &path) const;
    // The second domain: the same backend under another host name.
    QString otherDomain() const;
    QString subscriptionUrl() const;
};

} // namespace velmora::test
