// The development backend's published content, read by the client's own code: both activity lists
// convert and between them take every path of the activity centre, their pictures are served (but one),
// and --latest-build picks each form of the version reply.
#include "api/activityservice.h"
#include "buildtree.h"
#include "commerce/activity.h"
#include "commerce/updatechecker.h"
#include "devbackendprocess.h"
#include "memoryprotectedstore.h"
#include "offlinesettings.h"
#include "platform/urllauncher.h"
#include "root/approot.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QtTest>

using namespace velmora;

// Every test starts its own backend process and builds its own AppRoot against it, and all of them
// share one temporary directory, so preferences.json has the same path in each test and row. The
// backend is declared before the root and so is destroyed after it.
class TestActivityDevBackend : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // The backend has to be running already, as its address is copied into the settings here.
    // Build number 110 is the base that the version rows count from: --latest-build 111 is one
    // build ahead, 190 is eighty.
    std::unique_ptr<AppRoot> rootFor(const test::DevBackendProcess &backend)
    {
        AppRootConfig config;
        config.settings = test::offlineSettings();
        config.settings.apiDefaultDomain = backend.baseUrl();
        config.preferencesPath = m_dir.filePath(QStringLiteral("preferences.json"));
        config.protectedStore = std::make_unique<test::MemoryProtectedStore>();
        // The configuration holds a unique_ptr, so it can be moved into the root but not copied.
        auto root = std::make_unique<AppRoot>(std::move(config));
        root->setBuildNumber(QStringLiteral("110"));
        return root;
    }
    // The converted list; empty when the request or the conversion fails (waitFor never returns from
    // a task that raises, so the error is caught inside).
    static QCoro::Task<QList<Activity>> loadOrNothing(AppRoot &root, int type)
    {
        try {
            // The service is a temporary that is gone before the task is awaited, so the task must
            // not rely on the service object after this statement; the client it was built on
            // lives on in the root.
            auto request = ActivityService(root.apiClient()).getActivities(type);
            const ApiResponse<QJsonArray> result = co_await std::move(request);
            if (result.success && result.data)
                co_return activitiesFromJson(*result.data);
        } catch (const std::exception &error) {
            // The caller sees just an empty list and fails on its isEmpty() check; this warning is
            // what tells the cause.
            qWarning() << error.what();
        }
        co_return QList<Activity>();
    }
    static QList<Activity> load(AppRoot &root, int type) { return QCoro::waitFor(loadOrNothing(root, type)); }
    // Without an HTTP answer within ten seconds the attribute is not set and reads as 0, so a
    // timeout or a refused connection counts like a missing picture. The reply is declared after
    // its manager and is therefore deleted first.
    static int status(const QString &address)
    {
        QNetworkAccessManager network;
        std::unique_ptr<QNetworkReply> reply(network.get(QNetworkRequest(QUrl(address))));
        // The reply finishes through the event loop, which does not run before wait(), so
        // connecting the spy after get() loses no signal.
        QSignalSpy done(reply.get(), &QNetworkReply::finished);
        done.wait(10000);
        return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    }

private slots:
    void theActivitiesTakeEveryPath()
    {
        test::DevBackendProcess backend(test::buildtree::devBackendExecutable());
        QVERIFY(backend.isRunning());
        auto root = rootFor(backend);
        const QList<Activity> promotions = load(*root, ActivityService::Promotions);
        const QList<Activity> announcements = load(*root, ActivityService::Announcements);
        QVERIFY(!promotions.isEmpty());
        QVERIFY(!announcements.isEmpty());

        // Both helpers dereference jumpUrl without a check. In the conditions below hasLink()
        // stands first, and its short circuit keeps them from running on an activity without an
        // address.
        const auto web = [](const Activity &a) {
            return UrlLauncher::isWebAddress(QUrl(*a.jumpUrl, QUrl::StrictMode));
        };
        const auto valid = [](const Activity &a) { return QUrl(*a.jumpUrl, QUrl::StrictMode).isValid(); };
        QStringList paths;
        // The paths of both lists go into one collection, so it does not matter which list
        // supplies which path. One activity can add two entries, one for its link and one for its
        // picture.
        for (const QList<Activity> &list : {promotions, announcements}) {
            for (const Activity &a : list) {
                if (a.hasLink() && a.opensInBrowser() && web(a))
                    paths << QStringLiteral("opens at once");
                if (a.hasLink() && a.opensInBrowser() && valid(a) && !web(a))
                    paths << QStringLiteral("cannot be opened");
                if (a.hasLink() && a.opensInBrowser() && !valid(a))
                    paths << QStringLiteral("does not parse");
                if (!a.hasLink())
                    paths << QStringLiteral("details without link");
                if (a.hasLink() && !a.opensInBrowser())
                    paths << QStringLiteral("app link in details");
                // Each picture is really requested from the backend, and any answer but 200 counts
                // as missing.
                if (a.hasPicture())
                    paths << (status(*a.imageUrl) == 200 ? QStringLiteral("picture")
                                                         : QStringLiteral("missing picture"));
            }
        }
        for (const char *path : {"opens at once", "cannot be opened", "does not parse",
                                 "details without link", "app link in details", "picture", "missing picture"})
            QVERIFY2(paths.contains(QString::fromLatin1(path)), path);

        // Where both spellings are sent, the new one is shown.
        const auto both = std::find_if(promotions.begin(), promotions.end(), [](const Activity &a) {
            return a.title == QStringLiteral("周末限时折扣");
        });
        // Has to come before the next check, which dereferences the iterator.
        QVERIFY(both != promotions.end());
        QVERIFY(both->imageUrl->endsWith(QStringLiteral("/media/activity-103.png")));
    }

    void theLatestBuildPicksTheVersionReply_data()
    {
        // The number is passed to --latest-build, while the client stays at build 110 throughout.
        QTest::addColumn<int>("latest");
        QTest::addColumn<QStringList>("presented"); // description, address, version; empty: nothing
        QTest::newRow("same build") << 110 << QStringList();
        QTest::newRow("one behind") << 111
                                    << QStringList{
                                           "1. 优化连接速度与稳定性\n2. 新增多个优质节点\n3. 修复已知问题",
                                           "http://127.0.0.1:18680/site/download.html", "111"};
        // A bare flag carries no details, so the offer has a stock description and an empty
        // version. The text true and the number 1 in the next rows are not taken for the flag and
        // present nothing.
        QTest::newRow("two behind: the bare flag")
            << 112 << QStringList{"发现新版本", "http://127.0.0.1:18680/site/download.html", ""};
        QTest::newRow("three behind: the text true") << 113 << QStringList();
        QTest::newRow("four behind: the number 1") << 114 << QStringList();
        QTest::newRow("five behind: a local file")
            << 115 << QStringList{"安装包已放在本机。", "file:///tmp/velmora-setup.exe", "115"};
        // Same reply as one build behind, with the version following the requested number: the
        // special forms belong to particular numbers, not to everything beyond 111.
        QTest::newRow("far behind") << 190
                                    << QStringList{
                                           "1. 优化连接速度与稳定性\n2. 新增多个优质节点\n3. 修复已知问题",
                                           "http://127.0.0.1:18680/site/download.html", "190"};
    }
    void theLatestBuildPicksTheVersionReply()
    {
        QFETCH(int, latest);
        QFETCH(QStringList, presented);
        test::DevBackendProcess backend(test::buildtree::devBackendExecutable(),
                                        {QStringLiteral("--latest-build"), QString::number(latest)});
        QVERIFY(backend.isRunning());
        auto root = rootFor(backend);
        QObject screen;
        QStringList seen;
        QCoro::waitFor(UpdateChecker::checkForUpdate(
            &root->apiClient(), root->buildNumber(), &screen, [&seen](const UpdateOffer &offer) {
                // Each offer adds three strings, so an offer presented twice would leave six and
                // fail the comparison, and no offer leaves the list empty as the rows without an
                // update expect.
                seen << offer.description << offer.downloadUrl << offer.versionCode;
            }));
        QCOMPARE(seen, presented);
    }
};

// Needs an application object for the event loop that drives the child process, the network and
// the coroutines, but no window system.
QTEST_GUILESS_MAIN(TestActivityDevBackend)
#include "tst_activitydevbackend.moc"
