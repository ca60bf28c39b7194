// Subscription: reply bytes to text by charset, strict Base64 of strict UTF-8 or plain text, the link
// table built from the lines, the current node after a fetch and the node list maps.
#include "tunnel/subscription.h"

#include <QtTest>

using velmora::LinkTable;
using velmora::Subscription;

Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

QString link(const QString &name, const QString &host = QStringLiteral("203.0.113.11"))
{
    return QStringLiteral(
               "vless://5f8b3c1e-1111-4a2b-9c3d-0123456789ab@%1:443?encryption=none"
               "&flow=xtls-rprx-vision&security=reality&sni=www.example.com&fp=chrome&pbk=Zk3L&sid=ab12"
               "&type=tcp#%2")
        .arg(host, QString::fromLatin1(QUrl::toPercentEncoding(name)));
}

// Three nodes as a server publishes them.
const QStringList kNames = {QStringLiteral("香港 01"), QStringLiteral("日本 东京 01"),
                            QStringLiteral("美国 02")};
QString plainDocument(const QString &lineEnd = QStringLiteral("\n"))
{
    return link(kNames[0]) + lineEnd + link(kNames[1]) + lineEnd + link(kNames[2]) + lineEnd;
}

} // namespace

class SubscriptionTest final : public QObject
{
    Q_OBJECT

private slots:
    void bodyTextFollowsCharset_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QString>("text");
        const QByteArray utf8 = QStringLiteral("#香港").toUtf8();
        QTest::newRow("no charset, valid UTF-8: UTF-8")
            << utf8 << QByteArray("text/plain") << QStringLiteral("#香港");
        QTest::newRow("no header, not UTF-8: Latin-1")
            << QByteArray("caf\xe9") << QByteArray() << QStringLiteral("café");
        QTest::newRow("no charset, byte-order mark dropped")
            << QByteArray("\xef\xbb\xbfvless://a") << QByteArray("text/plain") << QStringLiteral("vless://a");
        QTest::newRow("utf-8 with byte-order mark")
            << QByteArray("\xef\xbb\xbf") + utf8 << QByteArray("text/plain; charset=utf-8")
            << QStringLiteral("#香港");
        QTest::newRow("utf-8") << utf8 << QByteArray("text/plain; charset=utf-8") << QStringLiteral("#香港");
        QTest::newRow("quoted, upper case, after another parameter")
            << utf8 << QByteArray("text/plain;format=flowed; Charset=\"UTF-8\"") << QStringLiteral("#香港");
        const QString wide = QStringLiteral("#香港");
        QTest::newRow("utf-16le") << QByteArray(reinterpret_cast<const char *>(wide.utf16()), wide.size() * 2)
                                  << QByteArray("text/plain; charset=utf-16le") << wide;
        QTest::newRow("unknown charset: Latin-1")
            << QByteArray("caf\xe9") << QByteArray("text/plain; charset=x-nothing") << QStringLiteral("café");
    }

    void bodyTextFollowsCharset()
    {
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, contentType);
        QFETCH(QString, text);
        QCOMPARE(Subscription::bodyText(body, contentType), std::optional(text));
    }

    void bodyTextRefusesBytesInvalidInNamedCharset()
    {
        QVERIFY(!Subscription::bodyText(QByteArray("vless://a\xff"), "text/plain; charset=utf-8"));
        // A sequence cut off at the end is no more valid than a wrong byte.
        QVERIFY(!Subscription::bodyText(QByteArray("vless://a\xe9\xa6"), "text/plain; charset=utf-8"));
    }

    void documentText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        const QByteArray doc = plainDocument().toUtf8();
        // Chosen so that the encoding holds characters that differ between the two alphabets.
        const QByteArray marked = QByteArray("\?\?\?>>>") + doc;
        const QString standard = QString::fromLatin1(marked.toBase64());
        const QString urlSafe = QString::fromLatin1(marked.toBase64(QByteArray::Base64UrlEncoding));
        QVERIFY(standard.contains(u'/') && urlSafe.contains(u'_'));

        QTest::newRow("standard alphabet") << standard << QString::fromUtf8(marked);
        QTest::newRow("URL-safe alphabet") << urlSafe << QString::fromUtf8(marked);
        QTest::newRow("one pad") << QStringLiteral("YWI=") << QStringLiteral("ab");
        QTest::newRow("two pads") << QStringLiteral("YQ==") << QStringLiteral("a");
        QTest::newRow("plain text stays") << plainDocument() << plainDocument();
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("no padding, two characters") << QStringLiteral("YQ") << QStringLiteral("a");
        QTest::newRow("no padding, three characters") << QStringLiteral("YWI") << QStringLiteral("ab");
        QString unpadded = urlSafe;
        unpadded.remove(u'=');
        QTest::newRow("URL-safe without padding") << unpadded << QString::fromUtf8(marked);
        QTest::newRow("trailing line break") << standard + u'\n' << QString::fromUtf8(marked);
        QTest::newRow("surrounding blanks and CR LF")
            << QStringLiteral(" \t") + standard + QStringLiteral("\r\n") << QString::fromUtf8(marked);
        // Every other shape falls back to the text as it came.
        const QString broken = standard.left(76) + u'\n' + standard.mid(76);
        QTest::newRow("line break inside") << broken << broken;
        QTest::newRow("a lone character in the last group")
            << QStringLiteral("YWJjZ") << QStringLiteral("YWJjZ");
        QString mixed = standard;
        mixed[mixed.indexOf(u'/')] = u'_';
        QTest::newRow("both alphabets mixed") << mixed << mixed;
        QTest::newRow("padding in the middle") << QStringLiteral("YQ==YQ==") << QStringLiteral("YQ==YQ==");
        QTest::newRow("three pads") << QStringLiteral("Y===") << QStringLiteral("Y===");
        const QString notUtf8 = QString::fromLatin1(QByteArray("vless://\xff\xfe").toBase64());
        QTest::newRow("decodes to invalid UTF-8") << notUtf8 << notUtf8;
    }

    void documentText()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(Subscription::documentText(text), expected);
    }

    void base64AndPlainGiveSameTable_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("plain") << plainDocument();
        QTest::newRow("plain, \\r\\n") << plainDocument(QStringLiteral("\r\n"));
        QTest::newRow("Base64") << QString::fromLatin1(plainDocument().toUtf8().toBase64());
        QTest::newRow("Base64 of \\r\\n lines")
            << QString::fromLatin1(plainDocument(QStringLiteral("\r\n")).toUtf8().toBase64());
        QTest::newRow("URL-safe Base64")
            << QString::fromLatin1(plainDocument().toUtf8().toBase64(QByteArray::Base64UrlEncoding));
    }

    void base64AndPlainGiveSameTable()
    {
        QFETCH(QString, text);
        const LinkTable links = Subscription::parseLinks(Subscription::documentText(text));
        QCOMPARE(links.names(), kNames);
        for (const QString &name : kNames)
            QCOMPARE(links.link(name), std::optional(link(name)));
    }

    void base64WithLineBreaksYieldsNoNodes()
    {
        const QString wrapped = QString::fromLatin1(plainDocument().toUtf8().toBase64()).insert(64, u'\n');
        QVERIFY(Subscription::parseLinks(Subscription::documentText(wrapped)).isEmpty());
    }

    void repeatedNameKeepsFirstPositionAndLastLink()
    {
        const QString later = link(kNames[0], QStringLiteral("198.51.100.9"));
        const QString doc = link(kNames[0]) + u'\n' + link(kNames[1]) + u'\n' + later + u'\n';
        const LinkTable links = Subscription::parseLinks(doc);
        QCOMPARE(links.names(), (QStringList{kNames[0], kNames[1]}));
        QCOMPARE(links.link(kNames[0]), std::optional(later));
    }

    void skipsLinesThatGiveNoNamedNode()
    {
        const QString doc =
            QStringLiteral("\n   \n# comment\n") + QStringLiteral("vmess://abc#vm\n") +
            QStringLiteral("VLESS://id@h:1#upper\n") + QStringLiteral("vless://id@h:99999#bad-port\n") +
            QStringLiteral("vless://id@h:1\n") + QStringLiteral("vless://id@h:1#\n") + QStringLiteral("\t ") +
            link(kNames[2]) + QStringLiteral(" \t\r\n") + QStringLiteral("trailing");
        const LinkTable links = Subscription::parseLinks(doc);
        QCOMPARE(links.names(), QStringList{kNames[2]});
        QCOMPARE(links.link(kNames[2]), std::optional(link(kNames[2]))); // stored trimmed
    }

    void currentNodeAfterFetch_data()
    {
        QTest::addColumn<bool>("emptyTable");
        QTest::addColumn<std::optional<QString>>("saved");
        QTest::addColumn<std::optional<QString>>("previous");
        QTest::addColumn<std::optional<QString>>("expected");
        const std::optional<QString> none;
        QTest::newRow("saved name in table")
            << false << std::optional(kNames[1]) << std::optional(kNames[2]) << std::optional(kNames[1]);
        QTest::newRow("saved name gone: first") << false << std::optional(QStringLiteral("gone"))
                                                << std::optional(kNames[2]) << std::optional(kNames[0]);
        QTest::newRow("saved name empty: first")
            << false << std::optional(QString()) << none << std::optional(kNames[0]);
        QTest::newRow("no saved name: first") << false << none << none << std::optional(kNames[0]);
        QTest::newRow("empty table keeps previous")
            << true << std::optional(kNames[1]) << std::optional(QStringLiteral("old"))
            << std::optional(QStringLiteral("old"));
        QTest::newRow("empty table, nothing before") << true << std::optional(kNames[1]) << none << none;
    }

    void currentNodeAfterFetch()
    {
        QFETCH(bool, emptyTable);
        QFETCH(std::optional<QString>, saved);
        QFETCH(std::optional<QString>, previous);
        QFETCH(std::optional<QString>, expected);
        const LinkTable links = emptyTable ? LinkTable() : Subscription::parseLinks(plainDocument());
        QCOMPARE(Subscription::currentNodeAfterFetch(links, saved, previous), expected);
    }

    void nodeListInTableOrder()
    {
        const QList<QVariantMap> list = Subscription::nodeList(Subscription::parseLinks(plainDocument()));
        const QList<QVariantMap> expected = {{{"name", kNames[0]}, {"countryCode", "HK"}},
                                             {{"name", kNames[1]}, {"countryCode", "JP"}},
                                             {{"name", kNames[2]}, {"countryCode", "US"}}};
        QCOMPARE(list, expected);
    }
};

QTEST_APPLESS_MAIN(SubscriptionTest)
#include "tst_subscription.moc"
