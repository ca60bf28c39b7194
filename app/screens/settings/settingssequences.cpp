/*
 * Runs the account steps that end on the sign-in page, as coroutines that hold the root weakly and
 * test it again after each wait before using it. They use no page controller, so they go on when
 * the page that started them is gone. The provider's step comes first, then the tunnel reset, and
 * only then does navigation replace the pages. A deletion that is refused stops before the reset.
 */
#include "screens/settings/settingssequences.h"

#include "account/authprovider.h"
#include "api/attempt.h"
#include "root/approot.h"
#include "screens/web/webpage.h"
#include "tunnel/vpnprovider.h"

namespace velmora::SettingsSequences {

namespace {

using Tone = MessageBar::Tone;

// Dereferences the root before its first wait, so the caller must pass a live one; both callers
// test theirs just before.
QCoro::Task<> resetToLogin(QPointer<AppRoot> root)
{
    auto reset = root->vpnProvider()->reset();
    co_await std::move(reset);
    if (root)
        root->navigator()->resetTo(Navigator::Screen::LoginScreen);
}

bool progressShown(AppRoot &root)
{
    // The name is compared too, so that another dialog which has taken its place is not mistaken
    // for the progress dialog and closed.
    return root.dialogs()->busy() && root.dialogs()->name() == kDeletionProgressDialog;
}

} // namespace

QCoro::Task<> signOutToLogin(QPointer<AppRoot> root)
{
    auto logout = root->authProvider()->logout();
    co_await std::move(logout);
    if (!root)
        co_return;
    auto landing = resetToLogin(root);
    co_await std::move(landing);
}

QCoro::Task<> deleteAccountToLogin(QPointer<AppRoot> root)
{
    root->dialogs()->showProgress(kDeletionProgressDialog, QStringLiteral("正在注销账号..."));
    // attempt() turns a raised error into a result without a value, which keeps it apart from a
    // reply that arrived but refused the deletion.
    auto disable = attempt(root->authProvider()->disableAccount());
    const Attempt<ApiResponse<QJsonValue>> result = co_await std::move(disable);
    if (!root)
        co_return;
    // Remembered before closing, because the question could not be answered afterwards and the
    // error branch below still needs it.
    const bool progress = progressShown(*root);
    if (progress)
        root->dialogs()->closeProgress();
    if (!result) {
        // A raised error is reported only while its progress dialog was still up.
        if (progress)
            root->messageBar()->showFailure(UserOperation::DeleteAccount, result.failure, Tone::Danger, 3);
        co_return;
    }
    // A refusal is reported whether or not the progress dialog was still up, unlike a raised
    // error.
    if (!result.value->success) {
        root->messageBar()->showFailure(UserOperation::DeleteAccount, Failure::refused(result.value->message),
                                        Tone::Danger, 3);
        co_return;
    }
    auto reset = root->vpnProvider()->reset();
    co_await std::move(reset);
    if (!root)
        co_return;
    root->messageBar()->show(QStringLiteral("账号已成功注销"), Tone::Success, 3);
    root->navigator()->resetTo(Navigator::Screen::LoginScreen);
}

QCoro::Task<> deleteAccountQuietly(QPointer<AppRoot> root)
{
    auto disable = root->authProvider()->disableAccount();
    const ApiResponse<QJsonValue> result = co_await std::move(disable);
    if (!root || !result.success)
        co_return;
    auto landing = resetToLogin(root);
    co_await std::move(landing);
}

void openCustomerService(AppRoot &root, const PackageInfo &package)
{
    root.navigator()->push(Navigator::Screen::WebPageScreen,
                           WebPage::customerService(package, root.authProvider()->savedAccount()));
}

} // namespace velmora::SettingsSequences
