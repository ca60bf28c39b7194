// ServerNode: country codes by substring search in table order (with the surprises that order
// brings), flags, the tolerant reading of the core host's node maps and the latency carried over, also
// straight from the link table.
#include "tunnel/servernode.h"
#include "tunnel/subscription.h"

#include <QtTest>

using velmora::LinkTable;
using velmora::ServerNode;
using velmora::Subscription;

// Checks ServerNode with plain values in and out, so the tests share no state and need no order
// among themselves. Qt calls a slot once per row of the table that its `_data` partner fills, with
// QFETCH reading the row by column name. The first tests go from a node's name to a code and from
// the code to a flag. The later ones build lists from maps or links together with an earlier list,
// and check which latencies survive and what signal level follows from them.
class ServerNodeTest final : public QObject
{
    Q_OBJECT

private slots:
    // The name is upper-cased and the table's rows are tried in order; the first row with a text
    // found anywhere in the name gives the code. Adding or moving a row can therefore change the
    // code of names that used to match a later one, and these rows pin the outcomes.
    void countryCodeAndFlag_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("flag");
        QTest::newRow("Chinese name")
            << QStringLiteral("香港 01 IPLC") << QStringLiteral("HK") << QStringLiteral("🇭🇰");
        QTest::newRow("city alone") << QStringLiteral("东京 02") << QStringLiteral("JP")
                                    << QStringLiteral("🇯🇵");
        QTest::newRow("lower case is upper-cased first")
            << QStringLiteral("usa west") << QStringLiteral("US") << QStringLiteral("🇺🇸");
        QTest::newRow("single character 美")
            << QStringLiteral("洛杉矶 美西") << QStringLiteral("US") << QStringLiteral("🇺🇸");
        // UNITED KINGDOM also contains IN (K-IN-GDOM), so this holds only while the GB row is
        // searched before the IN row.
        QTest::newRow("United Kingdom gives GB")
            << QStringLiteral("United Kingdom") << QStringLiteral("GB") << QStringLiteral("🇬🇧");
        // GERMANY does not contain DE, so the match has to come from a text other than the code
        // itself.
        QTest::newRow("Germany") << QStringLiteral("Germany 01") << QStringLiteral("DE")
                                 << QStringLiteral("🇩🇪");
        QTest::newRow("Canada") << QStringLiteral("Canada") << QStringLiteral("CA") << QStringLiteral("🇨🇦");
        QTest::newRow("澳洲") << QStringLiteral("澳洲 悉尼") << QStringLiteral("AU") << QStringLiteral("🇦🇺");
        QTest::newRow("俄罗斯 has a code but no flag")
            << QStringLiteral("俄罗斯 莫斯科") << QStringLiteral("RU") << QStringLiteral("🌐");
        QTest::newRow("NL has a code but no flag")
            << QStringLiteral("荷兰 NL") << QStringLiteral("NL") << QStringLiteral("🌐");
        QTest::newRow("no text matches")
            << QStringLiteral("其他 01") << QStringLiteral("UN") << QStringLiteral("🌐");
        // Earlier rows win on substrings.
        QTest::newRow("RUSSIA contains US")
            << QStringLiteral("Russia") << QStringLiteral("US") << QStringLiteral("🇺🇸");
        // AU stands at index 0 and US at index 1, yet US wins: the order of the table decides, not
        // the position in the name.
        QTest::newRow("AUSTRALIA contains US")
            << QStringLiteral("AUSTRALIA Sydney") << QStringLiteral("US") << QStringLiteral("🇺🇸");
        // CH-IN-A matches IN. The flag table does know CN, as flagLookupIgnoresCase shows, but
        // this name does not lead there.
        QTest::newRow("CHINA contains IN")
            << QStringLiteral("China Telecom") << QStringLiteral("IN") << QStringLiteral("🌐");
        QTest::newRow("NETHERLANDS contains TH")
            << QStringLiteral("Netherlands") << QStringLiteral("TH") << QStringLiteral("🌐");
        QTest::newRow("NODE contains DE")
            << QStringLiteral("Test node") << QStringLiteral("DE") << QStringLiteral("🇩🇪");
        QTest::newRow("HK before JP in one name")
            << QStringLiteral("日本 via HK") << QStringLiteral("HK") << QStringLiteral("🇭🇰");
        // The match is the last of the name's eight characters, index 7; a search that stopped one
        // position early would give UN.
        QTest::newRow("text at the very end")
            << QStringLiteral("洛杉矶 01 美") << QStringLiteral("US") << QStringLiteral("🇺🇸");
        // One letter short of HONGKONG: the comparison must end with the name and not count a
        // partial match.
        QTest::newRow("a text that runs past the end does not match")
            << QStringLiteral("Server Hongkon") << QStringLiteral("UN") << QStringLiteral("🌐");
        // Unicode upper-casing turns U+017F into a plain S, giving SG; an ASCII-only conversion
        // would leave the letter alone and find nothing.
        QTest::newRow("upper case beyond ASCII: long s is S")
            << QStringLiteral("ſg 01") << QStringLiteral("SG") << QStringLiteral("🇸🇬");
    }

    void countryCodeAndFlag()
    {
        QFETCH(QString, name);
        QFETCH(QString, code);
        QFETCH(QString, flag);
        QCOMPARE(ServerNode::countryCodeFor(name), code);
        // Looks the flag up from the computed code rather than from the column, so both functions
        // are checked as a chain.
        QCOMPARE(ServerNode::flagFor(ServerNode::countryCodeFor(name)), flag);
    }

    void flagLookupIgnoresCase_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("flag");
        QTest::newRow("hk") << QStringLiteral("hk") << QStringLiteral("🇭🇰");
        // countryCodeFor gives GB for the United Kingdom, but a map can bring its own code, and UK
        // leads to the same flag.
        QTest::newRow("UK") << QStringLiteral("UK") << QStringLiteral("🇬🇧");
        QTest::newRow("cn") << QStringLiteral("cn") << QStringLiteral("🇨🇳");
        QTest::newRow("empty") << QString() << QStringLiteral("🌐");
    }

    void flagLookupIgnoresCase()
    {
        QFETCH(QString, code);
        QFETCH(QString, flag);
        QCOMPARE(ServerNode::flagFor(code), flag);
    }

    void readsMapsTolerantly_data()
    {
        QTest::addColumn<QVariantMap>("map");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("code");
        QTest::newRow("core host keys") << QVariantMap{{"name", "香港 01"}, {"countryCode", "HK"}}
                                        << QStringLiteral("香港 01") << QStringLiteral("HK");
        // The code stays "jp" as the map has it, not upper-cased; the flag is still found because
        // flagFor ignores case.
        QTest::newRow("country before countryCode, name before nodeName")
            << QVariantMap{{"name", "a"}, {"nodeName", "b"}, {"country", "jp"}, {"countryCode", "US"}}
            << QStringLiteral("a") << QStringLiteral("jp");
        QTest::newRow("fallback keys") << QVariantMap{{"nodeName", "b"}, {"countryCode", "SG"}}
                                       << QStringLiteral("b") << QStringLiteral("SG");
        // A missing code stays empty instead of becoming UN; the node still gets the globe, which
        // is what flagFor returns for an empty code.
        QTest::newRow("nothing") << QVariantMap{} << QString() << QString();
    }

    void readsMapsTolerantly()
    {
        QFETCH(QVariantMap, map);
        QFETCH(QString, name);
        QFETCH(QString, code);
        const ServerNode node = ServerNode::fromMap(map);
        QCOMPARE(node.name, name);
        QCOMPARE(node.countryCode, code);
        QCOMPARE(node.flag, ServerNode::flagFor(code));
        QCOMPARE(node.latency, 0);
        QCOMPARE(node.signal, 3);
    }

    // Earlier nodes are matched by name, not index, and only a latency above 0 is carried over.
    // The order and the set of nodes come from the maps alone, so "gone" leaves no trace.
    void listKeepsMeasuredLatencyByName()
    {
        const QList<QVariantMap> maps = {{{"name", "A"}, {"countryCode", "HK"}},
                                         {{"name", "B"}, {"countryCode", "JP"}},
                                         {{"name", "C"}, {"countryCode", "US"}},
                                         {{"name", "D"}, {"countryCode", "UN"}}};
        QList<ServerNode> previous(4);
        previous[0].name = QStringLiteral("B"); // moved: keeps 80
        previous[0].latency = 80;
        previous[1].name = QStringLiteral("C"); // 0 is not measured
        previous[2].name = QStringLiteral("D"); // negative is not measured either
        previous[2].latency = -1;
        previous[3].name = QStringLiteral("gone");
        previous[3].latency = 50;

        const QList<ServerNode> nodes = ServerNode::listFromMaps(maps, previous);
        QCOMPARE(nodes.size(), 4);
        QStringList names;
        QList<int> latencies;
        for (const ServerNode &node : nodes) {
            names << node.name;
            latencies << node.latency;
            QCOMPARE(node.signal, 3);
        }
        QCOMPARE(names, (QStringList{"A", "B", "C", "D"}));
        // A is new, B brings its 80 from index 0, C was never measured, and D's -1 falls back to
        // 0.
        QCOMPARE(latencies, (QList<int>{0, 80, 0, 0}));
        QCOMPARE(nodes[1].flag, QStringLiteral("🇯🇵"));
    }

    // The link table's names give what its node list's maps give; an earlier node is found at its own
    // place or elsewhere, and the first earlier node of a name decides.
    void listFromLinksMatchesTheNodeListMaps()
    {
        LinkTable links;
        const QStringList names = {QStringLiteral("香港 01"), QStringLiteral("Tokyo"),
                                   QStringLiteral("B"),       QStringLiteral("C"),
                                   QStringLiteral("D"),       QStringLiteral("Test node")};
        // The expectations below go by index, so they rely on the table keeping the order of
        // insertion.
        for (const QString &name : names)
            links.insert(name, QStringLiteral("vless://id@h:1#") + name);
        const auto earlier = [](const QString &name, int latency) {
            ServerNode node;
            node.name = name;
            node.latency = latency;
            return node;
        };
        // D is the case to watch: it sits at index 1 with 0 and at index 4, its place in the new
        // list, with 90. A lookup that tried the same index first and stopped there would return
        // 90 instead of 0.
        const QList<ServerNode> previous = {
            earlier(names[0], 120), // same place
            earlier(names[4], 0),   // D first, elsewhere, not measured: it decides
            earlier(names[3], 450), // C moved
            earlier(names[1], -1),  // a failed test is not carried
            earlier(names[4], 90),  // D again, at its own place: too late
            earlier(QStringLiteral("gone"), 50),
        };
        const QList<ServerNode> nodes = ServerNode::listFromLinks(links, previous);
        // Compares whole nodes, so both ways of building the list must agree on names, codes and
        // flags as well as on the rule for duplicate names.
        QVERIFY(nodes == ServerNode::listFromMaps(Subscription::nodeList(links), previous));
        QList<int> latencies;
        QList<int> signalLevels;
        for (const ServerNode &node : nodes) {
            latencies << node.latency;
            signalLevels << node.signal;
        }
        QCOMPARE(latencies, (QList<int>{120, 0, 0, 450, 0, 0}));
        // Levels follow the carried latencies: 120 is below 150 and gives 3, 450 is at least 400
        // and gives 1, and the unmeasured nodes stay at 3.
        QCOMPARE(signalLevels, (QList<int>{3, 3, 3, 1, 3, 3}));
        // "Test node" contains DE once upper-cased, the same match as in countryCodeAndFlag.
        QCOMPARE(nodes[5].countryCode, QStringLiteral("DE"));
        QCOMPARE(nodes[0].flag, QStringLiteral("🇭🇰"));
        QVERIFY(ServerNode::listFromLinks(LinkTable(), previous).isEmpty());
    }

    void latencyText()
    {
        ServerNode node;
        QCOMPARE(node.latencyText(), QStringLiteral("-- ms"));
        node.latency = 1;
        QCOMPARE(node.latencyText(), QStringLiteral("1ms"));
        node.latency = 235;
        QCOMPARE(node.latencyText(), QStringLiteral("235ms"));
        node.latency = ServerNode::kTimedOut;
        QCOMPARE(node.latencyText(), QStringLiteral("超时"));
    }

    // The rows sit on both sides of each limit: up to 149 gives 3, 150 to 399 gives 2, and 400
    // upwards gives 1. An unmeasured node shows the full level, while a failed one shows the
    // lowest.
    void signalFollowsTheLatency_data()
    {
        QTest::addColumn<int>("latency");
        QTest::addColumn<int>("signal");
        QTest::newRow("not measured") << 0 << 3;
        QTest::newRow("1 ms") << 1 << 3;
        QTest::newRow("149 ms") << 149 << 3;
        QTest::newRow("150 ms") << 150 << 2;
        QTest::newRow("399 ms") << 399 << 2;
        QTest::newRow("400 ms") << 400 << 1;
        QTest::newRow("2999 ms") << 2999 << 1;
        QTest::newRow("failed") << ServerNode::kTimedOut << 1;
    }
    void signalFollowsTheLatency()
    {
        QFETCH(int, latency);
        QFETCH(int, signal);
        QCOMPARE(ServerNode::signalFor(latency), signal);
        // A kept latency brings its level along through a reload.
        ServerNode before;
        // The earlier node's signal is left unset on purpose of the check: the level after the
        // reload has to be worked out from the latency, not copied.
        before.name = QStringLiteral("A");
        before.latency = latency;
        const QList<ServerNode> after = ServerNode::listFromMaps({{{"name", "A"}}}, {before});
        // A latency of 0 or below is not carried, so the reloaded node counts as unmeasured and
        // has level 3 whatever signalFor gave for the old value.
        QCOMPARE(after.first().signal, latency > 0 ? signal : 3);
    }
};

// Runs without any application object, so a test added here cannot rely on an event loop.
QTEST_APPLESS_MAIN(ServerNodeTest)
#include "tst_servernode.moc"
