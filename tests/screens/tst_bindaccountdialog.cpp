// The account-binding dialog drawn by the real shell offscreen over a plan page, in its card and chip
// forms: texts, fields, the send button's faces and spinner, the binding's spinner and result, and a
// tap beside the dialog closing it. Pictures of each state go to VELMORA_SCREENSHOT_DIR when it is set.
#include "account/authprovider.h"
#include "core/navigator.h"
#include "core/preferences.h"
#include "registrationrig.h"
#include "screens/account/bindaccountcontroller.h"
#include "screenshell.h"

#include <QPointer>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QtTest>

using namespace velmora;

namespace {

// How a plan page declares the dialog in each of its forms.
const QByteArray kHost = R"(
import QtQuick
import Velmora
Item {
    property alias card: card
    property alias chip: chip
    BindAccountDialog { id: card; form: HomeForm.Home }
    BindAccountDialog { id: chip; form: HomeForm.Accelerate }
}
)";

const QString kEmail = QStringLiteral("bound@example.com");

} // namespace

// Works from the outside: items are found in the shell by name or text, then clicked and typed
// into, and the controllers are reached through the dialogs' QML properties. The rig holds the
// root and the scripted backend, the shell draws that root, and the host item carrying both
// dialogs sits on the shell's current page.
class TestBindAccountDialog : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::RegistrationRig> m_rig;
    // Built on the rig's root, so it must go before the rig; being declared after it gives that
    // order on destruction too.
    std::unique_ptr<test::ScreenShell> m_shell;
    // Owned by the page it is parented to, so nothing here deletes it; the QPointer turns null
    // when the page takes it along.
    QPointer<QQuickItem> m_host;

    // The form is one of the alias names in kHost, "card" or "chip". Another name gives a null
    // pointer, which the other helpers would dereference.
    QObject *dialog(const char *form) const { return m_host->property(form).value<QObject *>(); }
    BindAccountController *controllerOf(const char *form) const
    {
        return dialog(form)->property("controller").value<BindAccountController *>();
    }
    // Replaces the controller's ticker with one moved by hand. The controller takes ownership, so
    // the handle is taken before the move and is a QPointer, which turns null if the ticker is
    // destroyed.
    QPointer<test::ManualSeconds> manualSeconds(const char *form) const
    {
        auto seconds = std::make_unique<test::ManualSeconds>();
        QPointer<test::ManualSeconds> handle = seconds.get();
        controllerOf(form)->setSecondTicker(std::move(seconds));
        return handle;
    }
    // Opens the dialog through its QML function, as a page would, and waits until it reports
    // itself opened before a test looks for its items.
    void show(const char *form)
    {
        QMetaObject::invokeMethod(dialog(form), "show");
        QTRY_VERIFY(dialog(form)->property("opened").toBool());
    }
    // The send button's text as drawn, not as the controller holds it. Both forms use the same
    // item names, so a test opens just one of the two dialogs.
    QString face() const
    {
        return m_shell->item(QStringLiteral("bindSendCodeButton"))->property("text").toString();
    }

private slots:
    void init()
    {
        m_rig = std::make_unique<test::RegistrationRig>(
            [](Preferences &preferences) { preferences.setBool(QStringLiteral("isFirstLaunch"), false); });
        m_shell = std::make_unique<test::ScreenShell>(*m_rig->root);
        QVERIFY(m_shell->start());
        // The dialog is hosted on a page of its own: the plans screen.
        m_rig->root->navigator()->resetTo(Navigator::Screen::PlansScreen);
        // The page is taken only after the switch to the plans screen has settled, since the host
        // is to live on that page.
        QVERIFY(m_shell->settle());
        QQuickItem *page = m_shell->page();
        QQmlComponent component(qmlEngine(page));
        component.setData(kHost, QUrl(QStringLiteral("qrc:/tests/BindDialogHost.qml")));
        // Creation is split in two so that the host has its parents before its bindings and
        // completion handlers finish; completeCreate() below has to follow.
        QObject *created = component.beginCreate(qmlContext(page));
        QVERIFY2(created, qPrintable(component.errorString()));
        m_host = qobject_cast<QQuickItem *>(created);
        // Two different parents: the QObject parent owns the host, while the parent item places it
        // in the scene so that it is drawn.
        m_host->setParent(page);
        m_host->setParentItem(page);
        component.completeCreate();
        QVERIFY(!dialog("card")->property("opened").toBool());
    }
    void cleanup()
    {
        // The shell goes first because it still draws the root that belongs to the rig.
        m_shell.reset();
        m_rig.reset();
    }

    void theCardFormSendsAndBinds()
    {
        // Set before a countdown can start, so the seconds shown depend on pass() and not on how
        // long the drawing takes.
        QPointer<test::ManualSeconds> seconds = manualSeconds("card");
        show("card");
        // Lists the texts that were not found; an empty list means that all of them are drawn.
        QCOMPARE(m_shell->missing(
                     {"绑定账号", "账号（邮箱/手机号）", "密码", "验证码", "发送验证码", "取消", "确认绑定"}),
                 QStringList());
        // The names must belong to the text inputs themselves, not to a frame around them, because
        // the test types into these items and reads their properties.
        for (const char *name : {"bindAccountField", "bindPasswordField", "bindCodeField"})
            QVERIFY2(m_shell->item(QLatin1String(name)) &&
                         m_shell->item(QLatin1String(name))->inherits("QQuickTextInput"),
                     name);
        QCOMPARE(m_shell->item(QStringLiteral("bindSendCodeButton"))->height(), 48.0);
        m_shell->picture(QStringLiteral("bind-card"));

        m_shell->click(m_shell->text(QStringLiteral("确认绑定")));
        QTRY_COMPARE(m_shell->barText(), QStringLiteral("请填写完整信息"));
        m_shell->picture(QStringLiteral("bind-card-incomplete"));

        // A delay of 1.5 seconds keeps the request pending long enough for the spinner to be found
        // and pictured.
        m_rig->replyAfter(QStringLiteral("/emailCode"), test::envelope(200), std::chrono::milliseconds(1500));
        m_shell->type(m_shell->item(QStringLiteral("bindAccountField")), kEmail);
        m_shell->type(m_shell->item(QStringLiteral("bindPasswordField")), QStringLiteral(" pass99 "));
        // In Qt Quick 2 is TextInput.Password, so the typed characters are masked.
        QCOMPARE(m_shell->item(QStringLiteral("bindPasswordField"))->property("echoMode").toInt(), 2);
        m_shell->click(m_shell->item(QStringLiteral("bindSendCodeButton")));
        QTRY_VERIFY(m_shell->item(QStringLiteral("bindSendCodeButtonSpinner")));
        m_shell->picture(QStringLiteral("bind-card-sending"));
        QTRY_COMPARE(face(), QStringLiteral("60s"));
        QCOMPARE(m_shell->barText(), QStringLiteral("验证码已发送"));
        // Three seconds off the 60 leave 57; the drawn text may follow a little later, hence the
        // retrying check.
        seconds->pass(3);
        QTRY_COMPARE(face(), QStringLiteral("57s"));
        m_shell->type(m_shell->item(QStringLiteral("bindCodeField")), QStringLiteral("314159"));
        m_shell->picture(QStringLiteral("bind-card-counting"));

        m_rig->replyAfter(QStringLiteral("/bindAcc"), test::envelope(200), std::chrono::milliseconds(1500));
        m_rig->reply(QStringLiteral("/getUserInfo"), test::envelope(200, {}, QJsonObject{{"email", kEmail}}));
        m_shell->click(m_shell->text(QStringLiteral("确认绑定")));
        QTRY_VERIFY(m_shell->item(QStringLiteral("bindSpinner")));
        // Neither button can be used while the binding runs, so it can be neither cancelled nor
        // sent twice from here.
        QVERIFY(!m_shell->item(QStringLiteral("bindCancelButton"))->isEnabled());
        QVERIFY(!m_shell->item(QStringLiteral("bindConfirmButton"))->isEnabled());
        m_shell->picture(QStringLiteral("bind-card-binding"));
        QTRY_COMPARE(m_shell->barText(), QStringLiteral("绑定成功"));
        QTRY_VERIFY(!dialog("card")->property("visible").toBool());
        // Typed as " pass99 " and saved without the spaces.
        QCOMPARE(m_rig->root->authProvider()->savedPassword(), QStringLiteral("pass99"));
        // The count stood at 57 when the binding began, so it was the closing that stopped it and
        // not its running out.
        QVERIFY(!controllerOf("card")->isCountdownTimerActive());
        m_shell->picture(QStringLiteral("bind-card-done"));
    }

    void theChipFormIsQuieterAndClosesOnATapBeside()
    {
        QPointer<test::ManualSeconds> seconds = manualSeconds("chip");
        show("chip");
        QCOMPARE(m_shell->missing({"绑定账号", "邮箱", "密码", "验证码", "发送", "取消", "确认"}),
                 QStringList());
        // The chip's 确认 is also the beginning of the card's 确认绑定, so the longer text is checked to
        // be absent on its own.
        QVERIFY(!m_shell->text(QStringLiteral("确认绑定")));
        m_shell->picture(QStringLiteral("bind-chip"));

        // The account is still empty here, which brings up the chip's message in the default tone.
        m_shell->click(m_shell->item(QStringLiteral("bindSendCodeButton")));
        QTRY_COMPARE(m_shell->barText(), QStringLiteral("请输入正确邮箱"));
        QCOMPARE(m_rig->bar()->tone(), MessageBar::Tone::Default);
        m_shell->picture(QStringLiteral("bind-chip-message"));

        m_rig->reply(QStringLiteral("/emailCode"), test::envelope(200));
        m_shell->type(m_shell->item(QStringLiteral("bindAccountField")), kEmail);
        m_shell->click(m_shell->item(QStringLiteral("bindSendCodeButton")));
        QTRY_COMPARE(face(), QStringLiteral("60s"));
        QVERIFY(controllerOf("chip")->isCountdownTimerActive());
        m_shell->picture(QStringLiteral("bind-chip-counting"));

        // A tap beside the dialog closes it and stops its countdown.
        QTest::mouseClick(m_shell->view(), Qt::LeftButton, {}, QPoint(12, 12));
        QTRY_VERIFY(!dialog("chip")->property("visible").toBool());
        // The controller is checked besides the drawn dialog: a tap that only hid the popup would
        // leave it open with its countdown running.
        QVERIFY(!controllerOf("chip")->isOpened());
        QVERIFY(!controllerOf("chip")->isCountdownTimerActive());
        // The same dialog object is opened again, so the address typed before and the countdown
        // must both be gone.
        show("chip");
        QCOMPARE(face(), QStringLiteral("发送"));
        QCOMPARE(m_shell->item(QStringLiteral("bindAccountField"))->property("text").toString(), QString());
        // The cancel button is the second way to close, tried here on the freshly opened dialog.
        m_shell->click(m_shell->text(QStringLiteral("取消")));
        QTRY_VERIFY(!dialog("chip")->property("visible").toBool());
    }
};

QTEST_MAIN(TestBindAccountDialog)
#include "tst_bindaccountdialog.moc"
