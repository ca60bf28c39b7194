// The home screen's version check against a scripted backend on 127.0.0.1: what it sends, when it
// presents an offer (only for the boolean true while the screen lives), its silence on failures, and
// the update dialog's two buttons with the launcher's hand-over to the system recorded.
#include "backendjson.h"
#include "commerce/updatechecker.h"
#include "logcapture.h"
#include "rootrig.h"
#include "screens/commerce/updatedialogcontroller.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QtTest>

using namespace velmora;
using test::json;
using namespace std::chrono_literals;

namespace {

const QString kVersionPath = QStringLiteral("/version");

} // namespace

class TestUpdateChecker : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::RootRig> m_rig;

    // The HTTP status stays 200; `code` goes only into the JSON envelope, as the backend's own
    // verdict. `data` is spliced in unchanged, so a row can pass null or members of the wrong
    // kind.
    void serveVersion(const QByteArray &data, int code = 200)
    {
        m_rig->reply(kVersionPath, test::ScriptedReply::raw(200,
                                                            json("{'code':") + QByteArray::number(code) +
                                                                json(",'data':") + data + '}',
                                                            "application/json"));
    }
    // Runs one check for `screen` to its end and returns what it presented.
    QList<UpdateOffer> check(QObject *screen)
    {
        QList<UpdateOffer> presented;
        // waitFor() returns only once the check has finished, so the callback's reference to the
        // local list stays valid and the list is complete.
        QCoro::waitFor(UpdateChecker::checkForUpdate(
            &m_rig->root->apiClient(), m_rig->root->buildNumber(), screen,
            [&presented](const UpdateOffer &offer) { presented.append(offer); }));
        return presented;
    }

private slots:
    void init()
    {
        // A new rig for every row, so the request counts below cover that row's check alone.
        m_rig = std::make_unique<test::RootRig>();
        m_rig->root->setBuildNumber(QStringLiteral("110"));
    }
    void cleanup() { m_rig.reset(); }

    void presentsOnlyAnOfferedUpdate_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<int>("code");
        QTest::addColumn<QStringList>("presented"); // description, address, version; empty: nothing
        QTest::newRow("offered") << json("{'type':true,'description':'修复问题',"
                                         "'fileUrl':'https://d.example/v.exe','versionCode':111}")
                                 << 200 << QStringList{"修复问题", "https://d.example/v.exe", "111"};
        // A missing description falls back to 发现新版本, while a missing version stays empty so the
        // dialog can leave its line out.
        QTest::newRow("offered without description or version")
            << json("{'type':true,'fileUrl':'https://d.example/v.exe'}") << 200
            << QStringList{"发现新版本", "https://d.example/v.exe", ""};
        // Only the boolean true is an offer; the text "true" and the number 1 are not converted.
        QTest::newRow("type is the text true")
            << json("{'type':'true','versionCode':111}") << 200 << QStringList();
        QTest::newRow("type is the number 1") << json("{'type':1,'versionCode':111}") << 200 << QStringList();
        QTest::newRow("not offered") << json("{'type':false}") << 200 << QStringList();
        // The data does offer an update, but the envelope's code is 500, so the data must not be
        // used.
        QTest::newRow("refused by the backend") << json("{'type':true}") << 500 << QStringList();
        QTest::newRow("no data") << QByteArray("null") << 200 << QStringList();
    }
    void presentsOnlyAnOfferedUpdate()
    {
        QFETCH(QByteArray, data);
        QFETCH(int, code);
        QFETCH(QStringList, presented);
        serveVersion(data, code);
        QObject screen;
        const QList<UpdateOffer> offers = check(&screen);
        // Three entries per offer in one flat list: an offer presented twice would give six
        // entries and fail the comparison, as would one presented when none is expected.
        QStringList seen;
        for (const UpdateOffer &offer : offers)
            seen << offer.description << offer.downloadUrl << offer.versionCode;
        QCOMPARE(seen, presented);

        // The build number goes out as the version code, with the channel and the platform.
        QCOMPARE(m_rig->backend.requests().size(), 1);
        const test::RecordedRequest request = m_rig->backend.requests().first();
        QCOMPARE(request.method, QStringLiteral("POST"));
        // The whole body is compared, so an additional or missing member fails too. The build
        // number "110" set in init() goes out as text, although the reply's versionCode may be a
        // number.
        QCOMPARE(request.body, json("{'versionCode':'110','channelCode':'1005','platformType':'windows'}"));
    }

    void failuresAreSilentAndErrorsLogged()
    {
        test::LogCapture log;
        QObject screen;
        // Nothing listens at the path: a failed check is no offer and shows nothing.
        QVERIFY(check(&screen).isEmpty());
        // A request that simply fails leaves no such line; the message is kept for a reply that
        // arrives but cannot be read.
        QVERIFY(!log.anyLineContains(QStringLiteral("检查版本更新异常")));

        // An offer that cannot be read: logged once, nothing presented.
        serveVersion(json("{'type':true,'description':42}"));
        // Drops what the first check logged, so the count of one belongs to the second check.
        log.clear();
        QVERIFY(check(&screen).isEmpty());
        const QStringList lines = log.lines().filter(QStringLiteral("检查版本更新异常: "));
        QCOMPARE(lines.size(), 1);
        // The line has to name the offending member, here the description sent as the number 42.
        QVERIFY2(lines.first().contains(QStringLiteral("description")), qPrintable(lines.first()));
    }

    void aScreenGoneBeforeTheReplyGetsNothing()
    {
        // The delay opens a window in which the request is out and the screen can be destroyed
        // before the reply comes.
        m_rig->reply(kVersionPath, test::ScriptedReply::json(
                                       QJsonObject{{"code", 200}, {"data", QJsonObject{{"type", true}}}})
                                       .after(300ms));
        auto screen = std::make_unique<QObject>();
        bool presented = false;
        auto checking =
            UpdateChecker::checkForUpdate(&m_rig->root->apiClient(), m_rig->root->buildNumber(), screen.get(),
                                          [&presented](const UpdateOffer &) { presented = true; });
        // Waits until the request has reached the backend. Destroying the screen earlier would
        // test a check that had perhaps not been sent yet.
        QTRY_COMPARE(m_rig->backend.requests().size(), 1);
        screen.reset();
        // The check must still run to its end without the screen. Only then is `presented` final;
        // looking earlier could miss a late callback.
        QCoro::waitFor(std::move(checking));
        QVERIFY(!presented);
    }

    void theDialogButtonsOpenOnlyWhatMayBeOpened_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("opened");
        // `opened` says whether the address reaches the launcher; the dialog closes in every row.
        QTest::newRow("web page") << QStringLiteral("https://d.example/velmora-1.1.1.exe") << true;
        QTest::newRow("web page with a raw space and Chinese")
            << QStringLiteral("https://d.example/下载/velmora 1.1.1.exe") << true;
        // Only web pages: no other program's scheme is handed to the system.
        QTest::newRow("store link") << QStringLiteral("ms-windows-store://pdp/?productid=9N0") << false;
        QTest::newRow("search handler") << QStringLiteral("search-ms:query=setup") << false;
        QTest::newRow("local program") << QStringLiteral("file:///C:/Windows/System32/calc.exe") << false;
        // A bare path has no scheme and is refused like a foreign one, not completed into a file
        // address.
        QTest::newRow("no scheme") << QStringLiteral("/tmp/setup.exe") << false;
        QTest::newRow("empty") << QString() << false;
    }
    void theDialogButtonsOpenOnlyWhatMayBeOpened()
    {
        QFETCH(QString, address);
        QFETCH(bool, opened);
        UpdateDialogController prompt(m_rig->root.get());
        prompt.open(UpdateOffer{QStringLiteral("说明"), address, QString()});
        // The spy counts over both buttons: one signal from later() and a second from update() on
        // the same controller.
        QSignalSpy closing(&prompt, &UpdateDialogController::closed);

        prompt.later();
        QCOMPARE(closing.size(), 1);
        QVERIFY(m_rig->launcher->opened.isEmpty());

        // Closed first, then handed over.
        connect(&prompt, &UpdateDialogController::closed, this,
                [this] { QVERIFY(m_rig->launcher->opened.isEmpty()); });
        // The slot connected above runs directly while closed() is emitted, so it sees the
        // launcher before the hand-over. Opening the address first would fail there.
        prompt.update();
        QCOMPARE(closing.size(), 2);
        // The expected address is parsed in tolerant mode, so the raw space in the Chinese row is
        // encoded and not rejected. Refused addresses leave the list empty.
        QCOMPARE(m_rig->launcher->opened,
                 opened ? QList<QUrl>{QUrl(address, QUrl::TolerantMode)} : QList<QUrl>());
    }

    void theVersionLineOnlyWhenKnown()
    {
        UpdateDialogController known(m_rig->root.get());
        known.open(UpdateOffer{QStringLiteral("说明"), QString(), QStringLiteral("111")});
        QCOMPARE(known.versionLine(), QStringLiteral("版本号: 111"));
        UpdateDialogController unknown(m_rig->root.get());
        unknown.open(UpdateOffer{QStringLiteral("说明"), QString(), QString()});
        // Without a version the line is entirely empty, not a label with nothing after it.
        QCOMPARE(unknown.versionLine(), QString());
    }
};

// The checks need an event loop for the network but no window, as the dialog is driven through its
// controller alone.
QTEST_GUILESS_MAIN(TestUpdateChecker)
#include "tst_updatechecker.moc"
