/*
 * Carries out what both settings pages do alike, with texts and notices coming from the virtual
 * methods of the page in use. Once the root is set, account changes are forwarded as
 * accountChanged and observe() lets the page connect to more. The page's own dialog is tracked by
 * its kind and a serial number, which a source switch compares after its wait to learn whether it
 * still belongs to the dialog on screen. Sign-out goes through the root's dialog service and
 * SettingsSequences instead.
 */
#include "screens/settings/settingspagecontroller.h"

#include "account/authprovider.h"
#include "api/apidomainpool.h"
#include "core/startupoptions.h"
#include "root/approot.h"
#include "screens/settings/settingssequences.h"
#include "screens/settings/settingstexts.h"
#include "screens/web/webpage.h"

#include <QClipboard>
#include <QGuiApplication>

namespace velmora {

SettingsPageController::SettingsPageController(QObject *parent)
    : ScreenController(parent)
{}

SettingsPageController::~SettingsPageController() = default;

void SettingsPageController::rootSet()
{
    // Connected before observe(), and passed on signal to signal, so QML reads the account
    // properties again whenever the provider reports a change.
    connect(root()->authProvider(), &AuthProvider::changed, this, &SettingsPageController::accountChanged);
    observe();
}

// Emits nothing, and the version properties of the pages are CONSTANT, so call it before QML reads
// them.
void SettingsPageController::setPackageInfo(PackageInfo package)
{
    m_package = std::move(package);
}

QVariantList SettingsPageController::sources() const
{
    QVariantList rows;
    if (!root())
        return rows;
    const ApiDomainPool &pool = root()->domainPool();
    // Positions count from 0 and the number shown from 1: position 1 is listed as number 2. The
    // position, not the number, is what chooseSource() expects.
    for (int position = 0; position < pool.domainCount(); ++position)
        rows.append(
            QVariantMap{{QStringLiteral("number"), position + 1},
                        {QStringLiteral("label"), ApiDomainPool::maskedDomain(pool.domainAt(position))},
                        {QStringLiteral("current"), position == pool.currentIndex()}});
    return rows;
}

QString SettingsPageController::accountName() const
{
    if (!root())
        return {};
    const AuthProvider &auth = *root()->authProvider();
    return SettingsTexts::accountName(auth.userEmail(), auth.userId(), QStringLiteral("未登录"));
}

bool SettingsPageController::autostart() const
{
    return root() && root()->startupOptions().autostart();
}

bool SettingsPageController::autoConnect() const
{
    return root() && root()->startupOptions().autoConnect();
}

void SettingsPageController::setAutostart(bool on)
{
    // The comparison comes first, so asking for the state already in force writes nothing and
    // shows no notice.
    if (on != autostart() && !root()->startupOptions().setAutostart(on))
        show({on ? QStringLiteral("开机启动设置失败") : QStringLiteral("开机启动取消失败"),
              MessageBar::Tone::Danger, 3});
    emit startupOptionsChanged(); // also when refused: the switch shows the state kept
}

void SettingsPageController::setAutoConnect(bool on)
{
    root()->startupOptions().setAutoConnect(on);
    emit startupOptionsChanged();
}

void SettingsPageController::copy(const QString &value)
{
    QGuiApplication::clipboard()->setText(value);
    show(copiedNotice(value));
}

void SettingsPageController::copyShareLink()
{
    QGuiApplication::clipboard()->setText(shareLink());
    // Closed before the notice is shown; closing also ends the claim of a source switch still
    // waiting on its dialog.
    setDialog(Dialog::None);
    show(shareCopiedNotice());
}

void SettingsPageController::openCustomerService()
{
    SettingsSequences::openCustomerService(*root(), m_package);
}

void SettingsPageController::openTerms()
{
    // The page name is appended directly, so supportSiteUrl has to end with a slash.
    navigator()->push(Navigator::Screen::WebPageScreen,
                      WebPage::arguments(root()->settings().supportSiteUrl + QLatin1String("terms.html"),
                                         QStringLiteral("服务条款")));
}

void SettingsPageController::openPrivacyPolicy()
{
    navigator()->push(
        Navigator::Screen::WebPageScreen,
        WebPage::arguments(root()->settings().supportSiteUrl + QLatin1String("privacy-policy.html"),
                           QStringLiteral("隐私协议")));
}

QCoro::Task<> SettingsPageController::runSourceSwitch(int position)
{
    // Everything needed after the wait is taken now: the controller, the root and the dialog may
    // each be gone by then.
    const Shown self = stillShown();
    QPointer<AppRoot> root = this->root();
    const int serial = m_dialogSerial;
    auto switching = root->domainPool().switchSource(position);
    co_await std::move(switching);
    // The order matters: dialogStillShown() reads members, so self is tested before it. If the
    // dialog was opened as serial 1, closed and opened again as serial 2, the first switch stops
    // here.
    if (!self || !root || !dialogStillShown(Dialog::Source, serial))
        co_return;
    // The subscription follows the new domain before sourcesChanged makes the page read the
    // sources again.
    root->authProvider()->retargetSubscription(root->domainPool().currentDomain());
    emit sourcesChanged();
    if (const std::optional<Notice> notice = sourceSwitchedNotice(position))
        show(*notice);
}

QCoro::Task<> SettingsPageController::runSignOut()
{
    QPointer<AppRoot> root = this->root();
    auto asking = root->dialogs()->ask(DialogSpec{
        .name = QStringLiteral("signOutDialog"),
        .title = QStringLiteral("退出登录"),
        .text = QStringLiteral("确定要退出登录吗？"),
        .buttons = {QStringLiteral("取消"), QStringLiteral("退出")},
        .dangerConfirm = true,
    });
    const int choice = co_await std::move(asking);
    // Index 1 is "退出". After the answer only the local root is used, so signing out doesn't depend
    // on this page surviving.
    if (choice != 1 || !root)
        co_return;
    auto leaving = SettingsSequences::signOutToLogin(root);
    co_await std::move(leaving);
}

void SettingsPageController::show(const Notice &notice)
{
    if (root())
        bar()->show(notice.text, notice.tone, notice.seconds);
}

void SettingsPageController::setDialog(Dialog dialog)
{
    // Opening the dialog that is already open keeps its serial, so a switch in progress stays
    // valid. Closing keeps the serial too: None, Source, None, Source counts 1 and then 2.
    if (dialog == m_dialog)
        return;
    m_dialog = dialog;
    if (dialog != Dialog::None)
        ++m_dialogSerial;
    emit dialogChanged();
}

} // namespace velmora
