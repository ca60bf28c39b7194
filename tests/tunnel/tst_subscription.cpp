// Subscription: reply bytes to text by charset, strict Base64 of strict UTF-8 or plain text, the link
// table built from the lines, the same table read straight from the bytes, the current node after a
// fetch and the node list maps.
#include "tunnel/subscription.h"
#include "tunnel/vlessnode.h"

#include <QStringEncoder>
#include <QtTest>

using velmora::LinkTable;
using velmora::Subscription;
using velmora::VlessNode;

// Lets currentNodeAfterFetch_data use optionals as column values, where no name and an empty name
// are separate cases.
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// Builds a full link whose name stands percent-encoded after the #, as UTF-8: "香港 01" becomes
// %E9%A6%99%E6%B8%AF%2001. The two-argument arg() fills both places in one pass, so a %20 in the
// encoded name is not taken for a placeholder. Passing another host gives a second link under the
// same name.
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

// The table the long way: the body as text, its document, then each trimmed line through
// VlessNode::parse.
std::optional<LinkTable> tableThroughText(const QByteArray &body, const QByteArray &contentType)
{
    const std::optional<QString> text = Subscription::bodyText(body, contentType);
    // A refused body stays nullopt, apart from an empty table, because parseBodyMatchesTheTextPath
    // compares whether both ways refuse it.
    if (!text)
        return std::nullopt;
    const QString document = Subscription::documentText(*text);
    LinkTable links;
    for (QStringView piece : QStringView(document).tokenize(u'\n')) {
        const QStringView line = piece.trimmed();
        const std::optional<VlessNode> node = VlessNode::parse(line);
        // Asks whether a name is present, not whether it has characters: a fragment of %EF%BB%BF
        // gives a present but empty name, and that node belongs in the table.
        if (node && node->name)
            links.insert(*node->name, line.toString());
    }
    return links;
}

QByteArray base64(const QString &document, QByteArray::Base64Options options = QByteArray::Base64Encoding)
{
    return document.toUtf8().toBase64(options);
}

} // namespace

// Qt Test calls a slot ending in _data first, then runs the slot of the same name once for every
// row it added. The tests take the steps singly (bodyText, documentText, parseLinks), then hold
// parseBody, which goes from bytes to table in one call, against them; the table itself, the
// current node and the node list come last.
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
        // E9 opens a three-byte UTF-8 sequence, but the body ends there, so it is not UTF-8 and
        // each byte is read as one Latin-1 character: E9 is é.
        QTest::newRow("no header, not UTF-8: Latin-1")
            << QByteArray("caf\xe9") << QByteArray() << QStringLiteral("café");
        // A hex escape runs on over every hex digit after it. Here the v of vless ends \xbf; a
        // letter from a to f in its place would be swallowed into the escape.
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

    // Once the header names a known charset there is no fallback: the kind of bytes that pass as
    // Latin-1 without a header give nullopt here.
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
        // Guards the sample itself: without a / and a _ the two encodings would not show which
        // alphabet was accepted, and the mixed row below, which looks up the first /, would have
        // nothing to replace.
        QVERIFY(standard.contains(u'/') && urlSafe.contains(u'_'));

        QTest::newRow("standard alphabet") << standard << QString::fromUtf8(marked);
        QTest::newRow("URL-safe alphabet") << urlSafe << QString::fromUtf8(marked);
        // Two bytes are 16 bits and fill three characters, so one pad completes the group of four;
        // a single byte needs two characters and two pads. The rows without padding rely on the
        // same count.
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
        // After the full group YWJj one character is left. It carries six bits, too few for a
        // byte, so no input can encode to this.
        QTest::newRow("a lone character in the last group")
            << QStringLiteral("YWJjZ") << QStringLiteral("YWJjZ");
        QString mixed = standard;
        // Only the first / changes, so Pz8/Pj4+ becomes Pz8_Pj4+, and the _ of one alphabet stands
        // beside the + of the other.
        mixed[mixed.indexOf(u'/')] = u'_';
        QTest::newRow("both alphabets mixed") << mixed << mixed;
        QTest::newRow("padding in the middle") << QStringLiteral("YQ==YQ==") << QStringLiteral("YQ==YQ==");
        QTest::newRow("three pads") << QStringLiteral("Y===") << QStringLiteral("Y===");
        // The Base64 is well formed, but FF and FE cannot occur in UTF-8, so the result is the
        // encoded text itself and not a damaged decoding.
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
        // Each stored link must equal its whole line, with the name still percent-encoded, though
        // the table's key is the decoded name.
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
        // The extra parentheses keep the comma inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(links.names(), (QStringList{kNames[0], kNames[1]}));
        QCOMPARE(links.link(kNames[0]), std::optional(later));
    }

    void skipsLinesThatGiveNoNamedNode()
    {
        // Each line but one fails for its own reason: blank, a comment, another scheme, the scheme
        // in upper case, a port above 65535, no #, nothing after the #, and at the end a bare word
        // without a line end. The one good link has blanks on both sides and a CR LF, to show that
        // trimming comes before parsing.
        const QString doc =
            QStringLiteral("\n   \n# comment\n") + QStringLiteral("vmess://abc#vm\n") +
            QStringLiteral("VLESS://id@h:1#upper\n") + QStringLiteral("vless://id@h:99999#bad-port\n") +
            QStringLiteral("vless://id@h:1\n") + QStringLiteral("vless://id@h:1#\n") + QStringLiteral("\t ") +
            link(kNames[2]) + QStringLiteral(" \t\r\n") + QStringLiteral("trailing");
        const LinkTable links = Subscription::parseLinks(doc);
        QCOMPARE(links.names(), QStringList{kNames[2]});
        QCOMPARE(links.link(kNames[2]), std::optional(link(kNames[2]))); // stored trimmed
    }

    // Every body gives the same table read from its bytes as through text; the names say what it is.
    void parseBodyMatchesTheTextPath_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QStringList>("names");
        const QByteArray utf8 = "text/plain; charset=utf-8";
        const QByteArray bom = "\xef\xbb\xbf";
        const QString doc = plainDocument();
        QTest::newRow("plain, no charset") << doc.toUtf8() << QByteArray("text/plain") << kNames;
        QTest::newRow("CR LF") << plainDocument(QStringLiteral("\r\n")).toUtf8() << utf8 << kNames;
        QTest::newRow("Base64") << base64(doc) << utf8 << kNames;
        // The first line makes the encoding hold characters that differ between the two alphabets.
        QByteArray urlSafe = base64(QStringLiteral(">>>\n") + doc, QByteArray::Base64UrlEncoding);
        // The >>> encodes to Pj4-, which supplies the character looked for. Decoded, that line is
        // no link, so the expected names stay the same.
        QVERIFY(urlSafe.contains('-'));
        QTest::newRow("URL-safe Base64 without padding") << urlSafe.replace('=', "") << utf8 << kNames;
        QTest::newRow("Base64 with blanks and a line end around") << QByteArray(" \t") + base64(doc) + "\r\n"
                                                                  << QByteArray() << kNames;
        // QString trimming counts U+3000 as a space. In the bytes it is E3 80 80, so reading the
        // bytes has to know it too; dropping ASCII blanks alone would leave no valid Base64.
        QTest::newRow("Base64 between ideographic spaces")
            << (QStringLiteral("\u3000") + QString::fromLatin1(base64(doc)) + QStringLiteral("\u3000"))
                   .toUtf8()
            << utf8 << kNames;
        QTest::newRow("Base64 with line breaks: no nodes")
            << base64(doc).insert(64, '\n') << utf8 << QStringList();
        // The first line alone would be a good link. One bad byte after it makes the whole
        // decoding fail, so not even that node is found.
        QTest::newRow("Base64 of invalid UTF-8: no nodes")
            << QByteArray("vless://a@h:1#n\n\xff").toBase64() << utf8 << QStringList();
        // The Base64 decoder keeps a sequence cut off at the very end for more input, and drops it.
        QTest::newRow("Base64 of a document cut inside a character")
            << (doc.toUtf8() + link(QStringLiteral("末")).toUtf8() + "\xe9\xa6").toBase64() << utf8
            << kNames + QStringList{QStringLiteral("末")};

        QTest::newRow("byte-order mark, no charset")
            << bom + doc.toUtf8() << QByteArray("text/plain") << kNames;
        QTest::newRow("byte-order mark, utf-8") << bom + doc.toUtf8() << utf8 << kNames;
        QTest::newRow("two byte-order marks") << bom + bom + doc.toUtf8() << utf8 << kNames;
        QTest::newRow("three byte-order marks: first line lost")
            << bom + bom + bom + doc.toUtf8() << utf8 << kNames.mid(1);
        QTest::newRow("byte-order mark before Base64") << bom + base64(doc) << utf8 << kNames;
        QTest::newRow("byte-order mark inside Base64") << base64(QChar(0xFEFF) + doc) << utf8 << kNames;

        const QString raw = QStringLiteral("vless://id@203.0.113.7:443?sni=a#");
        // The name stands unescaped. The no-break space, U+2028 and CR LF after it and the
        // ideographic space before the link are trimmed, while the space inside the name stays.
        QTest::newRow("raw multi-byte name, blanks around the line")
            << (QStringLiteral("\u3000 ") + raw + QStringLiteral("東京 01\u00a0\u2028\r\n")).toUtf8() << utf8
            << QStringList{QStringLiteral("東京 01")};
        // The escapes decode to a byte-order mark that is dropped, which leaves an empty name.
        // That differs from a link with nothing after the #, which adds no entry at all.
        QTest::newRow("name that decodes to a byte-order mark only")
            << (raw + QStringLiteral("%EF%BB%BF\n") + link(kNames[0])).toUtf8() << utf8
            << QStringList{QString(), kNames[0]};
        // Unlike the escaped mark above, a raw U+FEFF in front of a name stays part of it.
        QTest::newRow("name starting with a raw byte-order mark")
            << (raw + QChar(0xFEFF) + QStringLiteral("x")).toUtf8() << utf8
            << QStringList{QChar(0xFEFF) + QStringLiteral("x")};
        // Traced: %zz has no hex digits and stays; %E9%A6 lacks its third byte when the - comes,
        // giving two U+FFFD; %ff gives one more; the lone % at the end stays.
        QTest::newRow("broken escapes and invalid UTF-8 in escapes")
            << (raw + QStringLiteral("%zz%E9%A6-%ff%")).toUtf8() << utf8
            << QStringList{QStringLiteral("%zz\ufffd\ufffd-\ufffd%")};

        QTest::newRow("Latin-1 charset, raw accent and no-break space")
            << QByteArray("vless://id@h:1#caf\xe9\xa0\n") << QByteArray("text/plain; charset=ISO-8859-1")
            << QStringList{QStringLiteral("café")};
        QTest::newRow("no charset, not UTF-8: Latin-1")
            << QByteArray("vless://id@h:1#caf\xe9\r\n") << QByteArray()
            << QStringList{QStringLiteral("café")};
        QTest::newRow("unknown charset: Latin-1")
            << QByteArray("vless://id@h:1#\xe9t\xe9") << QByteArray("text/plain; charset=x-nothing")
            << QStringList{QStringLiteral("été")};
        QStringEncoder utf16(QStringEncoder::Utf16LE);
        QTest::newRow("UTF-16 body") << QByteArray(utf16.encode(doc))
                                     << QByteArray("text/plain; charset=utf-16le") << kNames;
        QTest::newRow("UTF-16 Base64 body") << QByteArray(utf16.encode(QString::fromLatin1(base64(doc))))
                                            << QByteArray("text/plain; charset=utf-16le") << kNames;
        // Qt's UTF-16 decoder passes lone surrogates, which UTF-8 cannot carry: such a body goes the text
        // way.
        const QString lone = QStringLiteral("vless://id") + QChar(0xDB36) +
                             QStringLiteral("@h:71]:443#port\n") + QStringLiteral("vless://id@h:1#x") +
                             QChar(0xDC00);
        // Only the second line gives a node, and its name must keep U+DC00 as it is.
        QTest::newRow("UTF-16 body with lone surrogates")
            << QByteArray(reinterpret_cast<const char *>(lone.utf16()), lone.size() * 2)
            << QByteArray("text/plain; charset=utf-16le") << QStringList{QStringLiteral("x") + QChar(0xDC00)};
        // Both ways refuse this body, so the test stops after comparing has_value() and the empty
        // list is not looked at.
        QTest::newRow("invalid UTF-8 with charset: nothing")
            << QByteArray("vless://id@h:1#a\xff") << utf8 << QStringList();

        const QString repeated = link(kNames[0]) + u'\n' + link(kNames[1]) + u'\n' +
                                 link(kNames[0], QStringLiteral("198.51.100.9")) + u'\n';
        QTest::newRow("repeated name") << repeated.toUtf8() << utf8 << kNames.first(2);
        // Of the lines with brackets, the first never closes its [, the second holds an IPv4
        // address and the third has an x right after the ]. Only the last one, a closed IPv6
        // literal followed by a port, is taken.
        const QString skipped = QStringLiteral("# comment\nVLESS://id@h:1#upper\nvless://id@h:99999#port\n"
                                               "vless://id@h:1\nvless://id@h:1#\nvless://id@[::1:1#open\n"
                                               "vless://id@[203.0.113.1]:1#v4\nvless://id@[::1]x#after\n"
                                               "vless://id@[2001:db8::1]:443#v6\n");
        QTest::newRow("skipped lines and an IPv6 literal")
            << skipped.toUtf8() << utf8 << QStringList{QStringLiteral("v6")};
        QTest::newRow("a link among many skipped lines")
            << (QStringLiteral("vmess://abc\n").repeated(200) + link(kNames[2])).toUtf8() << utf8
            << QStringList{kNames[2]};
        QTest::newRow("empty") << QByteArray() << utf8 << QStringList();
    }

    void parseBodyMatchesTheTextPath()
    {
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, contentType);
        QFETCH(QStringList, names);
        const std::optional<LinkTable> expected = tableThroughText(body, contentType);
        const std::optional<LinkTable> links = Subscription::parseBody(body, contentType);
        QCOMPARE(links.has_value(), expected.has_value());
        if (!links)
            return;
        // Compared with the row's own list as well as with the other way, so an error that both
        // ways share still shows.
        QCOMPARE(links->names(), names);
        QCOMPARE(links->names(), expected->names());
        for (const QString &name : names)
            QCOMPARE(links->link(name), expected->link(name));
        QVERIFY(*links == *expected);
        // The text steps' own table agrees too.
        QVERIFY(Subscription::parseLinks(
                    Subscription::documentText(*Subscription::bodyText(body, contentType))) == *expected);
    }

    // Found by name through any number of growths; a name given again keeps its place.
    void linkTableFindsEveryName()
    {
        LinkTable links;
        for (int i = 0; i < 1000; ++i)
            links.insert(QString::number(i), QStringLiteral("vless://%1").arg(i));
        // Name 7 was the eighth inserted. Giving it again must replace its link, leave the size at
        // 1000 and keep it at index 7.
        links.insert(QStringLiteral("7"), QStringLiteral("vless://again"));
        QCOMPARE(links.size(), 1000);
        QCOMPARE(links.names().at(7), QStringLiteral("7"));
        QCOMPARE(links.link(QStringLiteral("7")), std::optional(QStringLiteral("vless://again")));
        for (int i : {0, 8, 500, 999})
            QCOMPARE(links.link(QString::number(i)), std::optional(QStringLiteral("vless://%1").arg(i)));
        QVERIFY(!links.contains(QStringLiteral("1000")));
        // A name that was not inserted gives nullopt, the empty one included, and a table without
        // any entry can be searched too.
        QVERIFY(!links.link(QString()));
        QVERIFY(!LinkTable().contains(QStringLiteral("0")));
    }

    // The rows pin the order of choice: with nodes in the table, the saved name if it is there,
    // else the first name; with an empty table, the previous node, whatever was saved.
    void currentNodeAfterFetch_data()
    {
        QTest::addColumn<bool>("emptyTable");
        QTest::addColumn<std::optional<QString>>("saved");
        QTest::addColumn<std::optional<QString>>("previous");
        QTest::addColumn<std::optional<QString>>("expected");
        const std::optional<QString> none;
        QTest::newRow("saved name in table")
            << false << std::optional(kNames[1]) << std::optional(kNames[2]) << std::optional(kNames[1]);
        // The previous name is in the table, yet the first one is expected: previous counts only
        // when the table is empty.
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
        // All three links share the same host and differ only in their names, so the country codes
        // expected here can come from nothing but the names.
        const QList<QVariantMap> list = Subscription::nodeList(Subscription::parseLinks(plainDocument()));
        const QList<QVariantMap> expected = {{{"name", kNames[0]}, {"countryCode", "HK"}},
                                             {{"name", kNames[1]}, {"countryCode", "JP"}},
                                             {{"name", kNames[2]}, {"countryCode", "US"}}};
        QCOMPARE(list, expected);
    }
};

// Creates no application object: the calls under test return their results directly and need no
// event loop. The moc file after it is included because a class with Q_OBJECT is defined in this
// .cpp.
QTEST_APPLESS_MAIN(SubscriptionTest)
#include "tst_subscription.moc"
