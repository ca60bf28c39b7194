// The start-up switches: the XDG autostart entry written into a temporary config folder (its Exec line
// quoted and escaped as desktop sessions read it) and removed, the choices kept in the preferences, a
// folder that cannot be written leaving the switch off, and the auto-connect armed once per run.

#include "core/preferences.h"
#include "core/startupoptions.h"
#include "platform/autostart.h"
#include "platform/linux/xdgautostart.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace velmora;

namespace {

QString execOf(const QString &file)
{
    QFile entry(file);
    entry.open(QIODevice::ReadOnly);
    for (const QByteArray &line : entry.readAll().split('\n')) {
        if (line.startsWith("Exec="))
            return QString::fromUtf8(line.mid(5));
    }
    return {};
}

} // namespace

class TestAutostart : public QObject
{
    Q_OBJECT

private slots:
    void execLine_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("exec");
        QTest::newRow("plain") << "/opt/velmora/torvik"
                               << "\"/opt/velmora/torvik\" \"--minimized\"";
        QTest::newRow("blank and Chinese") << "/home/李/My Apps/torvik"
                                           << "\"/home/李/My Apps/torvik\" \"--minimized\"";
        // Inside the quotes a double quote, a backquote, a dollar and a backslash take a backslash; the
        // value's own escaping doubles every backslash once more; '%' is doubled.
        QTest::newRow("reserved characters")
            << "/tmp/a\"b`c$d\\e%f/torvik"
            << "\"/tmp/a\\\\\"b\\\\`c\\\\$d\\\\\\\\e%%f/torvik\" \"--minimized\"";
    }
    void execLine()
    {
        QFETCH(QString, program);
        QFETCH(QString, exec);
        QCOMPARE(XdgAutostart::execLine(program, {StartupOptions::kMinimizedArgument}), exec);
    }

    // The entry lands where the session looks ($XDG_CONFIG_HOME/autostart), with the program and
    // "--minimized"; turning the switch off removes it.
    void theSwitchWritesAndRemovesTheEntry()
    {
        QTemporaryDir config;
        const QByteArray previous = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
        auto entry = AutostartEntry::createForPlatform();
        qputenv("XDG_CONFIG_HOME", previous);
        Preferences preferences(config.filePath(QStringLiteral("preferences.json")));
        StartupOptions options(preferences, entry, QStringLiteral("/opt/velmora/torvik"));
        const QString file = config.filePath(QStringLiteral("autostart/velmora.desktop"));

        QVERIFY(!options.autostart());
        QVERIFY(!options.autoConnect());
        QVERIFY(options.setAutostart(true));
        QVERIFY(options.autostart());
        QVERIFY(entry->isInstalled());
        QCOMPARE(execOf(file), QStringLiteral("\"/opt/velmora/torvik\" \"--minimized\""));
        QFile written(file);
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(written.readAll());
        QVERIFY(text.startsWith(QStringLiteral("[Desktop Entry]\nType=Application\n")));
        QVERIFY(text.contains(QStringLiteral("Name=Velmora加速器\n")));

        // A program that moved: the start-up writes the entry again.
        StartupOptions moved(preferences, entry, QStringLiteral("/usr/local/bin/torvik"));
        moved.refreshEntry();
        QCOMPARE(execOf(file), QStringLiteral("\"/usr/local/bin/torvik\" \"--minimized\""));

        QVERIFY(options.setAutostart(false));
        QVERIFY(!QFile::exists(file));
        QVERIFY(!entry->isInstalled());
        QCOMPARE(preferences.get(Pref::autostart), std::optional(false));
        QVERIFY(entry->remove()); // nothing left to remove
        moved.refreshEntry();     // off: nothing written
        QVERIFY(!QFile::exists(file));
    }

    void aFolderThatCannotBeWrittenLeavesTheSwitchOff()
    {
        QTemporaryDir config;
        QFile blocker(config.filePath(QStringLiteral("autostart")));
        QVERIFY(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
        blocker.close();
        Preferences preferences(config.filePath(QStringLiteral("preferences.json")));
        StartupOptions options(preferences, std::make_shared<XdgAutostart>(blocker.fileName()),
                               QStringLiteral("/opt/velmora/torvik"));
        QVERIFY(!options.setAutostart(true));
        QVERIFY(!options.autostart());
        QVERIFY(!preferences.get(Pref::autostart));
    }

    // Owed from a landing with the switch on until a connect on a real node has run.
    void theAutoConnectIsOwedFromTheLandingUntilDisarmed()
    {
        QTemporaryDir config;
        Preferences preferences(config.filePath(QStringLiteral("preferences.json")));
        StartupOptions options(preferences, std::make_shared<XdgAutostart>(config.path()), QString());
        options.armAutoConnect();
        QVERIFY(!options.autoConnectDue()); // switched off at the landing: nothing owed
        options.setAutoConnect(true);
        QVERIFY(!options.autoConnectDue()); // turned on later: still nothing this run
        options.armAutoConnect();
        QVERIFY(options.autoConnectDue());
        QVERIFY(options.autoConnectDue()); // asking leaves it owed
        options.setAutoConnect(false);
        QVERIFY(!options.autoConnectDue()); // the user turned it off meanwhile
        options.setAutoConnect(true);
        options.disarmAutoConnect();
        QVERIFY(!options.autoConnectDue());
        QCOMPARE(Preferences(preferences.filePath()).get(Pref::autoConnect), std::optional(true));
        QVERIFY(StartupOptions::startsMinimized({QStringLiteral("--minimized")}));
        QVERIFY(!StartupOptions::startsMinimized({}));
    }
};

QTEST_GUILESS_MAIN(TestAutostart)
#include "tst_autostart.moc"
