/*
 * Turns an address into a browser launch and reports each way it can fail. A parse error travels
 * as an exception into the attempt, while a launcher refusal is a plain false, which keeps the two
 * messages apart.
 */
#include "screens/commerce/activitylink.h"

#include "api/attempt.h"
#include "platform/urllauncher.h"
#include "root/approot.h"
#include "ui/messagebar.h"

#include <QUrl>
#include <stdexcept>

namespace velmora::ActivityLink {

namespace {

constexpr double kBarSeconds = 3;

QUrl parse(const QString &address)
{
    const QUrl url(address.trimmed(), QUrl::TolerantMode);
    // An empty or blank address is invalid too, so it ends here and never reaches the launcher.
    if (!url.isValid())
        throw std::invalid_argument(url.errorString().toStdString());
    return url;
}

} // namespace

void open(AppRoot &root, const QString &address)
{
    const Attempt<bool> opened =
        attemptCall([&root, &address] { return root.urlLauncher().openWebAddress(parse(address)); });
    // This test must come first, as the value is read only when the call did not throw.
    if (!opened)
        root.messageBar()->showFailure(UserOperation::OpenActivityLink, opened.failure,
                                       MessageBar::Tone::Danger, kBarSeconds);
    else if (!*opened.value)
        root.messageBar()->showFailure(UserOperation::OpenActivityLink, Failure::of(FailureKind::NotOpened),
                                       MessageBar::Tone::Danger, kBarSeconds);
}

} // namespace velmora::ActivityLink
