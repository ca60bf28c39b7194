// The two settings pages' logic on a real root against a backend on 127.0.0.1: account texts, the
// customer-service parameters, the source switch, copying, the error section, sign-out and deletion
// (dialogs answered through the dialog service).
#include "account/authprovider.h"
#include "api/apidomainpool.h"
#include "core/preferences.h"
#include "logcapture.h"
#include "screens/settings/settingscontroller.h"
#include "screens/settings/settingspanelcontroller.h"
#include "screens/web/webpage.h"
#include "settingsrig.h"
#include "tunnel/vpnprovider.h"

#include <QClipboard>
#include <QCoroTask>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QtTest>

using namespace velmora;
using Screen = Navigator::Screen;
using Tone = MessageBar::Tone;
using State = VPNProvider::VPNConnectionState;

// Most tests here run once for the settings page and once for the settings panel, because the two
// share a base controller but differ in texts, notices and fallbacks. page() builds either
// controller on the rig's root and puts the matching screen on the navigator. A test then calls
// the controller, answers a dialog where one opens, and reads the result from the message bar, the
// navigator, the providers or the recorded requests. The root is shared by all the controllers of
// one test and rebuilt for the next. Declaring the metatype lets a Tone be a column in the test
// data.
Q_DECLARE_METATYPE(Tone)

class TestSettingsController : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::SettingsRig> m_rig;

    // These shortcuts reach through m_rig, so they are valid only between init() and the end of
    // cleanup().
    AppRoot &root() { return *m_rig->root; }
    MessageBar &bar() { return *root().messageBar(); }
    DialogService &dialogs() { return *root().dialogs(); }

    // A page controller of either page, on the rig's root, as if the page had been pushed.
    std::unique_ptr<SettingsPageController> page(bool panel)
    {
        // The caller owns the controller; no shell or drawn page is involved. Each call also
        // resets the navigator to the home screen plus one page, so a second call replaces the
        // first one's screen while its controller lives on. Tests rely on the resulting depth of
        // two.
        std::unique_ptr<SettingsPageController> controller;
        if (panel)
            controller = std::make_unique<SettingsPanelController>();
        else
            controller = std::make_unique<SettingsController>();
        controller->setRoot(&root());
        // Version and build number appear together as "1.1.0 (110)" in the customer-service
        // parameters.
        controller->setPackageInfo({QStringLiteral("1.1.0"), QStringLiteral("110")});
        root().navigator()->resetTo(Screen::AccelerateHomeScreen);
        root().navigator()->push(panel ? Screen::SettingsPanelScreen : Screen::SettingsScreen);
        return controller;
    }

    // Reports the error over the provider's platform channel, so the state changes along the
    // provider's own path and is not set directly. A failed check marks the test as failed but
    // returns only from this helper; the calling test runs on.
    void putTunnelInError(const QString &message)
    {
        QVERIFY(root().vpnProvider()->platformChannel().send(QStringLiteral("onError"),
                                                             {{QStringLiteral("message"), message}}));
        QCOMPARE(root().vpnProvider()->state(), State::Error);
    }

    // Runs `task` after answering its confirmation with `choice`.
    void answer(QCoro::Task<> task, int choice)
    {
        // A QCoro task starts running when it is created, so by now it is on its way to its
        // dialog. The dialog has to be answered before waitFor(), which would otherwise wait for
        // an answer that nobody gives. In these tests choice 0 cancels and 1 confirms; a negative
        // choice closes the dialog without picking a button.
        QTRY_VERIFY(dialogs().isOpen());
        if (choice < 0)
            dialogs().dismiss();
        else
            dialogs().choose(choice);
        QCoro::waitFor(std::move(task));
    }

    // Returns the value of the first row with this label. The marker for a missing row differs
    // from an empty value, which one of the account rows below expects as a correct result.
    static QString row(const QVariantList &rows, const QString &label)
    {
        for (const QVariant &one : rows) {
            if (one.toMap().value(QStringLiteral("label")) == label)
                return one.toMap().value(QStringLiteral("value")).toString();
        }
        return QStringLiteral("<no row>");
    }

private slots:
    void init() { m_rig = std::make_unique<test::SettingsRig>(); }
    void cleanup()
    {
        // The rig owns the root and its tunnel provider, so operations still under way are allowed
        // to finish before both are destroyed.
        QTRY_VERIFY(!root().vpnProvider()->hasPendingCoreOperations());
        m_rig.reset();
    }

    // The columns are split where the pages differ: the panel has its own fallbacks for the user
    // ID, the official address and the share link.
    void accountTexts_data()
    {
        QTest::addColumn<QJsonObject>("user");
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("panelUserId");
        QTest::addColumn<QString>("official");
        QTest::addColumn<QString>("panelOfficial");
        QTest::addColumn<QString>("panelShare");
        QTest::addColumn<QString>("badge");
        // With everything present both pages agree on the official address, and only the panel
        // uses the invite link for sharing.
        QTest::newRow("everything") << QJsonObject{{"userId", "5001"},
                                                   {"email", "ada@example.com"},
                                                   {"wwwUrl", "https://home.example/"},
                                                   {"invite", "https://i.example/r/77"},
                                                   {"userIdentity", "member"}}
                                    << "ada@example.com"
                                    << "ada@example.com"
                                    << "https://home.example/"
                                    << "https://home.example/"
                                    << "https://i.example/r/77"
                                    << "会员用户";
        // An empty e-mail falls back to the user ID on both pages. The user has no wwwUrl at all,
        // so the settings page shows the support address and the panel the www address.
        QTest::newRow("empty e-mail, user ID 1234")
            << QJsonObject{{"userId", "1234"}, {"email", ""}, {"userIdentity", "tourists"}} << "1234"
            << "1234"
            << "https://support.example/"
            << "https://www.example/"
            << "https://www.example/download"
            << "游客";
        // With no user, the account name reads 未登录 on both pages, while the panel's user ID row
        // reads 未知.
        QTest::newRow("nobody") << QJsonObject{} << "未登录"
                                << "未知"
                                << "https://support.example/"
                                << "https://www.example/"
                                << "https://www.example/download"
                                << "游客";
        // An address that is present but empty is kept as it is; only an absent one, as in the two
        // rows above, gets the fallback.
        QTest::newRow("empty official address is shown empty")
            << QJsonObject{{"userId", "5001"}, {"wwwUrl", ""}} << "5001"
            << "5001"
            << ""
            << ""
            << "https://www.example/download"
            << "游客";
    }

    void accountTexts()
    {
        QFETCH(QJsonObject, user);
        // The user is loaded before either page is made, so both read the same account.
        m_rig->loadUser(user);
        auto screen = page(false);
        auto panel = page(true);
        QFETCH(QString, account);
        QCOMPARE(screen->accountName(), account);
        QCOMPARE(panel->accountName(), account);
        QFETCH(QString, official);
        const QVariantList screenRows = screen->lossPreventionRows();
        QCOMPARE(screenRows.size(), 3);
        QCOMPARE(row(screenRows, QStringLiteral("官方网站")), official);
        QCOMPARE(row(screenRows, QStringLiteral("备用网址")), QStringLiteral("https://support.example/"));
        QCOMPARE(row(screenRows, QStringLiteral("客服邮箱")), QStringLiteral("help@example.com"));
        // The settings page shares the same download link in every row, even when the user has an
        // invite link.
        QCOMPARE(screen->shareLink(), QStringLiteral("https://www.example/download"));

        QFETCH(QString, panelUserId);
        QFETCH(QString, panelOfficial);
        const QVariantList panelRows = panel->lossPreventionRows();
        QCOMPARE(panelRows.size(), 4);
        QCOMPARE(row(panelRows, QStringLiteral("用户ID")), panelUserId);
        QCOMPARE(row(panelRows, QStringLiteral("官方网站")), panelOfficial);
        QCOMPARE(row(panelRows, QStringLiteral("客服邮箱")), QStringLiteral("help@example.com"));
        QCOMPARE(row(panelRows, QStringLiteral("Telegram")), QStringLiteral("https://t.me/example_help"));
        QFETCH(QString, panelShare);
        QCOMPARE(panel->shareLink(), panelShare);
        QFETCH(QString, badge);
        // page(true) always creates the panel type, which makes this cast valid. The badge is
        // asked of the panel only.
        QCOMPARE(static_cast<SettingsPanelController *>(panel.get())->badge(), badge);
    }

    void customerServiceParameters_data()
    {
        QTest::addColumn<QString>("saved");
        QTest::addColumn<QStringList>("expected");
        // Without a saved account the app_account entry is left out altogether, not sent with an
        // empty value.
        QTest::newRow("no saved account")
            << QString() << QStringList{"app_version=1.1.0 (110)", "platform=windows"};
        QTest::newRow("saved account")
            << QStringLiteral("ada@example.com")
            << QStringList{"app_account=ada@example.com", "app_version=1.1.0 (110)", "platform=windows"};
    }

    void customerServiceParameters()
    {
        QFETCH(QString, saved);
        // The saved sign-in name is what feeds app_account, so it is stored before the pages are
        // asked to open the service.
        QCoro::waitFor(root().authProvider()->rememberCredentials(saved, QStringLiteral("pw")));
        for (const bool panel : {false, true}) {
            auto controller = page(panel);
            // The spy is created after page(), whose own navigation would otherwise be counted as
            // well.
            QSignalSpy pushes(root().navigator(), &Navigator::requested);
            controller->openCustomerService();
            QCOMPARE(pushes.size(), 1);
            // In the navigator's signal, argument 1 is the screen and argument 2 the map of page
            // arguments.
            QCOMPARE(pushes.first().at(1).value<Screen>(), Screen::WebPageScreen);
            const QVariantMap arguments = pushes.first().at(2).toMap();
            QCOMPARE(arguments.value(QStringLiteral("address")).toString(), WebPage::customerServiceAsset());
            QCOMPARE(arguments.value(QStringLiteral("title")).toString(), QStringLiteral("在线客服"));
            QVERIFY(arguments.value(QStringLiteral("localAsset")).toBool());
            QStringList parameters;
            // The pairs are joined as name=value and compared as a list, so their order matters as
            // much as their content.
            for (const auto &[name, value] :
                 WebPage::parametersFrom(arguments.value(QStringLiteral("parameters"))))
                parameters.append(name + QLatin1Char('=') + value);
            QFETCH(QStringList, expected);
            QCOMPARE(parameters, expected);
        }
    }

    void legalPagesOpenUnderTheSupportSite()
    {
        auto panel = page(true);
        QSignalSpy pushes(root().navigator(), &Navigator::requested);
        // The legal pages are web addresses under the support site, in contrast to customer
        // service, which opens a local asset.
        panel->openTerms();
        panel->openPrivacyPolicy();
        QCOMPARE(pushes.size(), 2);
        QCOMPARE(pushes.at(0).at(2).toMap().value(QStringLiteral("address")).toString(),
                 QStringLiteral("https://support.example/terms.html"));
        QCOMPARE(pushes.at(1).at(2).toMap().value(QStringLiteral("address")).toString(),
                 QStringLiteral("https://support.example/privacy-policy.html"));
        QCOMPARE(pushes.at(1).at(2).toMap().value(QStringLiteral("title")).toString(),
                 QStringLiteral("隐私协议"));
        // A missing localAsset entry also reads as false, so the page may leave the argument out.
        QVERIFY(!pushes.at(1).at(2).toMap().value(QStringLiteral("localAsset")).toBool());
    }

    void sourceSwitch_data()
    {
        QTest::addColumn<bool>("panel");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("notice");
        // The position counts from 0 and the notice from 1: position 1 gives 源2. An empty notice
        // means that no bar is expected.
        QTest::newRow("settings page, another source") << false << 1 << QStringLiteral("已切换到: 源2");
        QTest::newRow("settings page, the current source") << false << 0 << QStringLiteral("已切换到: 源1");
        QTest::newRow("panel, another source") << true << 1 << QString();
        QTest::newRow("panel, the current source") << true << 0 << QString();
    }

    void sourceSwitch()
    {
        QFETCH(bool, panel);
        QFETCH(int, position);
        auto controller = page(panel);
        // The source dialog is opened first because the test also checks that it stays open after
        // a choice.
        controller->openSources();
        QCOMPARE(controller->sources().size(), 2);
        QVERIFY(controller->sources().at(0).toMap().value(QStringLiteral("current")).toBool());
        // Taken before the switch, so the path can be compared afterwards: only the host may
        // change.
        const QString before = m_rig->subscriptionUrl();
        QSignalSpy redraws(controller.get(), &SettingsPageController::sourcesChanged);

        QCoro::waitFor(controller->runSourceSwitch(position));

        QCOMPARE(root().domainPool().currentIndex(), position);
        // The list is redrawn exactly once, even when the tapped source is already the current
        // one.
        QCOMPARE(redraws.size(), 1);
        QCOMPARE(controller->dialog(), SettingsPageController::Dialog::Source);
        QVERIFY(controller->sources().at(position).toMap().value(QStringLiteral("current")).toBool());
        // The subscription moves to the chosen host only when the host differs.
        const QString expectedHost =
            position == 0 ? QStringLiteral("127.0.0.1") : QStringLiteral("localhost");
        // Both names lead to the local machine, but they differ as host texts, so the move can be
        // seen.
        QCOMPARE(QUrl(m_rig->subscriptionUrl()).host(), expectedHost);
        QCOMPARE(QUrl(m_rig->subscriptionUrl()).path(), QUrl(before).path());
        QFETCH(QString, notice);
        // The panel changes the source silently; the settings page confirms even a tap on the
        // current source.
        QCOMPARE(bar().isShown(), !notice.isEmpty());
        if (!notice.isEmpty()) {
            QCOMPARE(bar().text(), notice);
            QCOMPARE(bar().tone(), Tone::Success);
            QCOMPARE(bar().durationMs(), 2000);
        }
        // currentSource() is read from the settings page's own type, so the cast is made only when
        // page() built that one. The domain is expected in its masked form.
        if (!panel)
            QCOMPARE(static_cast<SettingsController *>(controller.get())->currentSource(),
                     QStringLiteral("当前: ") +
                         ApiDomainPool::maskedDomain(root().domainPool().domainAt(position)));
    }

    // The subscription address is re-targeted once per tap, by the page after its "still shown" check
    // (the pool's switch itself only moves the index): a saved address it cannot use is reported once.
    void aSourceSwitchRetargetsOnce_data()
    {
        QTest::addColumn<bool>("panel");
        QTest::newRow("settings page") << false;
        QTest::newRow("panel") << true;
    }
    void aSourceSwitchRetargetsOnce()
    {
        QFETCH(bool, panel);
        auto controller = page(panel);
        // The bracket of the IPv6 host is never closed, so the address cannot be parsed and the
        // re-targeting has to fail. The user is loaded after page() but before the switch, which
        // is when the address is needed.
        m_rig->loadUser(
            {{"userId", "5001"}, {"expiredAt", "4102444800"}, {"subUrl", "http://[::1/sub/broken"}});
        controller->openSources();
        // The capture has to exist before the switch runs, or the failure line would be missed.
        test::LogCapture log;
        QCoro::waitFor(controller->runSourceSwitch(1));
        // The source itself still changes; the unusable subscription address does not undo the
        // switch.
        QCOMPARE(root().domainPool().currentIndex(), 1);
        int failures = 0;
        // startsWith() adds 1 for each matching line. A second re-targeting in the same tap would
        // make the total 2.
        for (const QString &line : log.lines())
            failures += line.startsWith(QStringLiteral("源切换同步 subUrl 失败: "));
        QCOMPARE(failures, 1);
    }

    void copying_data()
    {
        QTest::addColumn<bool>("panel");
        QTest::addColumn<Tone>("tone");
        QTest::addColumn<int>("ms");
        QTest::addColumn<QString>("shareNotice");
        // One tone and one duration per page serve both kinds of copy; only the share notice has
        // its own wording.
        QTest::newRow("settings page")
            << false << Tone::Success << 2000 << QStringLiteral("链接已复制到剪贴板");
        QTest::newRow("panel") << true << Tone::Default << 4000 << QStringLiteral("邀请链接已复制");
    }

    void copying()
    {
        QFETCH(bool, panel);
        QFETCH(Tone, tone);
        QFETCH(int, ms);
        auto controller = page(panel);
        controller->openLossPrevention();
        // Copying one value leaves its dialog open, so further rows can be copied. Copying the
        // share link further down closes the dialog.
        controller->copy(QStringLiteral("help@example.com"));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("help@example.com"));
        QCOMPARE(bar().text(), QStringLiteral("已复制: help@example.com"));
        QCOMPARE(bar().tone(), tone);
        QCOMPARE(bar().durationMs(), ms);
        QCOMPARE(controller->dialog(), SettingsPageController::Dialog::LossPrevention);

        // Opening the share dialog replaces the loss-prevention one, which is still open at this
        // point.
        controller->openShare();
        controller->copyShareLink();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("https://www.example/download"));
        QCOMPARE(controller->dialog(), SettingsPageController::Dialog::None);
        QFETCH(QString, shareNotice);
        QCOMPARE(bar().text(), shareNotice);
        QCOMPARE(bar().durationMs(), ms);
    }

    void theErrorSectionFollowsTheTunnel()
    {
        auto controller = page(false);
        auto &settings = static_cast<SettingsController &>(*controller);
        QVERIFY(!settings.showsError());
        // The spy is set before the error arrives. The test asks for at least one signal, because
        // the number of redraws for one error is not part of the rule.
        QSignalSpy redraws(&settings, &SettingsController::tunnelChanged);
        putTunnelInError(QStringLiteral("端口被占用"));
        QVERIFY(!redraws.isEmpty());
        QVERIFY(settings.showsError());
        QCOMPARE(settings.errorMessage(), QStringLiteral("端口被占用"));

        settings.clearError();
        QVERIFY(!settings.showsError());
        // Clearing works on the provider and not just on the page: its state goes from Error to
        // Disconnected.
        QCOMPARE(root().vpnProvider()->state(), State::Disconnected);
        QCOMPARE(bar().text(), QStringLiteral("错误已清除"));
        QCOMPARE(bar().tone(), Tone::Success);
        QCOMPARE(bar().durationMs(), 4000);
    }

    void signOut_data()
    {
        QTest::addColumn<bool>("panel");
        QTest::newRow("settings page") << false;
        QTest::newRow("panel") << true;
    }

    void signOut()
    {
        QFETCH(bool, panel);
        auto controller = page(panel);
        // Cancelling first: the user stays signed in and the two screens set up by page() remain.
        answer(controller->runSignOut(), 0);
        QVERIFY(root().authProvider()->isAuthenticated());
        QCOMPARE(root().navigator()->depth(), 2);

        // The tunnel is put in error so that the Disconnected state checked below can only come
        // from signing out.
        putTunnelInError(QStringLiteral("端口被占用"));
        // No new dialog has opened yet, so this is the title of the one just answered.
        QCOMPARE(dialogs().title(), QStringLiteral("退出登录"));
        answer(controller->runSignOut(), 1);
        QVERIFY(!root().authProvider()->isAuthenticated());
        QCOMPARE(root().vpnProvider()->state(), State::Disconnected);
        // The whole history is replaced, so going back cannot reach a page of the account that was
        // signed out.
        QCOMPARE(root().navigator()->stack(), QList<Screen>{Screen::LoginScreen});
    }

    void deletionRefused_data()
    {
        QTest::addColumn<bool>("panel");
        QTest::addColumn<QString>("notice");
        // The reason after the colon is the backend's own message. The panel reports nothing when
        // the deletion is refused.
        QTest::newRow("settings page") << false << QStringLiteral("注销失败: 账号存在未完成订单");
        QTest::newRow("panel") << true << QString();
    }

    void deletionRefused()
    {
        QFETCH(bool, panel);
        QFETCH(QString, notice);
        m_rig->reply(QStringLiteral("/disableAccount"), {{"code", 500}, {"msg", "账号存在未完成订单"}});
        // The error is set up beforehand so that the test can show that a refused deletion leaves
        // the tunnel's state and message untouched.
        putTunnelInError(QStringLiteral("端口被占用"));
        auto controller = page(panel);

        QStringList progress;
        // The progress dialog is gone again by the time the task ends, so its text is collected
        // while the service reports busy. The service may signal more than once for the same text,
        // hence the removal of duplicates further down.
        connect(&dialogs(), &DialogService::changed, this, [&] {
            if (dialogs().busy())
                progress.append(dialogs().text());
        });
        // The steps of answer() are written out here so that the title can be checked while the
        // dialog is open.
        auto deleting = controller->runDeletion();
        QTRY_VERIFY(dialogs().isOpen());
        QCOMPARE(dialogs().title(), QStringLiteral("注销账号"));
        dialogs().choose(1);
        QCoro::waitFor(std::move(deleting));

        // The settings page shows its progress dialog while the backend answers; the panel shows none.
        progress.removeDuplicates();
        QCOMPARE(progress, panel ? QStringList() : QStringList{QStringLiteral("正在注销账号...")});

        // Exactly one request: a refusal is not retried.
        QCOMPARE(m_rig->requestsTo(QStringLiteral("/disableAccount")).size(), 1);
        QVERIFY(!dialogs().isOpen());
        QVERIFY(root().authProvider()->isAuthenticated());
        QCOMPARE(root().vpnProvider()->state(), State::Error);
        QCOMPARE(root().vpnProvider()->message(), QStringLiteral("端口被占用"));
        // The user stays on the page the deletion was started from, still signed in.
        QCOMPARE(root().navigator()->current(), panel ? Screen::SettingsPanelScreen : Screen::SettingsScreen);
        QCOMPARE(bar().isShown(), !notice.isEmpty());
        if (!notice.isEmpty()) {
            QCOMPARE(bar().text(), notice);
            QCOMPARE(bar().tone(), Tone::Danger);
            QCOMPARE(bar().durationMs(), 3000);
        }
    }

    // The same rows serve both outcomes, but the accepted case reads only the page column. A
    // change to the rows above affects this test too.
    void deletionAccepted_data() { deletionRefused_data(); }

    void deletionAccepted()
    {
        QFETCH(bool, panel);
        m_rig->reply(QStringLiteral("/disableAccount"), {{"code", 200}, {"msg", "ok"}});
        auto controller = page(panel);
        // Once the backend agrees, the deletion ends like a sign-out: no session, and the sign-in
        // page alone on the stack.
        answer(controller->runDeletion(), 1);
        QVERIFY(!root().authProvider()->isAuthenticated());
        QCOMPARE(root().navigator()->stack(), QList<Screen>{Screen::LoginScreen});
        QVERIFY(!dialogs().isOpen());
        // The settings page's notice is still up after its screen has left the stack, since the
        // bar belongs to the root and not to the page.
        QCOMPARE(bar().isShown(), !panel);
        if (!panel) {
            QCOMPARE(bar().text(), QStringLiteral("账号已成功注销"));
            QCOMPARE(bar().tone(), Tone::Success);
        }
    }

    void cancellingTheDeletionSendsNothing()
    {
        auto controller = page(false);
        answer(controller->runDeletion(), 0);
        // The confirmation comes before the request, so cancelling must leave the backend without
        // any call to this path.
        QCOMPARE(m_rig->requestsTo(QStringLiteral("/disableAccount")).size(), 0);
        QVERIFY(root().authProvider()->isAuthenticated());
    }
};

// The copying test needs the clipboard, which exists only with a GUI application object; this
// macro creates one when the test is built with Qt GUI.
QTEST_MAIN(TestSettingsController)
#include "tst_settingscontroller.moc"
