#pragma once
// What the settings page tests share: the offline root signed in, two API domains (the backend as 127.0.0.1
// and as localhost) with a saved subscription URL on the first, and the user information the test gives
// loaded into the account holder.

#include "rootrig.h"

namespace velmora::test {

struct SettingsRig : RootRig
{
    // `user` is the "data" of the user-information reply.
    explicit SettingsRig(const QJsonObject &user = {
                             {"userId", "5001"}, {"email", "ada@example.com"}, {"expiredAt", "4102444800"}});

    // Answers the user information with `user` and loads it.
    void loadUser(const QJsonObject &user);
    // The second domain: the same backend under another host name.
    QString otherDomain() const { return otherDomainOf(backend.baseUrl()); }
    QString subscriptionUrl() const;

private:
    static QString otherDomainOf(const QString &baseUrl);
};

} // namespace velmora::test
