// VlessNode::parse: every field from its place in the link, the URI edge cases (IPv6 literal, absent
// port, form-decoded query, percent-encoded or raw fragment) and the links that must be refused.
#include "tunnel/vlessnode.h"

#include <QtTest>

using velmora::VlessNode;

// Lets a whole VlessNode be a table cell, so a row can state the complete expected result.
Q_DECLARE_METATYPE(velmora::VlessNode)

namespace velmora {
// QCOMPARE calls this to print both nodes when they differ. It is found by argument-dependent
// lookup and so has to live in the namespace of VlessNode. The test library frees the returned
// buffer.
char *toString(const VlessNode &node)
{
    // Keeps an absent value apart from an empty one: the first prints as -, the second as a pair
    // of quotes. Several rows differ in just that.
    auto text = [](const std::optional<QString> &value) {
        return value ? u'"' + *value + u'"' : QStringLiteral("-");
    };
    // The last arg() call fills six places in one pass, so a percent sign in a name, as in "HK+JP
    // 100%", is not taken for another placeholder.
    return QTest::toString(
        QStringLiteral("{uuid=%1 address=%2 port=%3 flow=%4 pbk=%5 sid=%6 sni=%7 fp=%8 name=%9}")
            .arg(node.uuid, node.address)
            .arg(node.port)
            .arg(text(node.flow), text(node.publicKey), text(node.shortId), text(node.serverName),
                 text(node.fingerprint), text(node.name)));
}
} // namespace velmora

namespace {

const QString kUuid = QStringLiteral("5f8b3c1e-1111-4a2b-9c3d-0123456789ab");

// A node with only the authority filled in; cases add what their link carries.
VlessNode node(const QString &address, int port)
{
    // The optional fields stay unset. An expected node therefore also demands that the parser
    // reports nothing the link does not carry.
    VlessNode n;
    n.uuid = kUuid;
    n.address = address;
    n.port = port;
    return n;
}

} // namespace

// parsesFields compares complete nodes, so a value that lands in the wrong field fails as surely
// as a missing one. The refusal rows only ask that parse() gives no node at all.
class VlessNodeTest final : public QObject
{
    Q_OBJECT

private slots:
    // The links stand here without their scheme, which parsesFields() puts in front.
    void parsesFields_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<VlessNode>("expected");

        // The link also carries encryption, security and type. The expected node has nothing set
        // for them, and they must not disturb the other keys.
        VlessNode full = node(QStringLiteral("203.0.113.11"), 443);
        full.flow = QStringLiteral("xtls-rprx-vision");
        full.publicKey = QStringLiteral("Zk3Lq-_x9");
        full.shortId = QStringLiteral("ab12cd34");
        full.serverName = QStringLiteral("www.example.com");
        full.fingerprint = QStringLiteral("chrome");
        full.name = QStringLiteral("香港 01");
        QTest::newRow("every field, percent-encoded name")
            << kUuid +
                   QStringLiteral("@203.0.113.11:443?encryption=none&flow=xtls-rprx-vision&security=reality"
                                  "&sni=www.example.com&fp=chrome&pbk=Zk3Lq-_x9&sid=ab12cd34&type=tcp"
                                  "#%E9%A6%99%E6%B8%AF%2001")
            << full;

        // The brackets only keep the colons of the address apart from the one before the port, so
        // they are not part of the address. The name is written raw here, not percent-encoded.
        VlessNode ipv6 = node(QStringLiteral("2001:db8::71"), 8443);
        ipv6.name = QStringLiteral("英国");
        QTest::newRow("IPv6 literal loses its brackets")
            << kUuid + QStringLiteral("@[2001:db8::71]:8443#英国") << ipv6;
        // Without a port, the last colon belongs to the address: the 1 after it must not be read
        // as a port.
        VlessNode ipv6NoPort = node(QStringLiteral("2001:db8::1"), 0);
        QTest::newRow("IPv6 literal without port") << kUuid + QStringLiteral("@[2001:db8::1]") << ipv6NoPort;

        // 0 stands for no port given. The link is still accepted, so whoever uses the node has to
        // deal with the 0.
        QTest::newRow("absent port is 0")
            << kUuid + QStringLiteral("@node.example.com") << node(QStringLiteral("node.example.com"), 0);
        QTest::newRow("empty port is 0")
            << kUuid + QStringLiteral("@node.example.com:") << node(QStringLiteral("node.example.com"), 0);
        QTest::newRow("path before the query is ignored")
            << kUuid + QStringLiteral("@h.example:80/some/path") << node(QStringLiteral("h.example"), 80);
        // Without an @ everything up to the colon is the host. The uuid is then empty and the link
        // is not refused. The lambda is called on the spot to build this one node.
        QTest::newRow("no user info") << QStringLiteral("h.example:1") << [] {
            VlessNode n = node(QStringLiteral("h.example"), 1);
            n.uuid.clear();
            return n;
        }();

        // The order of decoding matters: in a+b%2Bc the + becomes a space first and %2B a plus
        // afterwards, giving "a b+c". The other way round, both would end up as spaces.
        VlessNode form = node(QStringLiteral("h.example"), 443);
        form.serverName = QStringLiteral("a b+c");
        form.shortId = QStringLiteral("x y");
        QTest::newRow("query is form-decoded: + is a space, %2B a plus")
            << kUuid + QStringLiteral("@h.example:443/?sni=a+b%2Bc&sid=x%20y") << form;

        // Two rows share this node, with the keys in either order, so the choice must depend on
        // the key's name and not on its position.
        VlessNode sni = node(QStringLiteral("h.example"), 443);
        sni.serverName = QStringLiteral("from-sni");
        QTest::newRow("sni wins over serverName after it")
            << kUuid + QStringLiteral("@h.example:443?sni=from-sni&serverName=from-alias") << sni;
        QTest::newRow("sni wins over serverName before it")
            << kUuid + QStringLiteral("@h.example:443?serverName=from-alias&sni=from-sni") << sni;
        VlessNode alias = node(QStringLiteral("h.example"), 443);
        alias.serverName = QStringLiteral("from-alias");
        QTest::newRow("serverName when sni is absent")
            << kUuid + QStringLiteral("@h.example:443?serverName=from-alias") << alias;
        VlessNode emptySni = node(QStringLiteral("h.example"), 443);
        // An empty string rather than an unset optional. The key is there, so its empty value must
        // win over the alias instead of falling back to it.
        emptySni.serverName = QString(QLatin1String(""));
        QTest::newRow("an empty sni is present and wins")
            << kUuid + QStringLiteral("@h.example:443?sni=&serverName=from-alias") << emptySni;

        // Covers a key with no equals sign, a key with nothing after it, and the empty pieces
        // between the ampersands, which add nothing.
        VlessNode empties = node(QStringLiteral("h.example"), 443);
        empties.flow = QString(QLatin1String(""));
        empties.fingerprint = QString(QLatin1String(""));
        QTest::newRow("keys without value are present and empty")
            << kUuid + QStringLiteral("@h.example:443?flow&fp=&&") << empties;

        VlessNode first = node(QStringLiteral("h.example"), 443);
        first.fingerprint = QStringLiteral("chrome");
        QTest::newRow("a repeated key keeps its first value")
            << kUuid + QStringLiteral("@h.example:443?fp=chrome&fp=firefox") << first;

        // The fragment follows other rules than the query: + is an ordinary character and only %20
        // is decoded. The last % has no two hex digits after it and is kept as it stands.
        VlessNode plusName = node(QStringLiteral("h.example"), 443);
        plusName.name = QStringLiteral("HK+JP 100%");
        QTest::newRow("fragment: + stays, stray % stays")
            << kUuid + QStringLiteral("@h.example:443#HK+JP%20100%") << plusName;
        VlessNode rawName = node(QStringLiteral("h.example"), 443);
        rawName.name = QStringLiteral("日本 东京 01");
        QTest::newRow("fragment written raw")
            << kUuid + QStringLiteral("@h.example:443#日本 东京 01") << rawName;
        // Unlike an empty query value, an empty fragment leaves the name unset.
        QTest::newRow("empty fragment: no name")
            << kUuid + QStringLiteral("@h.example:443#") << node(QStringLiteral("h.example"), 443);
        // Only the first # splits the link, and it has to be found before the ?, or "c" would be
        // taken for a query.
        VlessNode hashInName = node(QStringLiteral("h.example"), 443);
        hashInName.name = QStringLiteral("a#b?c");
        QTest::newRow("fragment runs to the end, ? and # included")
            << kUuid + QStringLiteral("@h.example:443#a#b?c") << hashInName;
    }

    void parsesFields()
    {
        QFETCH(QString, link);
        QFETCH(VlessNode, expected);
        const std::optional<VlessNode> parsed = VlessNode::parse(QStringLiteral("vless://") + link);
        // Returns from the test when the link was refused, so the dereference below always has a
        // node.
        QVERIFY(parsed);
        QCOMPARE(*parsed, expected);
    }

    // These links are complete, because the scheme itself is under test in the first rows.
    void refusesMalformedLinks_data()
    {
        QTest::addColumn<QString>("link");
        QTest::newRow("other scheme")
            << QStringLiteral("vmess://") + kUuid + QStringLiteral("@h.example:443#n");
        // The scheme is compared with case, so a link in capitals is not a VLESS link to this
        // parser.
        QTest::newRow("scheme in upper case")
            << QStringLiteral("VLESS://") + kUuid + QStringLiteral("@h.example:443#n");
        QTest::newRow("missing //") << QStringLiteral("vless:") + kUuid + QStringLiteral("@h.example:443#n");
        // The parser does not trim, so a caller with pasted text has to do that first.
        QTest::newRow("leading space")
            << QStringLiteral(" vless://") + kUuid + QStringLiteral("@h.example:443#n");
        QTest::newRow("port not a number")
            << QStringLiteral("vless://") + kUuid + QStringLiteral("@h.example:https#n");
        // One above the largest port. acceptsLargestPort() holds the other side of this limit with
        // 65535.
        QTest::newRow("port too large")
            << QStringLiteral("vless://") + kUuid + QStringLiteral("@h.example:65536#n");
        // With several colons and no brackets, the end of the address and the start of the port
        // cannot be told apart.
        QTest::newRow("IPv6 without brackets")
            << QStringLiteral("vless://") + kUuid + QStringLiteral("@2001:db8::1:443#n");
        QTest::newRow("unclosed bracket")
            << QStringLiteral("vless://") + kUuid + QStringLiteral("@[2001:db8::1:443#n");
        // Brackets alone are not enough: what they enclose has to be a valid IPv6 address.
        QTest::newRow("not an IPv6 literal")
            << QStringLiteral("vless://") + kUuid + QStringLiteral("@[not:an:ip]:443#n");
        // The address is valid, but the x stands where the colon of the port belongs.
        QTest::newRow("junk after the literal")
            << QStringLiteral("vless://") + kUuid + QStringLiteral("@[::1]x:443#n");
    }

    void refusesMalformedLinks()
    {
        QFETCH(QString, link);
        QVERIFY(!VlessNode::parse(link));
    }

    void acceptsLargestPort()
    {
        const auto parsed =
            VlessNode::parse(QStringLiteral("vless://") + kUuid + QStringLiteral("@h.example:65535"));
        QVERIFY(parsed);
        QCOMPARE(parsed->port, 65535);
    }
};

// Parsing works on strings alone, so no application object is created.
QTEST_APPLESS_MAIN(VlessNodeTest)
#include "tst_vlessnode.moc"
