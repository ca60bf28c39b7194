// End to end against the development backend: a fresh machine registers a guest (signed with the
// profile's key, checked by the backend) and lands on the home screen; the next start lands there
// directly, with the saved login.

#include "account/authprovider.h"
#include "api/apidomainpool.h"
#include "buildtree.h"
#include "core/navigator.h"
#include "core/preferences.h"
#include "devbackendprocess.h"
#include "fixeddeviceinformation.h"
#include "logcapture.h"
#include "memoryprotectedstore.h"
#include "root/approot.h"
#include "root/startupcontroller.h"

#include <QCoroTask>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace velmora;

class TestLanding : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppRoot> makeRoot(const QString &backend, const QString &preferences,
                                      std::shared_ptr<test::MemoryProtectedStore::Contents> secrets)
    {
        AppRootConfig config;
        config.settings = DeploymentSettings::builtIn();
        config.settings.apiDefaultDomain = backend;
        config.settings.hostListUrls = {backend + QStringLiteral("/r2-bucket/qrv_host.txt"),
                                        backend + QStringLiteral("/s3-bucket/qrv_host.txt")};
        config.preferencesPath = preferences;
        config.protectedStore = std::make_unique<test::MemoryProtectedStore>(std::move(secrets));
        config.deviceInformation = std::make_shared<test::FixedDeviceInformation>();
        auto root = std::make_unique<AppRoot>(std::move(config));
        root->setBuildNumber(QStringLiteral("110"));
        root->domainPool().restoreDomains();
        return root;
    }

    // Runs the start-up screen's routine and gives the screen it replaced itself with.
    Navigator::Screen land(AppRoot &root, QStringList *statusTexts)
    {
        StartupController controller;
        controller.setRoot(&root);
        QObject::connect(&controller, &StartupController::statusTextChanged,
                         [&] { statusTexts->append(controller.statusText()); });
        QSignalSpy requests(root.navigator(), &Navigator::requested);
        controller.start();
        if (!QTest::qWaitFor([&] { return requests.size() == 1; }, 20000))
            return Navigator::Screen::StartupScreen;
        return requests.first().at(1).value<Navigator::Screen>();
    }

private slots:
    void guestOnFirstLaunchThenStraightHome()
    {
        test::DevBackendProcess backend(test::buildtree::devBackendExecutable());
        QVERIFY2(backend.isRunning(), backend.output().constData());
        QTemporaryDir dir;
        const QString preferences = dir.filePath(QStringLiteral("preferences.json"));
        auto secrets = std::make_shared<test::MemoryProtectedStore::Contents>();
        test::LogCapture log;

        QStringList statusTexts;
        {
            auto root = makeRoot(backend.baseUrl(), preferences, secrets);
            QCOMPARE(land(*root, &statusTexts), Navigator::Screen::AccelerateHomeScreen);
            QCOMPARE(statusTexts, QStringList{QStringLiteral("正在注册...")});
            AuthProvider *auth = root->authProvider();
            QVERIFY(auth->isAuthenticated());
            QVERIFY(!auth->isFirstLaunch());
            QVERIFY(!auth->savedAccount().isEmpty());
            QCOMPARE(auth->savedPassword(), DeploymentSettings::builtIn().defaultPassword);
            // The host list was fetched and decrypted before registering.
            QVERIFY(log.anyLineContains(QStringLiteral("远程域名列表更新成功")));
            // The home screen's refresh works with the new login.
            QVERIFY(QCoro::waitFor(auth->getUserInfo()));
            QVERIFY(auth->subUrl().has_value());
            QVERIFY(!auth->isExpired());
        }
        QVERIFY(secrets->contains(QStringLiteral("accessToken")));

        statusTexts.clear();
        log.clear();
        auto again = makeRoot(backend.baseUrl(), preferences, secrets);
        QCOMPARE(land(*again, &statusTexts), Navigator::Screen::AccelerateHomeScreen);
        QVERIFY(statusTexts.isEmpty());                                // no registration on the second start
        QVERIFY(QCoro::waitFor(again->authProvider()->getUserInfo())); // the saved token is accepted
        QVERIFY(!log.anyLineContains(QStringLiteral("autoRegister")));
        const QString token = secrets->value(QStringLiteral("accessToken"));
        QVERIFY(!token.isEmpty());
        QVERIFY(!log.anyLineContains(token));
    }
};

QTEST_GUILESS_MAIN(TestLanding)
#include "tst_landing.moc"
