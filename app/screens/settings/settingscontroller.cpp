/*
 * Fills the settings page from the application root and answers its actions. The getters that need
 * the root give an empty or false value while there is none, and nothing is cached here, so QML
 * reads them again only when tunnelChanged or an inherited signal fires. Deletion asks for
 * confirmation and then leaves the work to SettingsSequences. The notice overrides supply the
 * texts that the base class shows after its own copy and switch steps.
 */
#include "screens/settings/settingscontroller.h"

#include "account/authprovider.h"
#include "api/apidomainpool.h"
#include "root/approot.h"
#include "screens/settings/settingssequences.h"
#include "screens/settings/settingstexts.h"
#include "tunnel/vpnprovider.h"

namespace velmora {

using Tone = MessageBar::Tone;

SettingsController::SettingsController(QObject *parent)
    : SettingsPageController(parent)
{}

void SettingsController::observe()
{
    // Runs from the base class's rootSet(), so root() is already valid here. One signal refreshes
    // both showsError and errorMessage.
    connect(root()->vpnProvider(), &VPNProvider::changed, this, &SettingsController::tunnelChanged);
}

bool SettingsController::showsError() const
{
    return root() && root()->vpnProvider()->state() == VPNProvider::VPNConnectionState::Error;
}

QString SettingsController::errorMessage() const
{
    return root() ? root()->vpnProvider()->message() : QString();
}

QString SettingsController::currentSource() const
{
    return root() ? QStringLiteral("当前: ") + root()->domainPool().maskedCurrentDomain() : QString();
}

QString SettingsController::versionText() const
{
    return SettingsTexts::versionText(package());
}

QVariantList SettingsController::lossPreventionRows() const
{
    if (!root())
        return {};
    const DeploymentSettings &settings = root()->settings();
    const auto row = [](const QString &label, const QString &value) {
        return QVariantMap{{QStringLiteral("label"), label}, {QStringLiteral("value"), value}};
    };
    // The website row prefers the address held by the account provider; without one it falls back
    // to the support site, and the first two rows then show the same address.
    return {
        row(QStringLiteral("官方网站"), root()->authProvider()->wwwUrl().value_or(settings.supportSiteUrl)),
        row(QStringLiteral("备用网址"), settings.supportSiteUrl),
        row(QStringLiteral("客服邮箱"), settings.supportEmail)};
}

QString SettingsController::shareLink() const
{
    return root() ? root()->settings().downloadPageUrl : QString();
}

void SettingsController::clearError()
{
    root()->vpnProvider()->clearError();
    show({QStringLiteral("错误已清除"), Tone::Success, 4});
}

QCoro::Task<> SettingsController::runDeletion()
{
    // A weak pointer, because the root can be destroyed while the dialog waits for an answer.
    QPointer<AppRoot> owner = root();
    auto asking = owner->dialogs()->ask(DialogSpec{
        .name = QStringLiteral("deleteAccountDialog"),
        .title = QStringLiteral("注销账号"),
        .text = QStringLiteral("确定要注销账号吗？"),
        .buttons = {QStringLiteral("取消"), QStringLiteral("确认注销")},
        .dangerConfirm = true,
        .details = {QStringLiteral("此操作将永久删除您的账号所有信息，包括："), QStringLiteral("• 账号信息"),
                    QStringLiteral("• 订阅记录"), QStringLiteral("• 使用数据")},
        .warning = QStringLiteral("操作不可恢复，请谨慎操作！")});
    const int choice = co_await std::move(asking);
    // The answer is an index into the buttons above: 0 is "取消", 1 is "确认注销". Anything but 1 leaves
    // the account alone.
    if (choice != 1 || !owner)
        co_return;
    // From here on only the local owner is used, not this controller, so the deletion can finish
    // after its page is gone.
    auto deleting = SettingsSequences::deleteAccountToLogin(owner);
    co_await std::move(deleting);
}

SettingsPageController::Notice SettingsController::copiedNotice(const QString &value) const
{
    return {QStringLiteral("已复制: ") + value, Tone::Success, 2};
}

SettingsPageController::Notice SettingsController::shareCopiedNotice() const
{
    return {QStringLiteral("链接已复制到剪贴板"), Tone::Success, 2};
}

std::optional<SettingsPageController::Notice> SettingsController::sourceSwitchedNotice(int position) const
{
    return Notice{SettingsTexts::sourceSwitchedNotice(position), Tone::Success, 2};
}

} // namespace velmora
