// The preference store: typed values, persistence across a reopen, atomic writes, corrupt files and
// the protected keys that must never reach the plain file.

#include "api/apidomainpool.h"
#include "core/preferences.h"
#include "logcapture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace velmora;

// Drives Preferences against a real file in a temporary folder that is new for each test. Setters
// report whether the value was saved, getters return an optional, and a second store opened on the
// same path shows what really reached the disk. Several tests go round the store, changing modes
// or writing broken bytes themselves, to see how it copes with a state it did not create.
// ApiDomainPool appears in two tests as a consumer that restores its list and index from the same
// store.
class TestPreferences : public QObject
{
    Q_OBJECT

    QString path(const QTemporaryDir &dir) const
    {
        // The temporary folder starts without "prefs", so a fresh store has to create that folder
        // before it can save.
        return dir.filePath(QStringLiteral("prefs/preferences.json"));
    }

private slots:
    void freshProfileReadsDefaults()
    {
        QTemporaryDir dir;
        Preferences prefs(path(dir));
        // Absence must stay distinct from false: the next two lines read missing keys with
        // opposite fallbacks, which works only if the store supplies no default of its own.
        QVERIFY(!prefs.getBool(QStringLiteral("isFirstLaunch")).has_value());
        QCOMPARE(prefs.getBool(QStringLiteral("isFirstLaunch")).value_or(true), true);
        QCOMPARE(prefs.getBool(QStringLiteral("isAuthenticated")).value_or(false), false);

        ApiDomainPool pool(prefs, QStringLiteral("https://api.example.com"));
        // With nothing cached, the pool is left with just the address given to its constructor, at
        // index 0.
        pool.restoreDomains();
        QCOMPARE(pool.currentIndex(), 0);
        QCOMPARE(pool.domains(), QStringList{QStringLiteral("https://api.example.com")});
    }

    void valuesSurviveReopenWithTheirTypes()
    {
        QTemporaryDir dir;
        {
            // The inner scope destroys this store before the next one opens, so the values read
            // below can only come from the file.
            Preferences prefs(path(dir));
            QVERIFY(prefs.setBool(QStringLiteral("isAuthenticated"), true));
            // This is 2^53 + 1. Passed through a double it would come back as 9007199254740992, so
            // the exact comparison after the reopen catches a store that keeps integers as JSON
            // doubles.
            QVERIFY(prefs.setInt(QStringLiteral("api_domain_index"), 9007199254740993LL)); // beyond a double
            QVERIFY(prefs.setText(QStringLiteral("savedAccount"), QStringLiteral("用户@example.com")));
            QVERIFY(prefs.setTextList(
                QStringLiteral("api_domains_cache"),
                {QStringLiteral("https://a.example"), QStringLiteral("https://b.example")}));
        }
        Preferences reopened(path(dir));
        QCOMPARE(reopened.getBool(QStringLiteral("isAuthenticated")), std::optional(true));
        QCOMPARE(reopened.getInt(QStringLiteral("api_domain_index")),
                 std::optional<qint64>(9007199254740993LL));
        QCOMPARE(reopened.getText(QStringLiteral("savedAccount")),
                 std::optional(QStringLiteral("用户@example.com")));
        QCOMPARE(reopened.getTextList(QStringLiteral("api_domains_cache"))->size(), 2);
        // A key holds one type: reading it as another gives no value.
        QVERIFY(!reopened.getText(QStringLiteral("isAuthenticated")).has_value());
        QVERIFY(!reopened.getBool(QStringLiteral("savedAccount")).has_value());
        QVERIFY(!reopened.getInt(QStringLiteral("api_domains_cache")).has_value());
    }

    void removedKeysAreAbsentAfterReopen()
    {
        QTemporaryDir dir;
        {
            Preferences prefs(path(dir));
            prefs.setText(QStringLiteral("subUrl"), QStringLiteral("https://sub.example/x"));
            prefs.setText(QStringLiteral("newSubUrl"), QStringLiteral("https://sub.example/y"));
            QVERIFY(prefs.remove(QStringLiteral("subUrl")));
            // Removing a key that was never written also succeeds, since the wanted state already
            // holds.
            QVERIFY(prefs.remove(QStringLiteral("neverWritten")));
            QVERIFY(!prefs.getText(QStringLiteral("subUrl")).has_value());
        }
        Preferences reopened(path(dir));
        QVERIFY(!reopened.getText(QStringLiteral("subUrl")).has_value());
        // The neighbouring key shows that the removal took out one entry and not the whole file.
        QVERIFY(reopened.getText(QStringLiteral("newSubUrl")).has_value());
    }

    void protectedKeysNeverReachThePlainFile()
    {
        QTemporaryDir dir;
        Preferences prefs(path(dir));
        // An ordinary value goes in first so that there is a file to open, and finding "guest1" in
        // it later shows that the searches for the secrets look at real contents.
        prefs.setText(QStringLiteral("savedAccount"), QStringLiteral("guest1"));
        for (const char *key : {"accessToken", "refreshToken", "savedPassword"}) {
            QVERIFY(Preferences::isProtectedKey(QLatin1String(key)));
            QVERIFY(!prefs.setText(QLatin1String(key),
                                   QStringLiteral("secret-value-%1").arg(QLatin1String(key))));
            // A refused key is not kept in memory either, unlike an ordinary value whose write
            // fails, which stays readable.
            QVERIFY(!prefs.getText(QLatin1String(key)).has_value());
        }
        QFile file(path(dir));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray contents = file.readAll();
        QVERIFY(contents.contains("guest1"));
        // Each refused value starts with this marker, for example "secret-value-accessToken", so
        // one search covers all three.
        QVERIFY(!contents.contains("secret-value"));
        QVERIFY(!contents.contains("accessToken"));
        QVERIFY(!contents.contains("savedPassword"));
    }

    // The file carries the subscription address with its token and the account: its owner's alone
    // from the first save on, and closed again where an earlier version left it open to others.
    void theFileAndItsFolderAreTheOwnersAlone()
    {
        // Under this mask a plain mkdir gives 0755 (0777 without 022) and a plain create 0644, so
        // the 0700 and 0600 expected below must come from the store itself.
        const mode_t oldMask = ::umask(022); // what a desktop session usually has
        QTemporaryDir dir;
        const QString folder = QFileInfo(path(dir)).absolutePath();
        const auto mode = [](const QString &file) {
            struct stat status = {};
            // The mask drops the file type bits, so a regular file's 0100600 compares as 0600. A
            // path that cannot be read gives -1, which matches no expected mode.
            return ::stat(QFile::encodeName(file).constData(), &status) == 0 ? int(status.st_mode & 0777)
                                                                             : -1;
        };
        Preferences prefs(path(dir));
        QVERIFY(prefs.setText(QStringLiteral("subUrl"), QStringLiteral("https://sub.example/token")));
        QCOMPARE(mode(folder), 0700);
        QCOMPARE(mode(path(dir)), 0600);

        // Both are loosened behind the store's back. Setting modes only at creation would pass the
        // checks above and fail those after the next save.
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0755) == 0);
        QVERIFY(::chmod(QFile::encodeName(path(dir)).constData(), 0644) == 0);
        QVERIFY(prefs.setText(QStringLiteral("savedAccount"), QStringLiteral("ada@example.com")));
        QCOMPARE(mode(folder), 0700);
        QCOMPARE(mode(path(dir)), 0600);
        ::umask(oldMask);
    }

    void corruptFileCountsAsEmptyAndIsKeptAside()
    {
        QTemporaryDir dir;
        QDir().mkpath(dir.filePath(QStringLiteral("prefs")));
        QFile file(path(dir));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The text breaks off inside the second key. The first pair is complete, yet it must not
        // be salvaged: isFirstLaunch has to read as absent, not false.
        file.write("{\"isFirstLaunch\": false, \"trunc");
        file.close();

        // Capturing starts before the store exists, so a message logged while it loads the file is
        // caught.
        test::LogCapture log;
        Preferences prefs(path(dir));
        QVERIFY(!prefs.getBool(QStringLiteral("isFirstLaunch")).has_value());
        QVERIFY(log.anyLineContains(QStringLiteral("Preferences unreadable")));
        const QStringList aside = QDir(dir.filePath(QStringLiteral("prefs")))
                                      .entryList({QStringLiteral("preferences.json.corrupt-*")}, QDir::Files);
        QCOMPARE(aside.size(), 1);

        // The next write starts a fresh file and leaves the kept copy alone.
        QVERIFY(prefs.setBool(QStringLiteral("agreeToTerms"), true));
        QFile kept(dir.filePath(QStringLiteral("prefs/") + aside.first()));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("{\"isFirstLaunch\": false, \"trunc"));
    }

    void failedWriteKeepsTheFileIntactAndTheValueInMemory()
    {
        if (::geteuid() == 0)
            QSKIP("root writes into read-only folders, so the failure cannot be provoked");
        QTemporaryDir dir;
        Preferences prefs(path(dir));
        QVERIFY(prefs.setText(QStringLiteral("savedAccount"), QStringLiteral("before")));
        // Without write permission on the folder no file can be created or renamed in it, though
        // the existing file could still be overwritten in place. The failure expected next
        // therefore also rules out a store that writes straight into the old file.
        QFile::setPermissions(dir.filePath(QStringLiteral("prefs")), QFile::ReadOwner | QFile::ExeOwner);
        QVERIFY(!prefs.setText(QStringLiteral("savedAccount"), QStringLiteral("after")));
        // The caller was told the save failed, but this store goes on answering with the new value
        // for as long as it lives.
        QCOMPARE(prefs.getText(QStringLiteral("savedAccount")), std::optional(QStringLiteral("after")));
        // Write permission comes back so that the temporary folder can be emptied when the test
        // ends.
        QFile::setPermissions(dir.filePath(QStringLiteral("prefs")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // A new store on the same path sees only the disk, where the earlier value is still whole.
        QCOMPARE(Preferences(path(dir)).getText(QStringLiteral("savedAccount")),
                 std::optional(QStringLiteral("before")));
    }

    void cachedDomainIndexOutOfRangeFallsBackToZero()
    {
        QTemporaryDir dir;
        Preferences prefs(path(dir));
        prefs.setTextList(QStringLiteral("api_domains_cache"),
                          {QStringLiteral("https://a.example"), QStringLiteral("https://b.example"),
                           QStringLiteral("https://c.example")});
        // Three domains allow indexes 0 to 2, so 5 points past the end, as it might after the list
        // has shrunk.
        prefs.setInt(QStringLiteral("api_domain_index"), 5);
        test::LogCapture log;
        ApiDomainPool pool(prefs, QStringLiteral("https://default.example"));
        pool.restoreDomains();
        // Only the index is reset: the cached list is kept whole, and the default address is not
        // added to it.
        QCOMPARE(pool.domainCount(), 3);
        QCOMPARE(pool.currentIndex(), 0);
        QVERIFY(log.contains(
            QStringLiteral("从缓存加载域名列表: [https://a.example, https://b.example, https://c.example]")));
    }
};

QTEST_GUILESS_MAIN(TestPreferences)
#include "tst_preferences.moc"
