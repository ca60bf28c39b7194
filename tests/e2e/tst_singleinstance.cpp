// One client per user, with two real processes: the real client is started, and started again for the
// same user while it runs. The second start hands over to the running window and ends without running
// the proxy switch-off of the entry sequence or touching the preferences.
#include "automationclient.h"
#include "buildtree.h"
#include "clientprocess.h"
#include "faketools.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

using namespace velmora;
using namespace std::chrono_literals;

namespace {

QByteArray digestOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly)
               ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256)
               : QByteArray();
}

} // namespace

class TestSingleInstance : public QObject
{
    Q_OBJECT

private slots:
    void aSecondStartHandsOverAndTouchesNothing()
    {
        test::FakeTools tools;
        QTemporaryDir home;
        // A user who has used the client before and is signed out: it lands on the sign-in page.
        const QString preferences = home.filePath(QStringLiteral(".local/share/velmora/preferences.json"));
        QVERIFY(QDir().mkpath(QFileInfo(preferences).absolutePath()));
        {
            QFile file(preferences);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(R"({"isFirstLaunch": false, "savedAccount": "ada@example.com"})");
        }
        test::ClientProcess first(test::buildtree::torvikExecutable(), home.path(), {},
                                  test::ClientProcess::Output::LogFile);
        test::AutomationClient ui(first.socket());
        QVERIFY(ui.connectToServer(20s));
        QVERIFY(ui.waitForPage(QStringLiteral("LoginScreen"), 30s));
        QCOMPARE(test::ClientProcess::preferencesFile(home.path()), preferences);
        const QByteArray preferencesBefore = digestOf(preferences);
        const QDateTime writtenBefore = QFileInfo(preferences).lastModified();
        const QList<QStringList> toolsBefore = tools.calls();
        QCOMPARE(toolsBefore, QList<QStringList>{QStringList{QStringLiteral("reg")} +
                                                 test::FakeTools::proxyOffArguments()});

        test::ClientProcess second(test::buildtree::torvikExecutable(), home.path(), {},
                                   test::ClientProcess::Output::LogFile);
        QVERIFY2(second.process().waitForFinished(20000), "the second start kept running");
        QCOMPARE(second.process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.process().exitCode(), 0);

        // The running client was asked for its window, and nothing else happened.
        QTRY_VERIFY_WITH_TIMEOUT(first.log().contains(QStringLiteral("=== 另一次启动请求显示窗口 ===")),
                                 5000);
        QVERIFY(first.log().contains(QStringLiteral("客户端已在运行，已切换到它的窗口")));
        QCOMPARE(tools.calls(), toolsBefore);
        QCOMPARE(digestOf(preferences), preferencesBefore);
        QCOMPARE(QFileInfo(preferences).lastModified(), writtenBefore);
        QCOMPARE(ui.page()[QLatin1String("page")].toString(), QStringLiteral("LoginScreen"));
        QCOMPARE(first.process().state(), QProcess::Running);

        // Once the first has gone, a start is a client of its own again.
        QVERIFY(ui.request({{QStringLiteral("cmd"), QStringLiteral("quit")}})[QLatin1String("ok")].toBool());
        QVERIFY(first.process().waitForFinished(10000));
        ui.disconnectFromServer();
        test::ClientProcess third(test::buildtree::torvikExecutable(), home.path());
        test::AutomationClient again(third.socket());
        QVERIFY(again.connectToServer(20s));
        QVERIFY(again.waitForPage(QStringLiteral("LoginScreen"), 30s));
    }

    // A client that was killed leaves its lock behind; the next start is not held up by it.
    void aKilledClientsLockDoesNotBlockTheNextStart()
    {
        test::FakeTools tools;
        QTemporaryDir home;
        {
            test::ClientProcess first(test::buildtree::torvikExecutable(), home.path());
            test::AutomationClient ui(first.socket());
            QVERIFY(ui.connectToServer(20s));
            first.process().kill();
            QVERIFY(first.process().waitForFinished(10000));
        }
        test::ClientProcess next(test::buildtree::torvikExecutable(), home.path());
        test::AutomationClient ui(next.socket());
        QVERIFY(ui.connectToServer(20s));
        QVERIFY(ui.waitForPage(QStringLiteral("LoginScreen"), 30s));
    }
};

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
