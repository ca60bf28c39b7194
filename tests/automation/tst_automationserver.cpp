// The automation server of test builds, driven through its real local socket by the test client while
// the real application runs in its window offscreen: reading the page and its items, clicking, typing,
// properties, back, screenshots, quitting, malformed requests and a second client.

#include "automation/automationserver.h"
#include "automationclient.h"
#include "buildtree.h"
#include "core/navigator.h"
#include "core/preferences.h"
#include "faketools.h"
#include "hostwindow.h"
#include "logcapture.h"
#include "memoryprotectedstore.h"
#include "offlinesettings.h"
#include "quickitems.h"
#include "root/approot.h"
#include "tray/systemtray.h"

#include <QFile>
#include <QImageReader>
#include <QJsonDocument>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace velmora;

namespace {

// Builds a request object as the client sends it. A "cmd" already among the members is
// overwritten, so the first argument decides; fromLatin1 limits the name to Latin-1.
QJsonObject cmd(const char *name, QJsonObject members = {})
{
    members.insert(QStringLiteral("cmd"), QString::fromLatin1(name));
    return members;
}

// A missing or non-boolean "ok" reads as false, so an empty reply counts as a failure too.
bool isOk(const QJsonObject &reply)
{
    return reply.value(QStringLiteral("ok")).toBool();
}

// The listed item with this objectName; empty when it is not listed.
QJsonObject listed(const QJsonArray &items, const QString &objectName)
{
    // The first match wins. For an item that is not listed, value() on the empty result is
    // undefined, which equals neither false nor a string, so a comparison on it fails instead of
    // passing by accident.
    for (const QJsonValue &item : items) {
        if (item.toObject().value(QStringLiteral("objectName")).toString() == objectName)
            return item.toObject();
    }
    return {};
}

// Position of the first listed item with this text or objectName; -1 when it is not listed.
qsizetype positionOf(const QJsonArray &items, const QString &textOrName)
{
    // Scans in list order, so a smaller position means nearer the top. The -1 for a missing item
    // is smaller than every real position: an order check with "<" needs its left side proven
    // present first.
    for (qsizetype i = 0; i < items.size(); ++i) {
        const QJsonObject item = items.at(i).toObject();
        if (item.value(QStringLiteral("text")).toString() == textOrName ||
            item.value(QStringLiteral("objectName")).toString() == textOrName)
            return i;
    }
    return -1;
}

// Leaves a socket file behind with nobody listening, as a crashed run does.
bool makeStaleSocket(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    // Zero-filled, so the path copied in below stays terminated without writing the final null
    // byte.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path must leave one byte free for that null: with the 108 bytes sun_path has on Linux,
    // 107 is the longest name accepted.
    if (size_t(name.size()) >= sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0;
    // Closing the descriptor does not unlink the name that bind() created. Since listen() was
    // never called, the file stays as a socket nobody answers.
    if (fd >= 0)
        ::close(fd);
    // True only when the file is really there, so a test cannot go on with a path that was never
    // occupied.
    return bound && QFile::exists(path);
}

} // namespace

// Qt Test calls init() before and cleanup() after every test function and every data row, so each
// one starts with a new application, window and connection. Only the temporary folder lives
// through the whole run, which is why file names in it carry the test's name. Tests act through
// m_client and then check the application's own objects directly, as both live in this process.
class TestAutomationServer : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Set anew by init(); kept as a member so that a test can connect another client to the same
    // server.
    QString m_socket;
    // Created before the application root and released after it, so it is there for the root's
    // whole life.
    std::unique_ptr<test::FakeTools> m_tools;
    std::unique_ptr<AppRoot> m_root;
    std::unique_ptr<HostWindow> m_window;
    std::unique_ptr<test::AutomationClient> m_client;

    // Valid only between a successful start() in init() and cleanup(), as the window pointer is
    // dereferenced unchecked.
    QQuickView &view() { return *m_window->view(); }

    // Lays the fixture scene over the current page of the running application.
    QQuickItem *attachFixture()
    {
        // The fixture goes on whatever page the stack shows now, so the login page must be in
        // place first; init() waits for that.
        auto *stack = test::findItem(view().rootObject(), QStringLiteral("pageStack"));
        auto *page = stack ? stack->property("currentItem").value<QQuickItem *>() : nullptr;
        if (!page)
            return nullptr;
        // A local file loads synchronously, so create() can follow at once. The component may go
        // at the end of this function; the object it made lives on.
        QQmlComponent component(view().engine(),
                                QUrl::fromLocalFile(test::buildtree::sourceFile(
                                    QStringLiteral("tests/automation/AutomationFixture.qml"))));
        // Null when the file fails to load or its root is not an item. The error text goes to the
        // log, because the caller only sees a null pointer.
        auto *fixture = qobject_cast<QQuickItem *>(component.create());
        if (!fixture) {
            qWarning().noquote() << component.errorString();
            return nullptr;
        }
        // Two parents for two purposes: the QObject parent owns the fixture and deletes it with
        // the page, the parent item puts it into the scene. Without the second it would exist but
        // never be drawn or clicked.
        fixture->setParent(page);
        fixture->setParentItem(page);
        return fixture;
    }

private slots:
    // Every test runs the real application with its own socket; it lands on the login page (not a
    // first launch, not signed in) and the client is connected to the server the entry sequence started.
    void init()
    {
        // Function name plus row name without spaces, such as
        // "clickReachesControlsLikeAPersonMouseArea". The data tag is null for a test without rows
        // and then adds nothing.
        const QString tag = QString::fromLatin1(QTest::currentTestFunction()) +
                            QString::fromLatin1(QTest::currentDataTag()).remove(QLatin1Char(' '));
        // Cut to 40 characters because a socket address holds only a short path. Rows may
        // therefore share a socket name: popupsComeFirstAndIndexPicksTheNextMatch is exactly 40
        // long, so its three rows use the same path one after another. The preferences name below
        // stays uncut and differs for each row.
        m_socket = m_dir.filePath(tag.left(40) + QStringLiteral(".sock"));
        const QString preferences = m_dir.filePath(tag + QStringLiteral(".json"));
        QFile::remove(preferences);
        {
            // Written before the application exists, since these two values decide the page it
            // lands on. The scope ends this object before AppRoot is given the same path.
            Preferences prefs(preferences);
            prefs.setBool(QStringLiteral("isFirstLaunch"), false);
            prefs.setBool(QStringLiteral("isAuthenticated"), false);
        }
        m_tools = std::make_unique<test::FakeTools>();
        AppRootConfig config;
        config.settings = test::offlineSettings();
        // Replaces whatever the offline settings hold. A socket name is what makes the application
        // start a server; profileWithoutSocketNameStartsNoServer() covers the empty one.
        config.settings.automationSocket = m_socket;
        config.preferencesPath = preferences;
        config.protectedStore = std::make_unique<test::MemoryProtectedStore>();
        m_root = std::make_unique<AppRoot>(std::move(config));
        m_window = std::make_unique<HostWindow>();
        // The window works on the root by reference, so the root must outlive it.
        QVERIFY(m_window->start(*m_root));
        QVERIFY(QTest::qWaitForWindowExposed(&view()));

        // Only after the window has started, because the server the client connects to comes up
        // during that start. The wait for the login page gives every test the same starting point.
        m_client = std::make_unique<test::AutomationClient>(m_socket);
        QVERIFY(m_client->connectToServer());
        QVERIFY(m_client->waitForPage(QStringLiteral("LoginScreen")));
    }

    // Tears down in the reverse order of init(): the window goes before the root it refers to.
    // Resetting an empty pointer does nothing, so this also works when init() stopped halfway.
    void cleanup()
    {
        m_client.reset();
        m_window.reset();
        m_root.reset();
        m_tools.reset();
    }

    // Stacks a dialog of the application over a popup of the page, then checks the order in which
    // both "page" and "texts" report them.
    void pageNamesTheScreenAndTheOpenDialog()
    {
        QJsonObject page = m_client->page();
        QVERIFY(isOk(page));
        QCOMPARE(page.value(QStringLiteral("page")).toString(), QStringLiteral("LoginScreen"));
        QCOMPARE(page.value(QStringLiteral("depth")).toInt(), 1);
        QCOMPARE(page.value(QStringLiteral("popups")).toArray(), QJsonArray());

        // A page's own popup is open when the app dialog opens over it.
        QQuickItem *fixture = attachFixture();
        QVERIFY(fixture);
        // Opened directly on the fixture, not through the server. The popup need not be reported
        // at once, hence the retrying comparison.
        QMetaObject::invokeMethod(fixture, "openPopup");
        QTRY_COMPARE(m_client->page().value(QStringLiteral("popups")).toArray(),
                     QJsonArray{QStringLiteral("fixturePopup")});

        // The spy must exist before the question is asked and answered, as it records only signals
        // emitted after its creation.
        QSignalSpy answered(m_root->dialogs(), &DialogService::answered);
        // The result is kept to the end of the test: it must be ready once the button has been
        // clicked.
        auto question = m_root->dialogs()->ask({.name = QStringLiteral("confirmDialog"),
                                                .title = QStringLiteral("确认操作"),
                                                .text = QStringLiteral("Go on?"),
                                                .buttons = {QStringLiteral("取消"), QStringLiteral("继续")}});
        QVERIFY(m_client->waitForText(QStringLiteral("继续")));
        page = m_client->page();
        QCOMPARE(page.value(QStringLiteral("popups")).toArray(),
                 (QJsonArray{QStringLiteral("confirmDialog"), QStringLiteral("fixturePopup")}));

        // Topmost first: the dialog's items, the page popup's, the chrome, the page.
        const QJsonArray items = m_client->texts();
        // The chain below proves presence as well as order: a missing right side would be -1 and
        // fail the "<". Only the leftmost item could slip through as -1, and "继续" has already been
        // waited for above.
        QVERIFY(positionOf(items, QStringLiteral("取消")) >= 0);
        QVERIFY(positionOf(items, QStringLiteral("继续")) < positionOf(items, QStringLiteral("twinPopup")));
        QVERIFY(positionOf(items, QStringLiteral("twinPopup")) < positionOf(items, QStringLiteral("shell")));
        QVERIFY(positionOf(items, QStringLiteral("shell")) <
                positionOf(items, QStringLiteral("fixtureButton")));

        QVERIFY(isOk(m_client->click(QStringLiteral("继续"))));
        // Checked without retrying, so the answer must have been given by the time the click is
        // acknowledged. The 1 is the position of "继续" in the buttons list, counted from 0 after
        // "取消".
        QCOMPARE(answered.size(), 1);
        QCOMPARE(answered.first().first().toInt(), 1);
        // Only the dialog closes; the page's popup beneath it stays open.
        QTRY_COMPARE(m_client->page().value(QStringLiteral("popups")).toArray(),
                     QJsonArray{QStringLiteral("fixturePopup")});
        QVERIFY(question.isReady());
    }

    // Follows one page through being shown, covered by another and uncovered again, and compares
    // the listed items at each stage.
    void textsListOnlyWhatIsVisibleOnTheCurrentPage()
    {
        QVERIFY(attachFixture());
        QJsonArray items = m_client->texts();
        // Compares the whole object, so an additional or missing member in an entry fails here as
        // well.
        QCOMPARE(listed(items, QStringLiteral("fixtureButton")),
                 (QJsonObject{{QStringLiteral("objectName"), QStringLiteral("fixtureButton")},
                              {QStringLiteral("text"), QStringLiteral("Press fixture")},
                              {QStringLiteral("enabled"), true},
                              {QStringLiteral("type"), QStringLiteral("Button")}}));
        // An entry that is not listed gives an undefined value, which is not equal to false, so
        // this also proves that the disabled button is listed.
        QCOMPARE(listed(items, QStringLiteral("disabledButton")).value(QStringLiteral("enabled")), false);
        QCOMPARE(listed(items, QStringLiteral("fixtureField")).value(QStringLiteral("type")),
                 QStringLiteral("TextField"));
        QCOMPARE(listed(items, QStringLiteral("padded")).value(QStringLiteral("text")),
                 QStringLiteral("Padded fixture"));
        for (const char *hidden : {"hiddenText", "hiddenChild", "zeroSizeText"})
            QVERIFY2(listed(items, QString::fromLatin1(hidden)).isEmpty(), hidden);
        // The page stack itself is chrome, so a test can see whether a page is still coming in.
        QCOMPARE(listed(items, QStringLiteral("pageStack")).value(QStringLiteral("type")),
                 QStringLiteral("StackView"));
        // Items outside the page can be read by name too. Comparing with a JSON false rather than
        // through toBool() keeps a missing value from passing.
        QCOMPARE(m_client->property(QStringLiteral("pageStack"), QStringLiteral("busy")), QJsonValue(false));

        // The message bar is chrome above the page.
        m_root->messageBar()->show(QStringLiteral("已保存"), MessageBar::Tone::Success, 60);
        QVERIFY(m_client->waitForText(QStringLiteral("已保存")));
        items = m_client->texts();
        QCOMPARE(listed(items, QStringLiteral("messageBarText")).value(QStringLiteral("text")),
                 QStringLiteral("已保存"));

        // A page pushed over the fixture's page hides it at once, even while the old page is still
        // drawn leaving; back brings it again.
        m_root->navigator()->push(Navigator::Screen::SettingsScreen);
        QCOMPARE(positionOf(m_client->texts(), QStringLiteral("fixtureButton")), -1);
        QVERIFY(m_client->waitForPage(QStringLiteral("SettingsScreen")));
        QCOMPARE(m_client->page().value(QStringLiteral("depth")).toInt(), 2);
        QCOMPARE(positionOf(m_client->texts(), QStringLiteral("fixtureButton")), -1);

        // This time the way back goes through the socket, and the navigator's own state is then
        // compared with what the reply says.
        QVERIFY(isOk(m_client->request(cmd("back"))));
        QVERIFY(m_client->waitForPage(QStringLiteral("LoginScreen")));
        QCOMPARE(m_client->page().value(QStringLiteral("depth")).toInt(), 1);
        QCOMPARE(m_root->navigator()->current(), Navigator::Screen::LoginScreen);
        QVERIFY(m_client->waitForText(QStringLiteral("Press fixture")));
    }

    // Three items share the text "Twin". Index 0 is the topmost match, and the count runs on
    // downwards from the popup into the page.
    void popupsComeFirstAndIndexPicksTheNextMatch_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("clicked");
        QTest::newRow("topmost: the popup's") << 0 << QStringLiteral("twinPopup");
        QTest::newRow("then the page's first") << 1 << QStringLiteral("twinA");
        QTest::newRow("then the page's second") << 2 << QStringLiteral("twinB");
    }

    // Clicks by text and index, then asks the fixture which of the items with that text received
    // the click.
    void popupsComeFirstAndIndexPicksTheNextMatch()
    {
        QFETCH(int, index);
        QFETCH(QString, clicked);
        QQuickItem *fixture = attachFixture();
        QVERIFY(fixture);
        QMetaObject::invokeMethod(fixture, "openPopup");
        // The popup must be open before the click; otherwise its item would not be counted and
        // every index would point one item further down.
        QTRY_COMPARE(m_client->page().value(QStringLiteral("popups")).toArray(),
                     QJsonArray{QStringLiteral("fixturePopup")});

        const QJsonObject reply = m_client->request(cmd(
            "click", {{QStringLiteral("text"), QStringLiteral("Twin")}, {QStringLiteral("index"), index}}));
        QVERIFY2(isOk(reply), qPrintable(reply.value(QStringLiteral("error")).toString()));
        QCOMPARE(fixture->property("twinClicked").toString(), clicked);
    }

    // Each row names a locator, its value and the fixture property that counts the clicks. The
    // button appears twice to cover both locators on the same item.
    void clickReachesControlsLikeAPerson_data()
    {
        QTest::addColumn<QString>("locator");
        QTest::addColumn<QString>("value");
        // A byte array because QObject::property() takes its name as a char pointer.
        QTest::addColumn<QByteArray>("counter");
        QTest::newRow("Button by objectName") << "objectName"
                                              << "fixtureButton" << QByteArray("buttonClicks");
        QTest::newRow("Button by text") << "text"
                                        << "Press fixture" << QByteArray("buttonClicks");
        QTest::newRow("MouseArea") << "objectName"
                                   << "fixtureArea" << QByteArray("areaClicks");
        QTest::newRow("TapHandler") << "objectName"
                                    << "fixtureTap" << QByteArray("taps");
    }

    // Sends one click and expects exactly one reaction from the control, whichever way that
    // control handles input.
    void clickReachesControlsLikeAPerson()
    {
        QFETCH(QString, locator);
        QFETCH(QString, value);
        QFETCH(QByteArray, counter);
        QQuickItem *fixture = attachFixture();
        QVERIFY(fixture);
        // The locator column becomes the member's key, so the second row sends
        // {"cmd":"click","text":"Press fixture"}.
        const QJsonObject reply = m_client->request(cmd("click", {{locator, value}}));
        QVERIFY2(isOk(reply), qPrintable(reply.value(QStringLiteral("error")).toString()));
        // Exactly 1: the fixture is new for each row and starts at 0, so a click delivered twice
        // would show as 2.
        QCOMPARE(fixture->property(counter).toInt(), 1);
    }

    // Types over existing text, then types an empty text, then tries items that cannot be edited.
    // The fixture's edit counter shows that the field reported the changes, not merely that its
    // text differs.
    void typeReplacesTheTextAsTyped()
    {
        QQuickItem *fixture = attachFixture();
        QVERIFY(fixture);
        QQuickItem *field = test::findItem(fixture, QStringLiteral("fixtureField"));

        QVERIFY(isOk(m_client->type(QStringLiteral("fixtureField"), QStringLiteral("新的文字 7"))));
        QCOMPARE(field->property("text").toString(), QStringLiteral("新的文字 7"));
        QVERIFY(field->hasActiveFocus());
        QCOMPARE(fixture->property("lastEdit").toString(), QStringLiteral("新的文字 7"));
        // How many edits one request causes is left open; at least one must be reported, and the
        // number must grow with the next request.
        const int edits = fixture->property("edits").toInt();
        QVERIFY(edits >= 1);

        // An empty text is a valid request that clears the field, unlike a request without "text",
        // which malformedRequestsAreAnsweredInOrderAndChangeNothing() expects to be refused.
        QVERIFY(isOk(m_client->type(QStringLiteral("fixtureField"), QString())));
        QCOMPARE(field->property("text").toString(), QString());
        QVERIFY(fixture->property("edits").toInt() > edits);
        QCOMPARE(fixture->property("lastEdit").toString(), QString());

        // Not editable: refused, nothing changes.
        for (const char *name : {"readOnlyField", "fixtureButton"}) {
            const QJsonObject reply = m_client->type(QString::fromLatin1(name), QStringLiteral("x"));
            QVERIFY2(!isOk(reply) && !reply.value(QStringLiteral("error")).toString().isEmpty(), name);
        }
        QCOMPARE(test::findItem(fixture, QStringLiteral("readOnlyField"))->property("text").toString(),
                 QStringLiteral("fixed"));
    }

    // One row for each kind of value. The expected column is a QJsonValue, so the JSON type is
    // compared along with the content: the number 0 would not match the string "0".
    void propertyReadsValuesAsJson_data()
    {
        QTest::addColumn<QString>("objectName");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QJsonValue>("expected");
        QTest::newRow("string") << "fixtureField"
                                << "text" << QJsonValue(QStringLiteral("old text"));
        QTest::newRow("bool") << "disabledButton"
                              << "enabled" << QJsonValue(false);
        QTest::newRow("int") << "fixture"
                             << "buttonClicks" << QJsonValue(0);
        // An enum arrives as its plain number, here 2 for Qt::AlignRight, not as its name.
        QTest::newRow("enum as number") << "padded"
                                        << "horizontalAlignment" << QJsonValue(int(Qt::AlignRight));
        QTest::newRow("colour") << "fixtureArea"
                                << "color" << QJsonValue(QStringLiteral("#008080"));
        // An object cannot be sent as JSON, so its objectName stands for it.
        QTest::newRow("object as its name") << "fixture"
                                            << "target" << QJsonValue(QStringLiteral("twinA"));
        QTest::newRow("JavaScript list") << "fixture"
                                         << "numbers" << QJsonValue(QJsonArray{1, 2});
    }

    // Sends the request in full rather than through the client's property(), so that a refusal
    // shows the server's error text in the test output.
    void propertyReadsValuesAsJson()
    {
        QFETCH(QString, objectName);
        QFETCH(QString, name);
        QFETCH(QJsonValue, expected);
        QVERIFY(attachFixture());
        const QJsonObject reply = m_client->request(
            cmd("property", {{QStringLiteral("objectName"), objectName}, {QStringLiteral("name"), name}}));
        QVERIFY2(isOk(reply), qPrintable(reply.value(QStringLiteral("error")).toString()));
        QCOMPARE(reply.value(QStringLiteral("value")), expected);
    }

    // Takes a picture into an existing folder, then into one that does not exist. The second must
    // be refused and leave no file behind.
    void screenshotWritesADecodablePng()
    {
        const QString path = m_dir.filePath(QStringLiteral("window.png"));
        QVERIFY(isOk(m_client->request(cmd("screenshot", {{QStringLiteral("path"), path}}))));
        QImageReader reader(path);
        QCOMPARE(reader.format(), QByteArray("png"));
        const QImage picture = reader.read();
        QVERIFY(!picture.isNull());
        // The picture is in device pixels while the view's size is not: a 900 by 600 view at a
        // ratio of 2 would give 1800 by 1200.
        QCOMPARE(picture.size(), view().size() * view().devicePixelRatio());

        const QString nowhere = m_dir.filePath(QStringLiteral("missing-folder/window.png"));
        const QJsonObject refused = m_client->request(cmd("screenshot", {{QStringLiteral("path"), nowhere}}));
        QVERIFY(!isOk(refused));
        QVERIFY(!QFile::exists(nowhere));
    }

    // The request is acknowledged first and the window may close a little later, so the reply is
    // read before waiting for the window to disappear.
    void quitClosesTheWindow()
    {
        QVERIFY(view().isVisible());
        QVERIFY(isOk(m_client->request(cmd("quit"))));
        QTRY_VERIFY(!view().isVisible());
    }

    // Requests written in one go are answered one line each, in order; the failed ones change nothing.
    void malformedRequestsAreAnsweredInOrderAndChangeNothing()
    {
        QQuickItem *fixture = attachFixture();
        QVERIFY(fixture);
        // Each pair holds the bytes of one line and whether it must succeed. Only the first and
        // last do; the closing "page" shows that the server still serves after 17 refusals. An
        // empty line counts as a request and gets its own reply. Index 1 is refused because
        // "fixtureButton" matches one item, so only 0 is valid, and "0" is refused for being a
        // string.
        const QList<std::pair<QByteArray, bool>> requests{
            {R"({"cmd":"page"})", true},
            {R"(not json)", false},
            {R"([1,2])", false},
            {"", false},
            {R"({"nocmd":1})", false},
            {R"({"cmd":7})", false},
            {R"({"cmd":"fly"})", false},
            {R"({"cmd":"click"})", false},
            {R"({"cmd":"click","objectName":"noSuchItem"})", false},
            {R"({"cmd":"click","text":"Hidden fixture text"})", false},
            {R"({"cmd":"click","objectName":"fixtureButton","index":1})", false},
            {R"({"cmd":"click","objectName":"fixtureButton","index":-1})", false},
            {R"({"cmd":"click","objectName":"fixtureButton","index":"0"})", false},
            {R"({"cmd":"type","objectName":"fixtureField"})", false},
            {R"({"cmd":"type","text":"lost"})", false},
            {R"({"cmd":"property","objectName":"fixtureField"})", false},
            {R"({"cmd":"property","objectName":"fixtureField","name":"noSuchProperty"})", false},
            {R"({"cmd":"screenshot"})", false},
            {R"({"cmd":"page"})", true},
        };
        // A newline ends each request, so the whole list can go out in a single send before any
        // reply is read.
        QByteArray batch;
        for (const auto &request : requests)
            batch += request.first + '\n';
        m_client->send(batch);
        // Reads the replies in the order of the requests. A reply that was dropped or doubled
        // shifts the later ones, so the final "page" would not line up.
        for (const auto &[line, ok] : requests) {
            const QJsonObject reply = m_client->nextReply();
            QVERIFY2(reply.contains(QStringLiteral("ok")), line.constData());
            QVERIFY2(isOk(reply) == ok, line.constData());
            QVERIFY2(ok || !reply.value(QStringLiteral("error")).toString().isEmpty(), line.constData());
            // An error starting with "client:" is not accepted as the server's answer, so a
            // refusal has to come from the server itself.
            QVERIFY2(
                ok || !reply.value(QStringLiteral("error")).toString().startsWith(QLatin1String("client:")),
                line.constData());
        }
        // None of the refused clicks, edits or other requests left a trace: no click counted, text
        // unchanged, still one page, connection still open.
        QCOMPARE(fixture->property("buttonClicks").toInt(), 0);
        QCOMPARE(test::findItem(fixture, QStringLiteral("fixtureField"))->property("text").toString(),
                 QStringLiteral("old text"));
        QCOMPARE(m_root->navigator()->depth(), 1);
        QVERIFY(m_client->isConnected());
    }

    // Clients are served one at a time. A second one can connect and send, but its request is held
    // until the first has gone.
    void secondClientWaitsUntilTheFirstLeaves()
    {
        test::AutomationClient second(m_socket);
        QVERIFY(second.connectToServer());
        // Compact output keeps the request on one line; the indented form contains newlines, each
        // of which would end a request.
        second.send(QJsonDocument(cmd("page")).toJson(QJsonDocument::Compact) + '\n');

        // The first client is still served; the second one's request stays unanswered meanwhile.
        QVERIFY(isOk(m_client->page()));
        QVERIFY(!second.replyWaiting());

        m_client->disconnectFromServer();
        // Nothing is sent again: this is the answer to the request made before the first client
        // left.
        const QJsonObject reply = second.nextReply();
        QVERIFY(isOk(reply));
        QCOMPARE(reply.value(QStringLiteral("page")).toString(), QStringLiteral("LoginScreen"));
        QVERIFY(isOk(second.request(cmd("texts"))));
    }

    // Keys reach whatever has the focus, as a person's keyboard: the sign-in page starts in its account
    // field; characters are typed, Tab and Shift+Tab move, Space ticks a box, Enter submits, Escape is the
    // back request. "focus" names the focused item as a screen reader hears it.
    void keysGoWhereTheFocusIs()
    {
        // Asked anew on every call, because each key may move the focus.
        auto focus = [this] { return m_client->request(cmd("focus")); };
        // Sends one key and leaves "modifiers" out when there are none, so both forms of the
        // request are used in this test.
        auto key = [this](const QString &name, const QJsonArray &modifiers = {}) {
            QJsonObject request = cmd("key", {{QStringLiteral("key"), name}});
            if (!modifiers.isEmpty())
                request.insert(QStringLiteral("modifiers"), modifiers);
            const QJsonObject reply = m_client->request(request);
            QVERIFY2(isOk(reply), qPrintable(reply.value(QStringLiteral("error")).toString()));
        };
        // The focus may arrive a little after the page, so this first check retries. The later
        // ones do not: a key must have taken effect when its reply comes.
        QTRY_COMPARE(focus().value(QStringLiteral("objectName")).toString(), QStringLiteral("accountField"));
        QCOMPARE(focus(), (QJsonObject{{QStringLiteral("ok"), true},
                                       {QStringLiteral("objectName"), QStringLiteral("accountField")},
                                       {QStringLiteral("type"), QStringLiteral("TextField")},
                                       {QStringLiteral("text"), QString()},
                                       {QStringLiteral("accessibleName"), QStringLiteral("邮箱/ID")},
                                       {QStringLiteral("accessibleRole"), QStringLiteral("EditableText")}}));
        // "a" alone and "b" with Shift give "aB", which shows that modifiers change the typed
        // character.
        key(QStringLiteral("a"));
        key(QStringLiteral("b"), {QStringLiteral("Shift")});
        QCOMPARE(m_client->property(QStringLiteral("accountField"), QStringLiteral("text")),
                 QJsonValue("aB"));

        key(QStringLiteral("Tab"));
        QCOMPARE(focus().value(QStringLiteral("objectName")).toString(), QStringLiteral("passwordField"));
        key(QStringLiteral("Tab"), {QStringLiteral("Shift")});
        QCOMPARE(focus().value(QStringLiteral("objectName")).toString(), QStringLiteral("accountField"));
        // "Backtab" without a modifier must do the same as Tab with Shift, so the pair ends where
        // it began.
        key(QStringLiteral("Tab"));
        key(QStringLiteral("Backtab"));
        QCOMPARE(focus().value(QStringLiteral("objectName")).toString(), QStringLiteral("accountField"));

        // Enter in a field submits the form: the empty password is reported under its field.
        key(QStringLiteral("Return"));
        QVERIFY(m_client->waitForText(QStringLiteral("请输入密码")));

        // Space on the focused box ticks it.
        const bool remembered =
            m_client->property(QStringLiteral("rememberPasswordBox"), QStringLiteral("checked")).toBool();
        // Moves on by Tab, at most six times, without fixing how many fields lie between. If the
        // box is not reached, the role check below fails rather than the loop running on.
        for (int step = 0;
             step < 6 && focus().value(QStringLiteral("objectName")) != QStringLiteral("rememberPasswordBox");
             ++step)
            key(QStringLiteral("Tab"));
        QCOMPARE(focus().value(QStringLiteral("accessibleRole")).toString(), QStringLiteral("CheckBox"));
        QCOMPARE(focus().value(QStringLiteral("accessibleName")).toString(), QStringLiteral("记住密码"));
        key(QStringLiteral("Space"));
        QCOMPARE(
            m_client->property(QStringLiteral("rememberPasswordBox"), QStringLiteral("checked")).toBool(),
            !remembered);

        // Escape is the back request: on the only page it changes nothing.
        key(QStringLiteral("Escape"));
        QCOMPARE(m_client->page().value(QStringLiteral("depth")).toInt(), 1);

        // No key at all, an unknown key, an unknown modifier, and modifiers given as a string
        // instead of a list.
        for (const QByteArray &bad :
             {QByteArray(R"({"cmd":"key"})"), QByteArray(R"({"cmd":"key","key":"NoSuchKey"})"),
              QByteArray(R"({"cmd":"key","key":"a","modifiers":["Hyper"]})"),
              QByteArray(R"({"cmd":"key","key":"a","modifiers":"Shift"})")}) {
            m_client->send(bad + '\n');
            const QJsonObject reply = m_client->nextReply();
            QVERIFY2(!isOk(reply) && !reply.value(QStringLiteral("error")).toString().isEmpty(),
                     bad.constData());
        }
        QCOMPARE(m_client->property(QStringLiteral("accountField"), QStringLiteral("text")),
                 QJsonValue("aB"));
    }

    // The client area is resized as a border drag would; the minimum size refuses what is smaller.
    void resizeAppliesWhatTheWindowAllows()
    {
        // The reply carries the size that was applied, which can differ from the one asked for, as
        // the next request shows.
        QJsonObject reply = m_client->request(
            cmd("resize", {{QStringLiteral("width"), 900}, {QStringLiteral("height"), 600}}));
        QVERIFY(isOk(reply));
        QCOMPARE(reply.value(QStringLiteral("width")).toInt(), 900);
        QCOMPARE(reply.value(QStringLiteral("height")).toInt(), 600);
        QTRY_COMPARE(view().size(), QSize(900, 600));

        // Width and height are limited separately: 300 is raised to the minimum width while 1000
        // is kept as asked.
        reply = m_client->request(
            cmd("resize", {{QStringLiteral("width"), 300}, {QStringLiteral("height"), 1000}}));
        QVERIFY(isOk(reply));
        QCOMPARE(reply.value(QStringLiteral("width")).toInt(), HostWindow::kMinimumSize.width());
        QCOMPARE(reply.value(QStringLiteral("height")).toInt(), 1000);
        QTRY_COMPARE(view().size(), QSize(HostWindow::kMinimumSize.width(), 1000));

        // Missing members, a zero and a number given as a string are refused, not adjusted to the
        // minimum. The size checked afterwards is still that of the last accepted request.
        for (const QJsonObject &bad :
             {cmd("resize"), cmd("resize", {{QStringLiteral("width"), 0}, {QStringLiteral("height"), 500}}),
              cmd("resize", {{QStringLiteral("width"), "900"}, {QStringLiteral("height"), 500}})})
            QVERIFY(!isOk(m_client->request(bad)));
        QTRY_COMPARE(view().size(), QSize(HostWindow::kMinimumSize.width(), 1000));
    }

    // "busy" while a page comes in, and no longer once it is in place.
    void pageSaysWhileATransitionRuns()
    {
        // Compared as JSON values, because toBool() would turn a missing "busy" into false and let
        // it pass.
        QCOMPARE(m_client->page().value(QStringLiteral("busy")), QJsonValue(false));
        // The next request follows without a wait, so it has to be answered while the transition
        // is still running.
        m_root->navigator()->push(Navigator::Screen::SettingsScreen);
        QCOMPARE(m_client->page().value(QStringLiteral("busy")), QJsonValue(true));
        QTRY_COMPARE(m_client->page().value(QStringLiteral("busy")), QJsonValue(false));
        QCOMPARE(m_client->page().value(QStringLiteral("page")).toString(), QStringLiteral("SettingsScreen"));
    }

    // The notification area's icon: its state and menu, and an entry triggered as a click would. This
    // desktop has none, which the reply says; the menu works all the same.
    void trayReadsAndTriggersTheMenu()
    {
        // Asked before this test creates a tray: the request still succeeds, with an empty menu.
        QJsonObject reply = m_client->request(cmd("tray"));
        QVERIFY(isOk(reply));
        QCOMPARE(reply.value(QStringLiteral("available")), QJsonValue(false));
        QCOMPARE(reply.value(QStringLiteral("menu")).toArray(), QJsonArray());

        new SystemTray(*m_root, view());
        reply = m_client->request(cmd("tray"));
        QVERIFY(isOk(reply));
        QCOMPARE(reply.value(QStringLiteral("available")).toBool(), QSystemTrayIcon::isSystemTrayAvailable());
        QCOMPARE(reply.value(QStringLiteral("tooltip")).toString(), QStringLiteral("未连接"));
        // Arguments in order: text, enabled, checked. The text is UTF-8, as the menu entries are
        // not Latin-1.
        auto entry = [](const char *text, bool enabled, bool checked) {
            return QJsonObject{{QStringLiteral("text"), QString::fromUtf8(text)},
                               {QStringLiteral("enabled"), enabled},
                               {QStringLiteral("checked"), checked}};
        };
        // Compares entries and their order. While not signed in, the first three are disabled, yet
        // "智能模式" still shows as the chosen mode.
        QCOMPARE(reply.value(QStringLiteral("menu")).toArray(),
                 (QJsonArray{entry("连接", false, false), entry("智能模式", false, true),
                             entry("全局模式", false, false), entry("显示窗口", true, false),
                             entry("退出", true, false)}));

        // Minimized first, so that "显示窗口" has something visible to undo.
        view().showMinimized();
        QVERIFY(
            isOk(m_client->request(cmd("tray", {{QStringLiteral("action"), QStringLiteral("显示窗口")}}))));
        QTRY_VERIFY(!(view().windowStates() & Qt::WindowMinimized));

        // Not signed in: "连接" is disabled and refused; an unknown entry is refused.
        for (const QString &refused : {QStringLiteral("连接"), QStringLiteral("飞行")}) {
            reply = m_client->request(cmd("tray", {{QStringLiteral("action"), refused}}));
            QVERIFY2(!isOk(reply) && !reply.value(QStringLiteral("error")).toString().isEmpty(),
                     qPrintable(refused));
        }
        // An entry is chosen by its text only: the number 3 is not taken as a position, although
        // counted from 0 it would be "显示窗口".
        QVERIFY(!isOk(m_client->request(cmd("tray", {{QStringLiteral("action"), 3}}))));

        // "退出" closes the window as its own close button does.
        QVERIFY(isOk(m_client->request(cmd("tray", {{QStringLiteral("action"), QStringLiteral("退出")}}))));
        QTRY_VERIFY(!view().isVisible());
    }

    // Starts a further server on its own path, beside the one from init(), with the same window
    // and root. A leftover socket file must not keep it from listening.
    void listensOverAStaleSocketAndLogsItsName()
    {
        const QString path = m_dir.filePath(QStringLiteral("stale.sock"));
        QVERIFY(makeStaleSocket(path));
        // Capturing starts before listen(), which is when the message is written.
        test::LogCapture log;
        // Local to the test, so it is gone before cleanup() releases the window and root it was
        // given. The client below is declared later and therefore goes first.
        automation::AutomationServer server(m_window->view(), m_root.get());
        QVERIFY(server.listen(path));
        QVERIFY(log.contains(QStringLiteral("Automation server listening on ") + path));

        test::AutomationClient client(path);
        QVERIFY(client.connectToServer());
        QCOMPARE(client.page().value(QStringLiteral("page")).toString(), QStringLiteral("LoginScreen"));
    }

    // With an empty socket name start() returns null and says so in the log.
    void profileWithoutSocketNameStartsNoServer()
    {
        AppRootConfig config;
        config.settings = test::offlineSettings();
        config.settings.automationSocket.clear();
        AppRoot root(std::move(config));
        // Created after the root, so that messages from building the root are not counted in the
        // single line expected below.
        test::LogCapture log;
        QCOMPARE(automation::AutomationServer::start(view(), root), nullptr);
        QCOMPARE(log.lines().size(), 1);
        QVERIFY(log.lines().first().startsWith(QLatin1String("Automation server not started")));
    }
};

// Supplies main() with the application object the window needs. The class is defined in this
// source file, so its moc output has to be included here as well.
QTEST_MAIN(TestAutomationServer)
#include "tst_automationserver.moc"
