// One client per user, with two real processes: the real client is started, and started again for the
// same user while it runs. The second start hands over to the running window, through a socket in the
// user's runtime folder, and ends without running the proxy switch-off of the entry sequence (which
// reads the desktop's proxy through the fake `gsettings` of a GNOME session) or touching the
// preferences. A start while the last client is still ending becomes the client once it has gone.
#include "automationclient.h"
#include "buildtree.h"
#include "clientprocess.h"
#include "fakedesktop.h"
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

// A user who has used the client before and is signed out: it lands on the sign-in page at once.
QString seedSignedOut(const QTemporaryDir &home)
{
    const QString preferences = home.filePath(QStringLiteral(".local/share/velmora/preferences.json"));
    QDir().mkpath(QFileInfo(preferences).absolutePath());
    QFile file(preferences);
    if (file.open(QIODevice::WriteOnly))
        file.write(R"({"isFirstLaunch": false, "savedAccount": "ada@example.com"})");
    return preferences;
}

// XDG_RUNTIME_DIR for the clients this test starts, restored afterwards.
class RuntimeFolder final
{
public:
    explicit RuntimeFolder(const QString &path)
        : m_path(path)
        , m_old(qgetenv("XDG_RUNTIME_DIR"))
        , m_wasSet(qEnvironmentVariableIsSet("XDG_RUNTIME_DIR"))
    {
        QDir().mkpath(path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(path));
    }
    ~RuntimeFolder()
    {
        if (m_wasSet)
            qputenv("XDG_RUNTIME_DIR", m_old);
        else
            qunsetenv("XDG_RUNTIME_DIR");
    }
    QStringList instanceSockets() const
    {
        return QDir(m_path).entryList({QStringLiteral("velmora-instance-*")}, QDir::System);
    }

private:
    QString m_path;
    QByteArray m_old;
    bool m_wasSet;
};

} // namespace

class TestSingleInstance : public QObject
{
    Q_OBJECT

private slots:
    void aSecondStartHandsOverAndTouchesNothing()
    {
        test::FakeDesktop desktop(true, false);
        test::FakeTools &tools = desktop.tools();
        QTemporaryDir home;
        const RuntimeFolder runtime(home.filePath(QStringLiteral("run")));
        const QString preferences = seedSignedOut(home);
        test::ClientProcess first(test::buildtree::torvikExecutable(), home.path(), {},
                                  test::ClientProcess::Output::LogFile);
        test::AutomationClient ui(first.socket());
        QVERIFY(ui.connectToServer(20s));
        QVERIFY(ui.waitForPage(QStringLiteral("LoginScreen"), 30s));
        QCOMPARE(test::ClientProcess::preferencesFile(home.path()), preferences);
        const QByteArray preferencesBefore = digestOf(preferences);
        const QDateTime writtenBefore = QFileInfo(preferences).lastModified();
        // The entry sequence's switch-off read the desktop and, nothing of the client's being there,
        // wrote nothing.
        const QList<QStringList> toolsBefore = tools.calls();
        QVERIFY(!toolsBefore.isEmpty());
        for (const QStringList &call : toolsBefore)
            QCOMPARE(call.mid(0, 2), (QStringList{QStringLiteral("gsettings"), QStringLiteral("get")}));
        // The hand-over socket is in the user's own runtime folder, not in the shared temporary one.
        QCOMPARE(runtime.instanceSockets().size(), 1);
        QVERIFY(QDir(home.path()).entryList({QStringLiteral("velmora-instance-*")}, QDir::System).isEmpty());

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

    // Quit, then started again at once: the first client still holds its lock through its teardown,
    // where it answers nobody. The new start waits for the lock and becomes the client.
    void aStartWhileTheLastClientEndsBecomesTheClient()
    {
        test::FakeDesktop desktop(true, false);
        test::FakeTools &tools = desktop.tools();
        QTemporaryDir home;
        QVERIFY(QFile::exists(seedSignedOut(home)));
        test::ClientProcess first(test::buildtree::torvikExecutable(), home.path());
        {
            test::AutomationClient ui(first.socket());
            QVERIFY(ui.connectToServer(20s));
            QVERIFY(ui.waitForPage(QStringLiteral("LoginScreen"), 30s));
            const qsizetype callsBefore = tools.calls().size();
            // The teardown's proxy switch-off takes a while (its first read of the desktop only).
            tools.setBehaviour(QStringLiteral("gsettings"),
                               "[ -e '" + home.filePath(QStringLiteral("slow")).toUtf8() +
                                   "' ] || { touch '" + home.filePath(QStringLiteral("slow")).toUtf8() +
                                   "'; sleep 8; }");
            QVERIFY(
                ui.request({{QStringLiteral("cmd"), QStringLiteral("quit")}})[QLatin1String("ok")].toBool());
            QTRY_VERIFY_WITH_TIMEOUT(tools.calls().size() > callsBefore, 10000);
        }
        QCOMPARE(first.process().state(), QProcess::Running); // in its teardown, lock held

        test::ClientProcess second(test::buildtree::torvikExecutable(), home.path(), {},
                                   test::ClientProcess::Output::LogFile);
        QVERIFY(first.process().waitForFinished(20000));
        test::AutomationClient ui(second.socket());
        QVERIFY2(ui.connectToServer(30s), qPrintable(second.log()));
        QVERIFY(ui.waitForPage(QStringLiteral("LoginScreen"), 30s));
        QVERIFY(second.log().contains(QStringLiteral("上一个客户端已结束，本次启动接替它")));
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
