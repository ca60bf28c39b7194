/*
 * Supplies the main form's panel with its badge, version line, rows, link and notices, computed
 * from the account provider, the deployment settings and SettingsTexts. The values are worked out
 * on each read, and the inherited accountChanged signal tells QML when to read the account ones
 * again. The copy and share steps run in the base class and call back here for their notices.
 * Deletion asks first, then hands over to the quiet sequence.
 */
#include "screens/settings/settingspanelcontroller.h"

#include "account/authprovider.h"
#include "root/approot.h"
#include "screens/settings/settingssequences.h"
#include "screens/settings/settingstexts.h"

namespace velmora {

SettingsPanelController::SettingsPanelController(QObject *parent)
    : SettingsPageController(parent)
{}

bool SettingsPanelController::isMember() const
{
    return root() && SettingsTexts::isMember(root()->authProvider()->userIdentity());
}

QString SettingsPanelController::badge() const
{
    // Without a root the identity is nullopt, which gives the same badge as a user who is not a
    // member.
    return SettingsTexts::memberBadge(root() ? root()->authProvider()->userIdentity() : std::nullopt);
}

QString SettingsPanelController::versionLine() const
{
    return SettingsTexts::panelVersionLine(package());
}

QVariantList SettingsPanelController::lossPreventionRows() const
{
    if (!root())
        return {};
    const DeploymentSettings &settings = root()->settings();
    const AuthProvider &auth = *root()->authProvider();
    const auto row = [](const QString &label, const QString &value) {
        return QVariantMap{{QStringLiteral("label"), label}, {QStringLiteral("value"), value}};
    };
    // The user ID row shows the e-mail when there is one. The website row falls back to
    // mainSiteUrl here, not to the support site.
    return {row(QStringLiteral("用户ID"),
                SettingsTexts::accountName(auth.userEmail(), auth.userId(), QStringLiteral("未知"))),
            row(QStringLiteral("官方网站"), auth.wwwUrl().value_or(settings.mainSiteUrl)),
            row(QStringLiteral("客服邮箱"), settings.supportEmail),
            row(QStringLiteral("Telegram"), settings.supportTelegramUrl)};
}

QString SettingsPanelController::shareLink() const
{
    if (!root())
        return {};
    // Only a missing invite falls back to the download page; an invite that is present but empty
    // would be returned as it is.
    return root()->authProvider()->invite().value_or(root()->settings().downloadPageUrl);
}

QCoro::Task<> SettingsPanelController::runDeletion()
{
    QPointer<AppRoot> owner = root();
    auto asking = owner->dialogs()->ask(DialogSpec{
        .name = QStringLiteral("deleteAccountDialog"),
        .title = QStringLiteral("注销账号"),
        .text = QStringLiteral("此操作将永久删除您的所有数据，不可恢复！"),
        .buttons = {QStringLiteral("取消"), QStringLiteral("确认注销")},
        .dangerConfirm = true,
    });
    const int choice = co_await std::move(asking);
    // Index 1 is "确认注销". The owner is tested as well, since the root may have gone while the
    // question was open.
    if (choice != 1 || !owner)
        co_return;
    // Works on the root alone, so the panel may disappear before the deletion ends.
    auto deleting = SettingsSequences::deleteAccountQuietly(owner);
    co_await std::move(deleting);
}

SettingsPageController::Notice SettingsPanelController::copiedNotice(const QString &value) const
{
    return {QStringLiteral("已复制: ") + value, MessageBar::Tone::Default, 4};
}

SettingsPageController::Notice SettingsPanelController::shareCopiedNotice() const
{
    return {QStringLiteral("邀请链接已复制"), MessageBar::Tone::Default, 4};
}

} // namespace velmora
