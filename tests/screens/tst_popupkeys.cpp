// Every dialog and sheet with the keyboard, drawn by the real shell offscreen: it takes the focus as it
// opens (so typing and Enter never reach the page under it), Escape closes it where a tap beside it
// would, a dialog that must stay (a progress, a binding under way, the expiry question) ignores Escape,
// and once closed the focus is back on the control that had it.
#include "core/navigator.h"
#include "plansrig.h"
#include "screenshell.h"
#include "ui/dialogservice.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

using namespace velmora;
using namespace std::chrono_literals;
using Screen = Navigator::Screen;

class TestPopupKeys : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::PlansRig> m_rig;
    std::unique_ptr<test::ScreenShell> m_shell;

    QQuickItem *item(const QString &name) const { return m_shell->item(name); }
    // Whether the keyboard focus is on `item` or inside it.
    bool focusIn(const QQuickItem *item) const
    {
        const QQuickItem *focused = m_shell->focused();
        return item && focused && (focused == item || item->isAncestorOf(focused));
    }
    // The visible item called `name`, or else showing it as its text.
    QQuickItem *find(const QString &nameOrText) const
    {
        return item(nameOrText) ? item(nameOrText) : m_shell->text(nameOrText);
    }
    // The button showing `text` (its label is a part of it).
    QQuickItem *button(const QString &text) const
    {
        QQuickItem *up = m_shell->text(text);
        while (up && !up->inherits("QQuickAbstractButton"))
            up = up->parentItem();
        return up;
    }
    // The popup item (in the popup layer) that holds the visible item `name`.
    QQuickItem *popupOf(const QString &name) const
    {
        for (QQuickItem *up = find(name); up; up = up->parentItem()) {
            if (up->inherits("QQuickPopupItem"))
                return up;
        }
        return nullptr;
    }
    void click(const QString &nameOrText) const
    {
        QQuickItem *target = find(nameOrText);
        QVERIFY2(target, qPrintable(nameOrText));
        m_shell->click(target);
    }
    // Opens the popup that shows `shown` by a click on `opener` (a keyboard user's Enter would do the
    // same), and checks that it holds the focus.
    void open(const QString &opener, const QString &shown)
    {
        click(opener);
        QTRY_VERIFY2(item(shown), qPrintable(shown));
        QTRY_VERIFY2(focusIn(popupOf(shown)), qPrintable(shown));
    }

private slots:
    void init()
    {
        m_rig = std::make_unique<test::PlansRig>(QStringLiteral("tourists"));
        m_rig->reply(
            QStringLiteral("/activity/list"),
            QJsonDocument(QJsonObject{{"code", 200},
                                      {"data", QJsonArray{QJsonObject{{"title", QStringLiteral("春季活动")},
                                                                      {"content", QStringLiteral("详情")}}}}})
                .toJson(QJsonDocument::Compact));
        m_shell = std::make_unique<test::ScreenShell>(*m_rig->root);
        QVERIFY(m_shell->start());
    }
    void cleanup()
    {
        m_shell.reset();
        m_rig.reset();
    }

    // Typing and Enter go to the dialog, not to the sign-in form under it; Escape closes it as a tap
    // beside it would; the field has the focus again with its text.
    void aDialogKeepsTheKeysFromThePageUnderIt()
    {
        QQuickItem *account = item(QStringLiteral("accountField"));
        m_shell->type(account, QStringLiteral("abc"));
        QVERIFY(account->hasActiveFocus());
        DialogService &dialogs = *m_rig->root->dialogs();
        QSignalSpy answered(&dialogs, &DialogService::answered);

        auto first = dialogs.ask({.name = QStringLiteral("confirmDialog"),
                                  .title = QStringLiteral("确认操作"),
                                  .text = QStringLiteral("继续吗？"),
                                  .buttons = {QStringLiteral("取消"), QStringLiteral("继续")}});
        QTRY_VERIFY(focusIn(popupOf(QStringLiteral("继续"))));
        // The confirming button is the dialog's default: Enter presses it.
        QTRY_VERIFY(button(QStringLiteral("继续"))->hasActiveFocus());
        m_shell->press(Qt::Key_X);
        m_shell->press(Qt::Key_Return);
        QTRY_COMPARE(answered.size(), 1);
        QCOMPARE(answered.last().first().toInt(), 1);
        QCOMPARE(account->property("text").toString(), QStringLiteral("abc"));
        QTRY_VERIFY(account->hasActiveFocus());
        QCOMPARE(m_rig->requestsTo(QStringLiteral("/login")).size(), 0);

        auto second = dialogs.ask({.name = QStringLiteral("confirmDialog"),
                                   .title = QStringLiteral("确认操作"),
                                   .text = QStringLiteral("继续吗？"),
                                   .buttons = {QStringLiteral("取消"), QStringLiteral("继续")}});
        QTRY_VERIFY(focusIn(popupOf(QStringLiteral("继续"))));
        m_shell->press(Qt::Key_Escape);
        QTRY_COMPARE(answered.size(), 2);
        QCOMPARE(answered.last().first().toInt(), -1);
        QTRY_VERIFY(!dialogs.isOpen());
        QTRY_VERIFY(account->hasActiveFocus());
        // Escape without a dialog is the back request again: the sign-in page stays, alone.
        QCOMPARE(m_rig->root->navigator()->depth(), 1);
    }

    // A dangerous choice leaves the focus on "取消". A dialog a tap beside it cannot close (the expiry
    // question) takes Escape as its first button, the keyboard's cancel; a progress ignores Escape,
    // and so does the page under it.
    void dialogsThatATapCannotClose()
    {
        QVERIFY(m_shell->open(Screen::SettingsScreen));
        DialogService &dialogs = *m_rig->root->dialogs();
        QSignalSpy answered(&dialogs, &DialogService::answered);
        auto danger = dialogs.ask({.name = QStringLiteral("deleteDialog"),
                                   .title = QStringLiteral("注销账号"),
                                   .text = QStringLiteral("确定吗？"),
                                   .buttons = {QStringLiteral("取消"), QStringLiteral("确认注销")},
                                   .dangerConfirm = true});
        QTRY_VERIFY(button(QStringLiteral("取消")) && button(QStringLiteral("取消"))->hasActiveFocus());
        dialogs.choose(0);
        QTRY_VERIFY(!dialogs.isOpen());

        auto expiry = dialogs.ask({.name = QStringLiteral("expiryDialog"),
                                   .title = QStringLiteral("会员已到期"),
                                   .text = QStringLiteral("请续费"),
                                   .buttons = {QStringLiteral("稍后再说"), QStringLiteral("立即开通")},
                                   .dismissable = false});
        QTRY_VERIFY(focusIn(popupOf(QStringLiteral("立即开通"))));
        m_shell->clickAt({5, 5}); // beside it: nothing
        QTest::qWait(50);
        QVERIFY(dialogs.isOpen());
        m_shell->press(Qt::Key_Escape);
        QTRY_VERIFY(!dialogs.isOpen());
        QCOMPARE(answered.last().first().toInt(), 0);
        QCOMPARE(m_rig->root->navigator()->current(), Screen::SettingsScreen);

        dialogs.showProgress(QStringLiteral("progressDialog"), QStringLiteral("创建订单中..."));
        QTRY_VERIFY(m_shell->text(QStringLiteral("创建订单中...")));
        m_shell->press(Qt::Key_Escape);
        QTest::qWait(100);
        QVERIFY(dialogs.isOpen());
        QCOMPARE(m_rig->root->navigator()->current(), Screen::SettingsScreen);
        dialogs.closeProgress();
        QTRY_VERIFY(!dialogs.isOpen());
    }

    // Each page's own dialogs: opened from their control, closed by Escape with the focus back on it,
    // the page still there.
    void pageDialogsCloseOnEscape_data()
    {
        QTest::addColumn<Screen>("screen");
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QString>("shown");
        QTest::newRow("plans: payment chooser") << Screen::PlansScreen << "buyButton"
                                                << "payChooserContent";
        QTest::newRow("recharge: payment chooser") << Screen::PlanRechargeScreen << "planBuyButton_0"
                                                   << "payChooserContent";
        QTest::newRow("recharge: binding") << Screen::PlanRechargeScreen << "bindButton"
                                           << "bindAccountField";
        QTest::newRow("settings: loss prevention") << Screen::SettingsScreen << "lossPreventionRow"
                                                   << "lossPreventionDialog";
        QTest::newRow("settings: share") << Screen::SettingsScreen << "shareRow"
                                         << "shareDialog";
        QTest::newRow("settings: source") << Screen::SettingsScreen << "sourceRow"
                                          << "sourceDialog";
        QTest::newRow("panel: loss prevention") << Screen::SettingsPanelScreen << "lossPreventionTile"
                                                << "lossPreventionDialog";
        QTest::newRow("panel: share") << Screen::SettingsPanelScreen << "shareTile"
                                      << "shareDialog";
        QTest::newRow("panel: source") << Screen::SettingsPanelScreen << "sourceTile"
                                       << "sourceDialog";
    }
    void pageDialogsCloseOnEscape()
    {
        QFETCH(Screen, screen);
        QFETCH(QString, opener);
        QFETCH(QString, shown);
        QVERIFY(m_shell->open(screen));
        QTRY_VERIFY2(item(opener) && item(opener)->isEnabled(), qPrintable(opener));
        open(opener, shown);
        m_shell->press(Qt::Key_Escape);
        QTRY_VERIFY(!item(shown));
        QTRY_VERIFY(item(opener)->hasActiveFocus());
        QCOMPARE(m_rig->root->navigator()->current(), screen);
    }

    // The binding dialog takes the typing into its first field; while a binding runs it stays.
    void theBindingDialogClosesOnEscapeUnlessBinding()
    {
        QVERIFY(m_shell->open(Screen::PlansScreen));
        open(QStringLiteral("bindChip"), QStringLiteral("bindAccountField"));
        QTRY_VERIFY(item(QStringLiteral("bindAccountField"))->hasActiveFocus());
        m_shell->press(Qt::Key_Q);
        QCOMPARE(item(QStringLiteral("bindAccountField"))->property("text").toString(), QStringLiteral("q"));
        m_shell->press(Qt::Key_Escape);
        QTRY_VERIFY(!item(QStringLiteral("bindAccountField")));
        QTRY_VERIFY(item(QStringLiteral("bindChip"))->hasActiveFocus());

        m_rig->reply(QStringLiteral("/bindAcc"),
                     test::ScriptedReply::raw(200, R"({"code":200})", "application/json").after(1500ms));
        open(QStringLiteral("bindChip"), QStringLiteral("bindAccountField"));
        m_shell->type(item(QStringLiteral("bindAccountField")), QStringLiteral("guest@example.com"));
        m_shell->type(item(QStringLiteral("bindPasswordField")), QStringLiteral("secret1"));
        m_shell->type(item(QStringLiteral("bindCodeField")), QStringLiteral("123456"));
        // Enter in a field confirms, as the button does.
        m_shell->press(Qt::Key_Return);
        QTRY_VERIFY(item(QStringLiteral("bindSpinner")));
        m_shell->press(Qt::Key_Escape);
        QTest::qWait(100);
        QVERIFY(item(QStringLiteral("bindAccountField")));
        QTRY_VERIFY_WITH_TIMEOUT(!item(QStringLiteral("bindAccountField")), 5000);
    }

    void theDetailsSheetClosesOnEscape()
    {
        QVERIFY(m_shell->open(Screen::ActivityCenterScreen));
        QTRY_VERIFY(m_shell->text(QStringLiteral("春季活动")));
        open(QStringLiteral("春季活动"), QStringLiteral("sheetPanel"));
        m_shell->press(Qt::Key_Escape);
        QTRY_VERIFY(!item(QStringLiteral("sheetPanel")));
        QCOMPARE(m_rig->root->navigator()->current(), Screen::ActivityCenterScreen);
    }
};

QTEST_MAIN(TestPopupKeys)
#include "tst_popupkeys.moc"
