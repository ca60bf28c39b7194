// End to end with the keyboard only, like a person who uses no mouse (or a screen reader): the
// development backend and the real client in its smallest window. On every page and in every dialog
// the focus chain is walked with Tab and Shift+Tab through the automation protocol; it fails on a
// control that cannot be reached, a stop without an accessible name or role, or a chain out of reading
// order. The pages are reached with Tab and Enter, the arrows move in the node list, the plan cards,
// the mode selector and the tabs, and Escape closes the dialogs. With VELMORA_SCREENSHOT_DIR set, every
// page is also pictured at the smallest size, at 1280 × 720 and at 1920 × 1080.
#include "automationclient.h"
#include "buildtree.h"
#include "clientprocess.h"
#include "devbackendprocess.h"
#include "faketools.h"

#include <QJsonArray>
#include <QTemporaryDir>
#include <QtTest>

using namespace velmora;
using namespace std::chrono_literals;

namespace {

const QSize kSmallest(720, 480);

// One stop of the focus chain, as the "focus" request names it.
struct Stop
{
    QString objectName;
    QString type;
    QString text;
    QString name;
    QString role;

    static Stop from(const QJsonObject &reply)
    {
        return {reply[QLatin1String("objectName")].toString(), reply[QLatin1String("type")].toString(),
                reply[QLatin1String("text")].toString(), reply[QLatin1String("accessibleName")].toString(),
                reply[QLatin1String("accessibleRole")].toString()};
    }
    bool isNothing() const { return objectName.isEmpty() && type.isEmpty(); }
    // The browser engine's item holding a web page's content.
    bool isWebContent() const { return type == QLatin1String("RenderWidgetHostViewQtDelegateItem"); }
    bool matches(const QString &wanted) const
    {
        return objectName == wanted || name == wanted ||
               (wanted == QLatin1String("(web content)") && isWebContent());
    }
    QString describe() const { return QStringLiteral("%1 %2 \"%3\" (%4)").arg(type, objectName, name, role); }
    bool operator==(const Stop &) const = default;
};

bool ok(const QJsonObject &reply)
{
    return test::AutomationClient::succeeded(reply);
}

} // namespace

class TestKeyboardFlow : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::FakeTools> m_tools;
    std::unique_ptr<test::DevBackendProcess> m_backend;
    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<test::ClientProcess> m_client;
    std::unique_ptr<test::AutomationClient> m_ui;

    test::AutomationClient &ui() { return *m_ui; }
    Stop focus() { return Stop::from(ui().request({{QStringLiteral("cmd"), QStringLiteral("focus")}})); }
    void press(const QString &key, bool shift = false)
    {
        QJsonObject request{{QStringLiteral("cmd"), QStringLiteral("key")}, {QStringLiteral("key"), key}};
        if (shift)
            request.insert(QStringLiteral("modifiers"), QJsonArray{QStringLiteral("Shift")});
        QVERIFY(ok(ui().request(request)));
    }
    // Waits for the page and for its first field or main action to have the focus.
    void arrive(const QString &page, const QString &firstFocus)
    {
        QVERIFY2(ui().waitForPage(page, 15s), qPrintable(page));
        QTRY_VERIFY2_WITH_TIMEOUT(focus().matches(firstFocus), qPrintable(page + ": " + focus().describe()),
                                  10000);
    }
    // Tabs to the control named `wanted` (objectName or accessible name) and presses Enter on it.
    void activate(const QString &wanted)
    {
        for (int step = 0; step < 60 && !focus().matches(wanted); ++step)
            press(QStringLiteral("Tab"));
        QVERIFY2(focus().matches(wanted), qPrintable(wanted + " cannot be reached with Tab"));
        press(QStringLiteral("Return"));
    }
    // Walks the whole chain with Tab from the current focus and back with Shift+Tab; checks every stop
    // is named, that `expected` are all reached, in this order (reading order, from the first of them).
    void walk(const QString &where, const QStringList &expected)
    {
        const Stop first = focus();
        QList<Stop> stops{first};
        for (int step = 0; step < 80; ++step) {
            press(QStringLiteral("Tab"));
            // Keys inside web content go through the browser engine's own process first: let it pass
            // on a Tab that leaves the page.
            if (stops.last().isWebContent())
                QTest::qWait(150);
            const Stop next = focus();
            if (next == first)
                break;
            QVERIFY2(!next.isNothing(), qPrintable(where + ": Tab left every control"));
            // Tab walks through a web page's own links inside its content: one stop here.
            if (next.isWebContent() && stops.last().isWebContent())
                continue;
            stops.append(next);
        }
        QVERIFY2(focus() == first, qPrintable(where + ": the chain does not come round"));
        // On a page (no dialog over it) every control shown that takes the focus from Tab is a stop.
        if (popups().isEmpty()) {
            const QStringList missed = offTheChain(stops);
            QVERIFY2(missed.isEmpty(), qPrintable(where + ": not reached with Tab: " + missed.join(", ")));
        }
        QStringList names;
        for (const Stop &stop : std::as_const(stops)) {
            names.append(stop.objectName.isEmpty() ? stop.name : stop.objectName);
            // A web page's content: the browser engine hands screen readers the page's own tree (its
            // title, headings, links), built only while one is running; here it is one named stop.
            if (stop.isWebContent()) {
                names.last() = QStringLiteral("(web content)");
                continue;
            }
            QVERIFY2(!stop.name.isEmpty(), qPrintable(where + ": no accessible name: " + stop.describe()));
            QVERIFY2(!stop.role.isEmpty() && stop.role != QLatin1String("NoRole") &&
                         stop.role != QLatin1String("Client") && stop.role != QLatin1String("Pane"),
                     qPrintable(where + ": no role: " + stop.describe()));
        }
        qInfo().noquote() << where << "chain:" << names.join(QStringLiteral(" → "));
        QList<qsizetype> positions;
        for (const QString &wanted : expected) {
            qsizetype at = -1;
            for (qsizetype i = 0; i < stops.size() && at < 0; ++i)
                at = stops.at(i).matches(wanted) ? i : -1;
            QVERIFY2(at >= 0, qPrintable(where + ": " + wanted + " cannot be reached"));
            positions.append(at);
        }
        const qsizetype origin = positions.value(0);
        for (qsizetype i = 1; i < positions.size(); ++i)
            QVERIFY2((positions.at(i) - origin + stops.size()) % stops.size() >
                         (positions.at(i - 1) - origin + stops.size()) % stops.size(),
                     qPrintable(where + ": " + expected.at(i) + " comes before " + expected.at(i - 1)));
        // Shift+Tab goes the same way back.
        bool inWebContent = false;
        for (qsizetype i = stops.size() - 1; i >= 0; --i) {
            press(QStringLiteral("Tab"), true);
            // Shift+Tab goes back through the web page's own links before it leaves the content.
            for (int step = 0; inWebContent && !stops.at(i).isWebContent() && step < 80; ++step) {
                QTest::qWait(150);
                if (!focus().isWebContent())
                    break;
                press(QStringLiteral("Tab"), true);
            }
            inWebContent = stops.at(i).isWebContent();
            QVERIFY2(focus() == stops.at(i), qPrintable(where + ": Shift+Tab reached " + focus().describe() +
                                                        " instead of " + stops.at(i).describe()));
        }
    }
    // The enabled controls the page shows (by objectName) whose focus policy takes Tab but that are no
    // stop of the chain. Items without a focus policy are no controls (texts, pictures, layouts).
    QStringList offTheChain(const QList<Stop> &stops)
    {
        QSet<QString> reached;
        for (const Stop &stop : stops)
            reached.insert(stop.objectName);
        QHash<QString, int> seen;
        QStringList missed;
        const QJsonArray items = ui().texts();
        for (const QJsonValue &entry : items) {
            const QJsonObject item = entry.toObject();
            const QString name = item[QLatin1String("objectName")].toString();
            if (name.isEmpty())
                continue;
            const int index = seen[name]++;
            if (!item[QLatin1String("enabled")].toBool() || reached.contains(name))
                continue;
            const QJsonObject reply = ui().request({{QStringLiteral("cmd"), QStringLiteral("property")},
                                                    {QStringLiteral("objectName"), name},
                                                    {QStringLiteral("index"), index},
                                                    {QStringLiteral("name"), QStringLiteral("focusPolicy")}});
            if (!reply[QLatin1String("ok")].toBool())
                continue;
            const QJsonValue policy = reply[QLatin1String("value")];
            const bool takesTab = policy.isDouble()
                                      ? (policy.toInt() & Qt::TabFocus) != 0
                                      : policy.toString().contains(QLatin1String("Tab")) ||
                                            policy.toString().contains(QLatin1String("Strong")) ||
                                            policy.toString().contains(QLatin1String("Wheel"));
            if (takesTab)
                missed.append(name + QLatin1Char('(') + item[QLatin1String("type")].toString() +
                              QLatin1Char(')'));
        }
        return missed;
    }
    // With VELMORA_SCREENSHOT_DIR set: the page at the three sizes, then the smallest window again.
    void pictures(const QString &name)
    {
        const QString out = qEnvironmentVariable("VELMORA_SCREENSHOT_DIR");
        if (out.isEmpty())
            return;
        for (const QSize size : {kSmallest, QSize(1280, 720), QSize(1920, 1080)}) {
            resize(size);
            QTest::qWait(350); // layouts, scroll bars and the focus ring settle
            const QString path = QStringLiteral("%1/keyboard-%2-%3x%4.png")
                                     .arg(out, name)
                                     .arg(size.width())
                                     .arg(size.height());
            QVERIFY(ok(ui().request(
                {{QStringLiteral("cmd"), QStringLiteral("screenshot")}, {QStringLiteral("path"), path}})));
        }
        resize(kSmallest);
    }
    void resize(QSize size)
    {
        const QJsonObject reply = ui().request({{QStringLiteral("cmd"), QStringLiteral("resize")},
                                                {QStringLiteral("width"), size.width()},
                                                {QStringLiteral("height"), size.height()}});
        QVERIFY(ok(reply));
        QCOMPARE(reply[QLatin1String("width")].toInt(), size.width());
        QCOMPARE(reply[QLatin1String("height")].toInt(), size.height());
    }
    QStringList popups() const
    {
        QStringList names;
        const QJsonArray open = m_ui->page()[QLatin1String("popups")].toArray();
        for (const QJsonValue &name : open)
            names.append(name.toString());
        return names;
    }
    // Escape closes the dialog and the focus is back on `opener`.
    void escapeBackTo(const QString &opener)
    {
        press(QStringLiteral("Escape"));
        QTRY_VERIFY_WITH_TIMEOUT(popups().isEmpty(), 5000);
        QTRY_VERIFY2(focus().matches(opener), qPrintable(focus().describe()));
    }

private slots:
    void init()
    {
        m_tools = std::make_unique<test::FakeTools>();
        m_backend = std::make_unique<test::DevBackendProcess>(
            test::buildtree::devBackendExecutable(),
            QStringList{QStringLiteral("--port"), QStringLiteral("18680")});
        QVERIFY2(m_backend->isRunning(), "the development backend did not start on its port");
        m_home = std::make_unique<QTemporaryDir>();
        m_client = std::make_unique<test::ClientProcess>(test::buildtree::torvikExecutable(), m_home->path());
        m_ui = std::make_unique<test::AutomationClient>(m_client->socket());
        QVERIFY(m_ui->connectToServer(20s));
        resize(kSmallest);
    }
    void cleanup()
    {
        if (m_ui && m_ui->isConnected())
            m_ui->request({{QStringLiteral("cmd"), QStringLiteral("quit")}});
        if (m_client)
            m_client->process().waitForFinished(10000);
        m_ui.reset();
        m_client.reset();
        m_home.reset();
        m_backend.reset();
        m_tools.reset();
    }

    // The main form and the pages it opens, a guest's first launch.
    void theMainFormAndItsPages()
    {
        arrive(QStringLiteral("AccelerateHomeScreen"), QStringLiteral("connectButton"));
        QVERIFY(ui().waitForText(QStringLiteral("香港 01"), 15s));
        QCOMPARE(focus().name, QStringLiteral("点击连接"));
        walk(QStringLiteral("AccelerateHomeScreen"),
             {"activityEntry", "remainingTimeBlock", "connectButton", "nodeEntry", "smartModeItem",
              "globalModeItem", "加速", "套餐", "设置"});
        pictures(QStringLiteral("home-main"));
        // The arrows move between the two modes.
        activate(QStringLiteral("smartModeItem"));
        press(QStringLiteral("Right"));
        QCOMPARE(focus().objectName, QStringLiteral("globalModeItem"));
        QCOMPARE(focus().role, QStringLiteral("RadioButton"));

        // 选择节点: the selected node's row, Down to the next node, Escape back.
        activate(QStringLiteral("nodeEntry"));
        arrive(QStringLiteral("NodeSelectionScreen"), QStringLiteral("nodeRow_0"));
        QCOMPARE(focus().name, QStringLiteral("香港 01"));
        QCOMPARE(focus().role, QStringLiteral("ListItem"));
        walk(QStringLiteral("NodeSelectionScreen"), {"backButton", "reloadButton", "nodeRow_0"});
        pictures(QStringLiteral("nodes"));
        for (int row = 1; row <= 6; ++row) {
            press(QStringLiteral("Down"));
            QCOMPARE(focus().objectName, QStringLiteral("nodeRow_%1").arg(row));
        }
        press(QStringLiteral("Up"));
        QCOMPARE(focus().objectName, QStringLiteral("nodeRow_5"));
        press(QStringLiteral("Escape"));
        arrive(QStringLiteral("AccelerateHomeScreen"), QStringLiteral("nodeEntry"));

        // 套餐: the cards with the arrows, the chooser and the binding dialog.
        activate(QStringLiteral("套餐"));
        arrive(QStringLiteral("PlansScreen"), QStringLiteral("planCard_0"));
        walk(QStringLiteral("PlansScreen"),
             {"backButton", "bindChip", "planCard_0", "planCard_1", "planCard_2", "buyButton"});
        pictures(QStringLiteral("plans"));
        press(QStringLiteral("Right"));
        QCOMPARE(focus().objectName, QStringLiteral("planCard_1"));
        press(QStringLiteral("Down"));
        QCOMPARE(focus().objectName, QStringLiteral("planCard_3"));
        press(QStringLiteral("Space"));
        QTRY_VERIFY(ui().property(QStringLiteral("planCard_3"), QStringLiteral("selected")).toBool());
        activate(QStringLiteral("buyButton"));
        QTRY_VERIFY(popups().contains(QStringLiteral("payChooser")));
        QTRY_VERIFY(focus().objectName.startsWith(QLatin1String("payPlatformChip_")));
        walk(QStringLiteral("payChooser"),
             {"payPlatformChip_0", "payTypeItem_0", "payCancelButton", "payConfirmButton"});
        pictures(QStringLiteral("plans-chooser"));
        escapeBackTo(QStringLiteral("buyButton"));
        activate(QStringLiteral("bindChip"));
        QTRY_VERIFY(focus().matches(QStringLiteral("bindAccountField")));
        walk(QStringLiteral("BindAccountDialog"),
             {"bindAccountField", "bindPasswordField", "bindCodeField", "bindSendCodeButton",
              "bindCancelButton", "bindConfirmButton"});
        pictures(QStringLiteral("plans-bind"));
        escapeBackTo(QStringLiteral("bindChip"));
        press(QStringLiteral("Escape"));
        arrive(QStringLiteral("AccelerateHomeScreen"), QStringLiteral("套餐"));

        // 活动: the tabs with the arrows, a card's details sheet.
        activate(QStringLiteral("activityEntry"));
        arrive(QStringLiteral("ActivityCenterScreen"), QStringLiteral("promotionsTab"));
        QTRY_VERIFY(!ui().property(QStringLiteral("activityList"), QStringLiteral("count")).isUndefined());
        walk(QStringLiteral("ActivityCenterScreen"), {"backButton", "promotionsTab", "announcementsTab"});
        pictures(QStringLiteral("activities"));
        press(QStringLiteral("Right"));
        QCOMPARE(focus().objectName, QStringLiteral("announcementsTab"));
        QTRY_COMPARE(ui().property(QStringLiteral("tabHighlight"), QStringLiteral("x")).toDouble(), 154.0);
        press(QStringLiteral("Tab"));
        QCOMPARE(focus().role, QStringLiteral("ListItem"));
        QCOMPARE(focus().name, QStringLiteral("节点维护公告"));
        press(QStringLiteral("Down"));
        QCOMPARE(focus().name, QStringLiteral("新版本发布"));
        press(QStringLiteral("Up"));
        QCOMPARE(focus().name, QStringLiteral("节点维护公告")); // an item without a link: its details
        press(QStringLiteral("Return"));
        QTRY_VERIFY(popups().contains(QStringLiteral("activityDetailsSheet")));
        walk(QStringLiteral("activityDetailsSheet"), {"detailCloseButton"});
        pictures(QStringLiteral("activity-sheet"));
        press(QStringLiteral("Escape"));
        QTRY_VERIFY_WITH_TIMEOUT(popups().isEmpty(), 5000);
        press(QStringLiteral("Escape"));
        arrive(QStringLiteral("AccelerateHomeScreen"), QStringLiteral("activityEntry"));

        // 设置: the panel, a dialog, and signing out through the confirmation.
        activate(QStringLiteral("设置"));
        arrive(QStringLiteral("SettingsPanelScreen"), QStringLiteral("sourceTile"));
        walk(QStringLiteral("SettingsPanelScreen"),
             {"backButton", "sourceTile", "customerServiceTile", "lossPreventionTile", "shareTile",
              "termsTile", "privacyTile", "signOutButton", "deleteAccountButton"});
        pictures(QStringLiteral("settings-panel"));
        activate(QStringLiteral("lossPreventionTile"));
        QTRY_VERIFY(popups().contains(QStringLiteral("lossPreventionDialog")));
        walk(QStringLiteral("lossPreventionDialog"), {"lossPreventionClose"});
        pictures(QStringLiteral("settings-loss-prevention"));
        escapeBackTo(QStringLiteral("lossPreventionTile"));
        activate(QStringLiteral("signOutButton"));
        QTRY_VERIFY(popups().contains(QStringLiteral("signOutDialog")));
        QTRY_COMPARE(focus().name, QStringLiteral("取消")); // a dangerous choice starts on "取消"
        walk(QStringLiteral("signOutDialog"), {"取消", "退出"});
        pictures(QStringLiteral("settings-sign-out"));
        activate(QStringLiteral("退出"));
        arrive(QStringLiteral("LoginScreen"), QStringLiteral("accountField"));
    }

    // Signed out: sign-in, reset and registration with the keyboard, then the home form of a new
    // account with its plans and settings pages.
    void theAccountPagesAndTheHomeForm()
    {
        arrive(QStringLiteral("AccelerateHomeScreen"), QStringLiteral("connectButton"));
        activate(QStringLiteral("设置"));
        arrive(QStringLiteral("SettingsPanelScreen"), QStringLiteral("sourceTile"));
        activate(QStringLiteral("signOutButton"));
        QTRY_VERIFY(popups().contains(QStringLiteral("signOutDialog")));
        activate(QStringLiteral("退出"));

        arrive(QStringLiteral("LoginScreen"), QStringLiteral("accountField"));
        walk(QStringLiteral("LoginScreen"),
             {"accountField", "passwordField", "passwordVisibilityButton", "rememberPasswordBox",
              "忘记密码？", "agreementBox", "《服务条款》", "《隐私政策》", "登录", "新用户注册",
              "在线客服"});
        pictures(QStringLiteral("login"));

        activate(QStringLiteral("忘记密码？"));
        arrive(QStringLiteral("ResetPasswordScreen"), QStringLiteral("emailField"));
        walk(QStringLiteral("ResetPasswordScreen"),
             {"backButton", "emailField", "codeField", "sendCodeButton", "newPasswordField",
              "newPasswordFieldVisibility", "resetButton"});
        pictures(QStringLiteral("reset"));
        press(QStringLiteral("Escape"));
        arrive(QStringLiteral("LoginScreen"), QStringLiteral("忘记密码？"));

        activate(QStringLiteral("新用户注册"));
        arrive(QStringLiteral("RegisterScreen"), QStringLiteral("emailField"));
        walk(QStringLiteral("RegisterScreen"),
             {"backButton", "emailField", "codeField", "sendCodeButton", "passwordField",
              "passwordFieldVisibility", "confirmPasswordField", "confirmPasswordFieldVisibility", "termsBox",
              "termsBoxPage", "privacyBox", "privacyBoxPage", "registerButton"});
        pictures(QStringLiteral("register"));
        const QString email = QStringLiteral("keys.only@example.com");
        QVERIFY(ok(ui().type(QStringLiteral("emailField"), email)));
        activate(QStringLiteral("sendCodeButton"));
        const QString code =
            m_backend->waitForLine(QStringLiteral("^EMAIL CODE keys\\.only@example\\.com (\\d+)$"));
        QVERIFY2(!code.isEmpty(), "the backend sent no code");
        QVERIFY(ok(ui().type(QStringLiteral("codeField"), code)));
        QVERIFY(ok(ui().type(QStringLiteral("passwordField"), QStringLiteral("s3cret-pass"))));
        QVERIFY(ok(ui().type(QStringLiteral("confirmPasswordField"), QStringLiteral("s3cret-pass"))));
        for (const QString &box : {QStringLiteral("termsBox"), QStringLiteral("privacyBox")}) {
            for (int step = 0; step < 20 && !focus().matches(box); ++step)
                press(QStringLiteral("Tab"));
            press(QStringLiteral("Space"));
            QTRY_VERIFY(ui().property(box, QStringLiteral("checked")).toBool());
        }
        // Enter in a field submits the form.
        QVERIFY(ok(ui().type(QStringLiteral("confirmPasswordField"), QStringLiteral("s3cret-pass"))));
        press(QStringLiteral("Return"));

        arrive(QStringLiteral("HomeScreen"), QStringLiteral("connectButton"));
        QCOMPARE(focus().name, QStringLiteral("开始加速"));
        QVERIFY(ui().waitForText(QStringLiteral("香港 01"), 15s)); // the node entry's name stays put
        walk(QStringLiteral("HomeScreen"),
             {"activityEntry", "remainingTimeBlock", "connectButton", "nodeEntry", "smartModeItem",
              "globalModeItem", "首页", "套餐", "设置"});
        pictures(QStringLiteral("home-home"));

        activate(QStringLiteral("套餐"));
        arrive(QStringLiteral("PlanRechargeScreen"), QStringLiteral("planCard_0"));
        walk(QStringLiteral("PlanRechargeScreen"),
             {"backButton", "planCard_0", "planBuyButton_0", "planCard_1"});
        pictures(QStringLiteral("plan-recharge"));
        activate(QStringLiteral("planBuyButton_0"));
        QTRY_VERIFY(popups().contains(QStringLiteral("payChooser")));
        walk(QStringLiteral("payChooser on PlanRechargeScreen"), {"payPlatformChip_0", "payConfirmButton"});
        pictures(QStringLiteral("plan-recharge-chooser"));
        escapeBackTo(QStringLiteral("planBuyButton_0"));
        press(QStringLiteral("Escape"));
        arrive(QStringLiteral("HomeScreen"), QStringLiteral("套餐"));

        activate(QStringLiteral("设置"));
        arrive(QStringLiteral("SettingsScreen"), QStringLiteral("signOutRow"));
        walk(QStringLiteral("SettingsScreen"),
             {"backButton", "signOutRow", "lossPreventionRow", "shareRow", "customerServiceRow", "sourceRow",
              "deleteAccountRow", "termsRow", "privacyRow"});
        pictures(QStringLiteral("settings"));
        activate(QStringLiteral("sourceRow"));
        QTRY_VERIFY(popups().contains(QStringLiteral("sourceDialog")));
        walk(QStringLiteral("sourceDialog"), {"source_0", "sourceClose"});
        pictures(QStringLiteral("settings-source"));
        escapeBackTo(QStringLiteral("sourceRow"));
        activate(QStringLiteral("shareRow"));
        QTRY_VERIFY(popups().contains(QStringLiteral("shareDialog")));
        walk(QStringLiteral("shareDialog"), {"shareClose", "shareCopy"});
        pictures(QStringLiteral("settings-share"));
        escapeBackTo(QStringLiteral("shareRow"));

        // A web page (the service terms): its back arrow first; Escape goes back.
        activate(QStringLiteral("termsRow"));
        arrive(QStringLiteral("WebPageScreen"), QStringLiteral("backButton"));
        QTRY_VERIFY_WITH_TIMEOUT(
            !ui().property(QStringLiteral("webPageSpinner"), QStringLiteral("visible")).toBool(), 20000);
        walk(QStringLiteral("WebPageScreen"), {"backButton", "(web content)"});
        pictures(QStringLiteral("web-page"));
        press(QStringLiteral("Escape"));
        arrive(QStringLiteral("SettingsScreen"), QStringLiteral("termsRow"));
    }
};

QTEST_GUILESS_MAIN(TestKeyboardFlow)
#include "tst_keyboardflow.moc"
