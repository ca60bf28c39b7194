#pragma once
// What the plan screen tests share: the offline root with the account's user information loaded, and
// the plan and payment-method lists the tests serve.

#include "rootrig.h"

#include <QByteArray>
#include <QString>

namespace velmora::test {

// Six plans (a subscription, every gift kind, a price as text, one without type or gift) and five
// platforms (ids as numbers and text, an empty key between two, a key with a leading blank, one
// without any key).
extern const QByteArray kPlans;
extern const QByteArray kPayMethods;

struct PlansRig : RootRig
{
    // A signed-in account of `identity` ("tourists", "member", …) with user ID 5001 and `email` (none
    // when empty), already loaded into the account holder; the lists answer kPlans and kPayMethods.
    explicit PlansRig(const QString &identity = QStringLiteral("tourists"), const QString &email = {});

    // Both lists as successful envelopes holding these arrays.
    void serveLists(const QByteArray &plans, const QByteArray &methods);
};

} // namespace velmora::test
