#pragma once
// The home screen's version check: sends the build number, and when the backend offers an update while
// the screen is still shown, presents the offer. Every failure is silent; a raised error is only logged.

#include "api/apiclient.h" // callers hand in a QPointer to it
#include "commerce/updateoffer.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>

namespace velmora {

namespace UpdateChecker {

using Present = std::function<void(const UpdateOffer &)>;

// One check of `buildNumber` through `api` for `screen`: nothing is presented once `screen` is gone.
// Never raises.
QCoro::Task<> checkForUpdate(QPointer<ApiClient> api, std::optional<QString> buildNumber,
                             QPointer<QObject> screen, Present present);

} // namespace UpdateChecker

} // namespace velmora
