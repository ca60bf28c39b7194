// ApiDomainPool's remote host-list refresh against two scripted locations on 127.0.0.1, the list
// replacement that keeps the current domain, and the manual source switch with the subscription URL
// that follows it.
#include "api/apidomainpool.h"
#include "api/hostlistcipher.h"
#include "core/deploymentsettings.h"
#include "core/preferences.h"
#include "logcapture.h"
#include "testbackend.h"

#include <QCoroTask>
#include <QSignalSpy>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtTest>
#include <stdexcept>

using namespace velmora;
using namespace velmora::test;
using namespace std::chrono_literals;

namespace {

// The tests write and read these preference keys directly, so they have to match the ones
// ApiDomainPool uses; with another spelling the seeded list would never reach restoreDomains().
const QString kDomainsKey = QStringLiteral("api_domains_cache");
const QString kIndexKey = QStringLiteral("api_domain_index");
const QString kHostKey = QStringLiteral("0123456789abcdef0123456789ABCDEF");
// As long as kHostKey, 32 characters, so the row that uses it fails on the key's content and not
// on its length.
const QString kOtherKey = QStringLiteral("fedcba9876543210FEDCBA9876543210");
// A fixed IV makes encrypted() repeatable: the same list and key give the same body, which lets a
// row compute the body a second time and compare it with the logged one.
const QByteArray kFixedIv = QByteArray::fromHex("00112233445566778899aabbccddeeff");
const QString kCurrent = QStringLiteral("https://api.current.example");

// Encrypts with the program's own cipher, under the pool's key unless told otherwise. A failure
// here ends the whole test process through qFatal, because a row without a body would test
// nothing.
QByteArray encrypted(const QString &plain, const QString &key = kHostKey)
{
    const auto body = HostListCipher(key.toUtf8()).encrypt(plain.toUtf8(), kFixedIv);
    if (!body)
        qFatal("cannot encrypt: %s", qPrintable(body.error));
    return body.text->toLatin1();
}

// How one host-list location behaves.
struct Location
{
    enum Kind
    {
        Serves,
        Unreachable,
    } kind = Serves;
    // Used only with Serves; Rig registers no reply for an unreachable location.
    ScriptedReply reply;
};

Location serves(ScriptedReply reply)
{
    return {Location::Serves, std::move(reply)};
}

// Valid means status 200 and a body that the pool's key decrypts. The list inside may still hold
// no usable entry, and one row relies on that.
Location validList(const QString &plain)
{
    return serves(ScriptedReply::raw(200, encrypted(plain)));
}

// A pool whose two host-list locations are "/r2/qrv_host.txt" and "/s3/qrv_host.txt" of one backend,
// or a dead port for an unreachable one.
struct Rig
{
    // The member order matters. prefs takes its path from dir, so dir has to be built first, and
    // destruction runs in reverse, so the pool goes before the preferences it was given and the
    // backend goes last.
    TestBackend backend;
    QTemporaryDir dir;
    Preferences prefs{dir.filePath(QStringLiteral("preferences.json"))};
    std::unique_ptr<ApiDomainPool> pool;
    QStringList locations;

    // Without a third argument the cache holds just kCurrent, so a list that came from a reply can
    // be told from one that was left alone.
    Rig(const Location &first, const Location &second, const QStringList &cached = {kCurrent})
    {
        const QString dead = TestBackend::closedBaseUrl();
        const QString paths[] = {QStringLiteral("/r2/qrv_host.txt"), QStringLiteral("/s3/qrv_host.txt")};
        const Location *behaviours[] = {&first, &second};
        // Keeps the order of the arguments: locations[0] belongs to first and locations[1] to
        // second, and the log checks use those positions. A reachable location gets the backend's
        // address and its scripted reply; the other gets the closed port and no reply.
        for (int i = 0; i < 2; ++i) {
            const bool reachable = behaviours[i]->kind == Location::Serves;
            locations.append((reachable ? backend.baseUrl() : dead) + paths[i]);
            if (reachable)
                backend.setReply(paths[i], behaviours[i]->reply);
        }
        DeploymentSettings settings;
        // Differs from kCurrent and from the list entries in the rows, so a fall back to the
        // default would show up as a wrong domain.
        settings.apiDefaultDomain = QStringLiteral("https://default.example");
        settings.hostListUrls = locations;
        settings.hostListKey = kHostKey;
        // The cache has to be written before restoreDomains() below, otherwise the pool would
        // start without the seeded list.
        prefs.setTextList(kDomainsKey, cached);
        pool = std::make_unique<ApiDomainPool>(prefs, settings);
        pool->restoreDomains();
        // Long enough for a loaded machine to answer, short enough for the stalled cases (10 s).
        pool->setHostListLimit(2s);
    }
};

} // namespace

// QTest columns go through Qt's meta-type system, and Location is used as a column type. The macro
// has to stand at global scope, so it comes after the anonymous namespace has closed.
Q_DECLARE_METATYPE(Location)

class ApiDomainPoolTest final : public QObject
{
    Q_OBJECT

private slots:
    // Each row scripts both locations and names the resulting list. In an expected line %1 stands
    // for the first location's URL, and a final * means that only the text before it is compared,
    // for error texts that vary.
    void fetchAndSyncDomains_data()
    {
        QTest::addColumn<Location>("first");
        QTest::addColumn<Location>("second");
        QTest::addColumn<QStringList>("expectedDomains");
        QTest::addColumn<QStringList>("firstLocationLines"); // after "正在从远程获取域名列表: " + first

        const QString list = QStringLiteral("https://a.example,https://b.example");
        const QStringList fromList = {QStringLiteral("https://a.example"),
                                      QStringLiteral("https://b.example")};
        const QStringList untouched = {kCurrent};

        QTest::newRow("first answers 404, second valid")
            << serves(ScriptedReply::raw(404, "not here")) << validList(list) << fromList
            << QStringList{QStringLiteral("域名列表获取失败(%1): 404")};
        QTest::newRow("first unreachable")
            << Location{Location::Unreachable, {}} << validList(list) << fromList
            << QStringList{QStringLiteral("域名列表获取异常(%1): *")};
        // The body would be accepted if it came in time. The 10 s delay against the rig's 2 s
        // limit is what makes this location fail.
        QTest::newRow("first stalls past the limit")
            << serves(ScriptedReply::raw(200, encrypted(list)).after(10s)) << validList(list) << fromList
            << QStringList{QStringLiteral("域名列表获取异常(%1): *")};
        // The blanks alone are 1048576 bytes, so with the encrypted list in front the body exceeds
        // the limit whatever the length of the list. The list at the start must not be used.
        QTest::newRow("first larger than 1 MB")
            << serves(ScriptedReply::raw(200, encrypted(list) + QByteArray(qsizetype{1024} * 1024, ' ')))
            << validList(list) << fromList
            << QStringList{QStringLiteral("域名列表获取异常(%1): reply larger than 1048576 bytes")};
        // The body is logged before it is taken apart, so its line comes ahead of the failure
        // line.
        QTest::newRow("first corrupt, no colon")
            << serves(ScriptedReply::raw(200, "bm90IGEgbGlzdA==")) << validList(list) << fromList
            << QStringList{QStringLiteral("_parseDomains body: bm90IGEgbGlzdA=="),
                           QStringLiteral("域名列表获取异常(%1): *")};
        // No decBody line is expected: the failure falls between logging the body and logging its
        // decrypted text.
        QTest::newRow("first under another key")
            << serves(ScriptedReply::raw(200, encrypted(list, kOtherKey))) << validList(list) << fromList
            << QStringList{QStringLiteral("_parseDomains body: *"),
                           QStringLiteral("域名列表获取异常(%1): *")};
        // Decryption succeeds, so both parse lines appear. Splitting at the comma leaves a blank
        // entry and an ftp one, and neither is kept, so the refresh moves on to the second
        // location.
        QTest::newRow("first has no usable entry: next without a failure line")
            << validList(QStringLiteral(" , ftp://x.example")) << validList(list) << fromList
            << QStringList{QStringLiteral("_parseDomains body: *"),
                           QStringLiteral("_parseDomains decBody:  , ftp://x.example")};
        QTest::newRow("entries trimmed and filtered, in order")
            << validList(
                   QStringLiteral(" https://a.example , ,b.example, ftp://c.example,http://d.example:81 ,"
                                  "https://a.example"))
            << Location{Location::Unreachable, {}}
            << QStringList{QStringLiteral("https://a.example"), QStringLiteral("http://d.example:81"),
                           QStringLiteral("https://a.example")}
            << QStringList{QStringLiteral("_parseDomains body: *"),
                           QStringLiteral("_parseDomains decBody: *"),
                           QStringLiteral("远程域名列表更新成功（来源: %1）: [https://a.example, "
                                          "http://d.example:81, https://a.example]")};
        // In UTF-16BE each character of the body takes two bytes, so reading it as a single-byte
        // text would spoil it. The expected log line holds the body in its decoded form.
        QStringEncoder utf16(QStringEncoder::Utf16BE);
        const QByteArray utf16Body = utf16(QString::fromLatin1(encrypted(list)));
        QTest::newRow("body decoded with the charset of its Content-Type")
            << serves(ScriptedReply::raw(200, utf16Body, "text/plain; charset=utf-16be"))
            << Location{Location::Unreachable, {}} << fromList
            << QStringList{QStringLiteral("_parseDomains body: ") + QString::fromLatin1(encrypted(list)),
                           QStringLiteral("_parseDomains decBody: ") + list,
                           QStringLiteral(
                               "远程域名列表更新成功（来源: %1）: [https://a.example, https://b.example]")};
        // Only the first location's failure line is listed here. The closing line about all
        // sources failing is checked at the end of the test function.
        QTest::newRow("both fail: cached list stays")
            << serves(ScriptedReply::raw(500, "{}")) << Location{Location::Unreachable, {}} << untouched
            << QStringList{QStringLiteral("域名列表获取失败(%1): 500")};
    }

    // Runs one refresh and checks its result in four places: the pool's list, the signal, the
    // saved preferences and the log. The signal is expected exactly once in each row, also when
    // both locations fail, and then carries the unchanged list.
    void fetchAndSyncDomains()
    {
        QFETCH(Location, first);
        QFETCH(Location, second);
        QFETCH(QStringList, expectedDomains);
        QFETCH(QStringList, firstLocationLines);
        Rig rig(first, second);
        QSignalSpy synced(rig.pool.get(), &ApiDomainPool::domainsSynced);
        LogCapture log;

        QCoro::waitFor(rig.pool->fetchAndSyncDomains());

        QCOMPARE(rig.pool->domains(), expectedDomains);
        QCOMPARE(synced.size(), 1);
        QCOMPARE(synced.first().first().toStringList(), expectedDomains);
        // Works because no row serves a list made of kCurrent alone; such a row would pass for a
        // failed refresh.
        const bool updated = expectedDomains != QStringList{kCurrent};
        QCOMPARE(rig.prefs.getTextList(kDomainsKey),
                 std::optional(updated ? expectedDomains : QStringList{kCurrent}));
        QVERIFY(!rig.prefs.getInt(kIndexKey)); // the next reply saves it

        // The first location's lines, in order, right after its request line.
        const QStringList lines = log.lines();
        // value() yields an empty string past the end, so a missing line shows up as a failed
        // comparison and not as an out-of-range access.
        QCOMPARE(lines.value(0), QStringLiteral("fetchAndSyncDomains: "));
        QCOMPARE(lines.value(1), QStringLiteral("正在从远程获取域名列表: ") + rig.locations[0]);
        for (int i = 0; i < firstLocationLines.size(); ++i) {
            // An expected line without %1 comes back from arg() unchanged.
            const QString expected = firstLocationLines[i].arg(rig.locations[0]);
            const QString actual = lines.value(2 + i);
            if (expected.endsWith(QLatin1Char('*')))
                QVERIFY2(actual.startsWith(expected.chopped(1)), qPrintable(actual + " vs " + expected));
            else
                QCOMPARE(actual, expected);
        }
        // Nothing more about the first location: either it gave the list or the second one is next.
        if (firstLocationLines.last().startsWith(QStringLiteral("远程域名列表更新成功")))
            QCOMPARE(lines.size(), 2 + firstLocationLines.size());
        else
            QCOMPARE(lines.value(2 + firstLocationLines.size()),
                     QStringLiteral("正在从远程获取域名列表: ") + rig.locations[1]);
        // This line must appear exactly when neither location gave a list.
        QCOMPARE(log.contains(QStringLiteral("所有远程源均获取失败，使用缓存或默认域名")), !updated);
    }

    void newListKeepsTheCurrentDomainByText_data()
    {
        QTest::addColumn<QString>("plain");
        QTest::addColumn<int>("expectedIndex");
        QTest::newRow("current domain moved to position 2")
            << QStringLiteral("https://x.example,https://y.example,https://api.current.example") << 2;
        QTest::newRow("current domain gone: position 0")
            << QStringLiteral("https://x.example,https://y.example") << 0;
    }

    // The cache holds old.example and kCurrent with index 1. Keeping the number would select
    // y.example in both rows, but the expected positions are 2, where kCurrent now stands, and 0,
    // where it is gone.
    void newListKeepsTheCurrentDomainByText()
    {
        QFETCH(QString, plain);
        QFETCH(int, expectedIndex);
        Rig rig(validList(plain), Location{Location::Unreachable, {}},
                {QStringLiteral("https://old.example"), kCurrent});
        // Rig has already restored the pool, at a time when no index was saved. The second
        // restoreDomains() is what makes the pool take up position 1.
        rig.prefs.setInt(kIndexKey, 1);
        rig.pool->restoreDomains();
        QCOMPARE(rig.pool->currentDomain(), kCurrent);

        QCoro::waitFor(rig.pool->fetchAndSyncDomains());

        QCOMPARE(rig.pool->currentIndex(), expectedIndex);
        QCOMPARE(rig.prefs.getInt(kIndexKey), std::optional<qint64>(1)); // not saved by the refresh
    }

    void poolDroppedDuringRefreshEndsQuietly()
    {
        // The first location is a closed port, so it leaves no request at the backend. A recorded
        // request could only come from the second location.
        Rig rig(Location{Location::Unreachable, {}}, validList(QStringLiteral("https://a.example")));

        // A QCoro task starts at once and runs to its first suspension. The pool is then destroyed
        // with the refresh still under way, and the wait checks that the task nevertheless
        // finishes.
        QCoro::Task<> refresh = rig.pool->fetchAndSyncDomains();
        rig.pool.reset();
        QCoro::waitFor(std::move(refresh));

        QVERIFY(rig.backend.requests().isEmpty()); // the second location is never asked
        QCOMPARE(rig.prefs.getTextList(kDomainsKey), std::optional(QStringList{kCurrent}));
    }

    void switchSource_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("expectedIndex");
        QTest::addColumn<bool>("indexSaved");
        QTest::newRow("position == count changes nothing") << 3 << 0 << false;
        QTest::newRow("negative position changes nothing") << -1 << 0 << false;
        QTest::newRow("inside the list") << 2 << 2 << true;
    }

    // Needs no host-list locations, so it builds the pool from the preferences and a default
    // domain alone.
    void switchSource()
    {
        QFETCH(int, position);
        QFETCH(int, expectedIndex);
        QFETCH(bool, indexSaved);
        QTemporaryDir dir;
        Preferences prefs(dir.filePath(QStringLiteral("preferences.json")));
        // Three entries make 0 to 2 the valid positions, so 3 is the first one past the end.
        prefs.setTextList(kDomainsKey,
                          {QStringLiteral("https://one.example"), QStringLiteral("https://two.example"),
                           QStringLiteral("http://three.example:8443")});
        ApiDomainPool pool(prefs, QStringLiteral("https://default.example"));
        pool.restoreDomains();

        QCoro::waitFor(pool.switchSource(position));
        QCOMPARE(pool.currentIndex(), expectedIndex);
        // No index was saved beforehand, so a stored value can only come from switchSource(). A
        // refused position must leave the preference unset.
        QCOMPARE(prefs.getInt(kIndexKey).has_value(), indexSaved);
    }

    void theSubscriptionFollowsAnotherDomain_data()
    {
        QTest::addColumn<QString>("subUrl");
        QTest::addColumn<QString>("domain");
        QTest::addColumn<QString>("expected"); // empty: it stays where it is
        const QString onOne = QStringLiteral("https://one.example/api/v1/sub?token=Sx9&flag=1");
        // Scheme and port differ here as well, http on 8080 against https, yet nothing moves: the
        // host alone decides.
        QTest::newRow("same host: untouched") << QStringLiteral("http://two.example:8080/sub?token=Sx9")
                                              << QStringLiteral("https://two.example") << QString();
        // Port 8080 must go, since the new domain names no port of its own; path and query are
        // carried over as they are.
        QTest::newRow("other host: scheme, host and port follow, default port not written")
            << QStringLiteral("http://one.example:8080/api/v1/sub?token=Sx9&flag=1")
            << QStringLiteral("https://two.example")
            << QStringLiteral("https://two.example/api/v1/sub?token=Sx9&flag=1");
        QTest::newRow("other host with a non-default port")
            << onOne << QStringLiteral("http://three.example:8443")
            << QStringLiteral("http://three.example:8443/api/v1/sub?token=Sx9&flag=1");
    }

    void theSubscriptionFollowsAnotherDomain()
    {
        QFETCH(QString, subUrl);
        QFETCH(QString, domain);
        QFETCH(QString, expected);
        const std::optional<QString> moved = ApiDomainPool::retargetedSubscription(subUrl, domain);
        // The column is a plain QString, so an empty one is turned into nullopt, the result for an
        // address that needs no change.
        QCOMPARE(moved, expected.isEmpty() ? std::nullopt : std::optional(expected));
    }

    void anInvalidAddressIsRefusedWithoutQuotingIt()
    {
        // The first pair has a bad domain, the second a bad subscription URL. Both URLs carry the
        // token Sx9, so either error text could give it away.
        for (const auto &[subUrl, domain] :
             {std::pair{QStringLiteral("https://one.example/sub?token=Sx9"), QStringLiteral("::nothing::")},
              std::pair{QStringLiteral("http://[broken/sub?token=Sx9"),
                        QStringLiteral("https://two.example")}}) {
            try {
                ApiDomainPool::retargetedSubscription(subUrl, domain);
                // Reached only when the call returns normally. An exception of another type is not
                // caught here and fails the test too.
                QFAIL("no error");
            } catch (const std::invalid_argument &error) {
                QVERIFY(!QString::fromUtf8(error.what()).contains(QStringLiteral("Sx9")));
            }
        }
    }
};

// Provides main() with a QCoreApplication, whose event loop the network replies and coroutines
// need, without a GUI. The .moc include below is required because the Q_OBJECT class is defined in
// a .cpp file.
QTEST_GUILESS_MAIN(ApiDomainPoolTest)
#include "tst_apidomainpool.moc"
