// Both settings pages drawn by the real shell offscreen against a scripted backend: every row, tile and
// dialog text a person sees, the copy, share and source taps with their notices, and the error section.
// Pictures of each page and dialog go to VELMORA_SCREENSHOT_DIR when it is set.
#include "api/apidomainpool.h"
#include "core/navigator.h"
#include "screenshell.h"
#include "settingsrig.h"
#include "tunnel/vpnprovider.h"
#include "ui/messagebar.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QtTest>

using namespace velmora;
using Screen = Navigator::Screen;

// Drives both settings pages through a live shell: each test calls openPage for a fresh rig and
// shell, taps items by name or visible text, then reads back texts, notices, item properties and
// the current screen. Most checks poll, because a tap's effect may show only after the event loop
// has run. Steps inside a test share one shell, so their order matters: a dialog is closed before
// the next row is tapped, and a chosen source stays chosen. The cleanup slot discards both
// objects, so the next test starts anew.
class TestSettingsScreen : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::SettingsRig> m_rig;
    // Declared after the rig because it is built on the rig's root: members are destroyed in
    // reverse order, so the shell goes first.
    std::unique_ptr<test::ScreenShell> m_shell;

    // Has to return void, since a failed QVERIFY leaves the function with a plain return. By
    // default that ends just this helper; the failure is recorded, but the calling slot carries
    // on.
    void openPage(Screen screen)
    {
        m_rig = std::make_unique<test::SettingsRig>();
        // The shell starts on the home screen and the tested page is opened from there, which is
        // why the panel's back button can be expected to lead home.
        m_shell = std::make_unique<test::ScreenShell>(*m_rig->root, Screen::AccelerateHomeScreen);
        QVERIFY(m_shell->start());
        QVERIFY(m_shell->open(screen));
    }
    QQuickItem *item(const QString &name) const { return m_shell->item(name); }
    void click(const QString &name)
    {
        QQuickItem *found = item(name);
        QVERIFY2(found, qPrintable(name));
        m_shell->click(found);
    }
    void clickText(const QString &text)
    {
        QQuickItem *found = m_shell->text(text);
        QVERIFY2(found, qPrintable(text));
        m_shell->click(found);
    }
    // Compares the list of texts not found with an empty list, so a failure prints exactly the
    // absent ones. Surplus texts on the page go unnoticed; a text that must not appear needs its
    // own check.
    void expectTexts(const QStringList &texts) { QTRY_COMPARE(m_shell->missing(texts), QStringList()); }
    void expectClosed(const QString &dialog) { QTRY_VERIFY(!item(dialog)); }
    // Positions count from zero. The expected label is computed from the rig's own domain pool, so
    // it follows whatever domains the rig supplies.
    QString masked(int position) const
    {
        return ApiDomainPool::maskedDomain(m_rig->root->domainPool().domainAt(position));
    }

private slots:
    // Qt Test runs this after every test function, failed ones included. The shell is released
    // before the root it was built on.
    void cleanup()
    {
        m_shell.reset();
        m_rig.reset();
    }

    void theSettingsPage()
    {
        openPage(Screen::SettingsScreen);
        expectTexts({"设置",
                     "账户",
                     "账号",
                     "ada@example.com",
                     "退出登录",
                     "退出当前账户",
                     "防丢失",
                     "防丢失页面",
                     "保存官方网址，防止找不到应用",
                     "分享应用",
                     "推荐给朋友，一起享受高速网络",
                     "帮助",
                     "在线客服",
                     "遇到问题？联系我们",
                     "API设置",
                     "源切换",
                     "当前: " + masked(0),
                     "账号安全",
                     "注销账号",
                     "永久删除账号所有信息",
                     "关于",
                     "版本",
                     "1.1.0 (110)",
                     "法律条款",
                     "服务条款",
                     "查看应用使用协议",
                     "隐私协议",
                     "查看隐私保护政策"});
        // Checked once without polling: expectTexts has already waited for the page, and no error
        // has been reported yet.
        QVERIFY(!m_shell->text(QStringLiteral("错误处理")));
        m_shell->picture(QStringLiteral("settings-page"));

        // The error enters through the VPN provider's platform channel, so the section has to
        // appear on the already open page without reopening it.
        QVERIFY(m_rig->root->vpnProvider()->platformChannel().send(
            QStringLiteral("onError"),
            {{QStringLiteral("message"), QStringLiteral("连接失败: 端口被占用")}}));
        expectTexts({"错误处理", "清除错误", "连接失败: 端口被占用"});
        m_shell->picture(QStringLiteral("settings-page-error"));
        click(QStringLiteral("clearErrorRow"));
        QTRY_COMPARE(m_shell->barText(), QStringLiteral("错误已清除"));
        QTRY_VERIFY(!m_shell->text(QStringLiteral("错误处理")));
    }

    void theSettingsPageDialogs()
    {
        openPage(Screen::SettingsScreen);

        click(QStringLiteral("lossPreventionRow"));
        expectTexts({"防丢失信息", "请保存以下信息，以便随时找到我们：", "官方网站", "备用网址", "客服邮箱",
                     "https://support.example/", "help@example.com", "建议截图保存", "关闭"});
        m_shell->picture(QStringLiteral("settings-loss-prevention"));
        // The button's name ends in the label of its entry. Copying here leaves the dialog open,
        // so it is closed by its own button below.
        click(QStringLiteral("copyButton_客服邮箱"));
        QTRY_COMPARE(m_shell->barText(), QStringLiteral("已复制: help@example.com"));
        // Read directly because the notice awaited above shows that the copy has been handled.
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("help@example.com"));
        click(QStringLiteral("lossPreventionClose"));
        expectClosed(QStringLiteral("lossPreventionDialog"));

        click(QStringLiteral("shareRow"));
        expectTexts({"分享应用", "分享给朋友，一起享受高速网络体验", "https://www.example/download",
                     "复制链接", "关闭"});
        m_shell->picture(QStringLiteral("settings-share"));
        // Unlike the contact copy buttons, this one closes its dialog itself; no tap on a close
        // button follows.
        click(QStringLiteral("shareCopy"));
        expectClosed(QStringLiteral("shareDialog"));
        QTRY_COMPARE(m_shell->barText(), QStringLiteral("链接已复制到剪贴板"));

        click(QStringLiteral("sourceRow"));
        expectTexts({"选择线路源，网络异常时可尝试切换", masked(0), masked(1), "网络请求失败时会自动切换源"});
        // Item names count from zero while the notice counts from one, so source_1 is announced as
        // 源2.
        click(QStringLiteral("source_1"));
        QTRY_COMPARE(m_shell->barText(), QStringLiteral("已切换到: 源2"));
        QVERIFY(item(QStringLiteral("sourceDialog")));
        QTRY_VERIFY(item(QStringLiteral("source_1"))->property("current").toBool());
        m_shell->picture(QStringLiteral("settings-source"));
        click(QStringLiteral("sourceClose"));
        expectClosed(QStringLiteral("sourceDialog"));
        // The row behind the dialog must follow the switch: it showed masked(0) when the page
        // opened and now shows masked(1).
        expectTexts({"当前: " + masked(1)});

        click(QStringLiteral("signOutRow"));
        expectTexts({"确定要退出登录吗？", "取消", "退出"});
        m_shell->picture(QStringLiteral("settings-sign-out"));
        clickText(QStringLiteral("取消"));
        // Waiting here matters for the next dialog too: both have a 取消 button, and clickText finds
        // it by its text alone.
        expectClosed(QStringLiteral("signOutDialog"));

        click(QStringLiteral("deleteAccountRow"));
        expectTexts({"确定要注销账号吗？", "此操作将永久删除您的账号所有信息，包括：", "• 账号信息",
                     "• 订阅记录", "• 使用数据", "操作不可恢复，请谨慎操作！", "确认注销"});
        m_shell->picture(QStringLiteral("settings-delete-account"));
        clickText(QStringLiteral("取消"));
        expectClosed(QStringLiteral("deleteAccountDialog"));
        // Both confirmations were cancelled, so the user must still be on the settings page.
        QCOMPARE(m_rig->root->navigator()->current(), Screen::SettingsScreen);
    }

    // Notices are drawn above an open dialog, and a notice's action can be tapped with or without one.
    void aNoticeWithItsActionOverADialog()
    {
        openPage(Screen::SettingsScreen);
        int taps = 0;
        MessageBar &bar = *m_rig->root->messageBar();
        bar.show(QStringLiteral("线路已更新"), MessageBar::Tone::Accent, 4, QStringLiteral("查看"),
                 [&] { ++taps; });
        QTRY_VERIFY(item(QStringLiteral("messageBarAction")));
        click(QStringLiteral("messageBarAction"));
        QTRY_COMPARE(taps, 1);

        click(QStringLiteral("shareRow"));
        QTRY_VERIFY(item(QStringLiteral("shareDialog")));
        bar.show(QStringLiteral("线路已更新"), MessageBar::Tone::Accent, 4, QStringLiteral("查看"),
                 [&] { ++taps; });
        QTRY_VERIFY(item(QStringLiteral("messageBarAction")));
        QQuickItem *barItem = item(QStringLiteral("messageBar"));
        QQuickItem *dialog = item(QStringLiteral("shareDialog"));
        QVERIFY(barItem->parentItem() == dialog->parentItem()->parentItem()); // both in the popup layer
        // Stacking values order siblings only. The line above proves that the bar and the dialog's
        // parent share a parent, which makes this comparison meaningful.
        QVERIFY(barItem->z() > dialog->parentItem()->z());
        click(QStringLiteral("messageBarAction"));
        QTRY_COMPARE(taps, 2);
        // A polling check would pass at once, as the dialog is still there. The fixed wait gives a
        // wrongly triggered close time to happen.
        QTest::qWait(100);
        QVERIFY(item(QStringLiteral("shareDialog"))); // the tap was the bar's, not one beside the dialog
    }

    void theSettingsPanel()
    {
        openPage(Screen::SettingsPanelScreen);
        expectTexts({"ada@example.com", "游客", "网络地址切换", "在线客服", "防丢失", "分享应用", "服务条款",
                     "隐私协议", "退出登录", "注销账号", "v1.1.0 (110) · 1005"});
        QVERIFY(item(QStringLiteral("accountCard"))->width() <= 400);
        m_shell->picture(QStringLiteral("settings-panel"));

        click(QStringLiteral("sourceTile"));
        expectTexts({"源切换", masked(0), masked(1), "关闭"});
        // The panel's source dialog leaves out the hint that the settings page shows in its own.
        QVERIFY(!m_shell->text(QStringLiteral("选择线路源，网络异常时可尝试切换")));
        m_shell->picture(QStringLiteral("panel-source"));
        click(QStringLiteral("source_1"));
        QTRY_VERIFY(item(QStringLiteral("source_1"))->property("current").toBool());
        // Switching from the panel gives no notice. This relies on no earlier step in this test
        // having raised one, so keep it ahead of the copy taps.
        QVERIFY(m_shell->barText().isEmpty());
        click(QStringLiteral("sourceClose"));
        expectClosed(QStringLiteral("sourceDialog"));

        click(QStringLiteral("lossPreventionTile"));
        expectTexts({"防丢失信息", "用户ID", "ada@example.com", "官方网站", "https://www.example/",
                     "客服邮箱", "Telegram", "https://t.me/example_help",
                     "请截屏保存此页面，防止丢失联系方式"});
        m_shell->picture(QStringLiteral("panel-loss-prevention"));
        click(QStringLiteral("copyButton_Telegram"));
        QTRY_COMPARE(m_shell->barText(), QStringLiteral("已复制: https://t.me/example_help"));
        click(QStringLiteral("lossPreventionClose"));
        expectClosed(QStringLiteral("lossPreventionDialog"));

        click(QStringLiteral("shareTile"));
        expectTexts({"推荐给朋友，复制邀请链接：", "https://www.example/download",
                     "邀请用户首充月卡以上，赠送邀请人10天会员时长", "复制链接", "关闭"});
        m_shell->picture(QStringLiteral("panel-share"));
        click(QStringLiteral("shareCopy"));
        expectClosed(QStringLiteral("shareDialog"));
        // The panel words this notice differently from the settings page, although the item names
        // are the same.
        QTRY_COMPARE(m_shell->barText(), QStringLiteral("邀请链接已复制"));

        click(QStringLiteral("deleteAccountButton"));
        expectTexts({"注销账号", "此操作将永久删除您的所有数据，不可恢复！", "取消", "确认注销"});
        m_shell->picture(QStringLiteral("panel-delete-account"));
        clickText(QStringLiteral("取消"));
        expectClosed(QStringLiteral("deleteAccountDialog"));

        click(QStringLiteral("backButton"));
        QTRY_COMPARE(m_rig->root->navigator()->current(), Screen::AccelerateHomeScreen);
    }
};

// The clipboard and the drawn items need a GUI application object, which this macro creates when
// Qt Gui is linked.
QTEST_MAIN(TestSettingsScreen)
#include "tst_settingsscreen.moc"
