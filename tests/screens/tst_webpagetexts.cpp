// The web page's pure parts: the remote address with merged parameters, the customer-service page text
// (injection before the first "</head>", key order, script-safe encoding, the failure page) and the
// navigator arguments the callers build.

#include "core/deploymentsettings.h"
#include "screens/web/customerservicepage.h"
#include "screens/web/scriptsafejson.h"
#include "screens/web/webpage.h"
#include "screens/web/webpageaddress.h"

#include <QJSEngine>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QUrlQuery>

using namespace velmora;

namespace {

// Builds the exact text expected where the first "</head>" stood: the script block followed by the
// tag itself. An expected page is therefore the part before the tag, then this, then the part
// after it. Indentation and line breaks are compared too, so a change of layout in
// withParameters() has to be made here and in the prefix of
// injectedValuesCannotLeaveTheirScript().
QString injected(const QString &json)
{
    return QStringLiteral("      <script>\n        window._chatwootQueryParams = ") + json +
           QStringLiteral(";\n      </script>\n    </head>");
}

} // namespace

// Qt Test runs a slot once for each row of the slot with the same name and "_data". The column
// names and types there must match the QFETCH lines that read them.
class TestWebPageTexts : public QObject
{
    Q_OBJECT

private slots:
    void mergesParametersIntoTheQuery_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<WebPageParameters>("parameters");
        QTest::addColumn<QString>("expected");
        const QString page = QStringLiteral("https://site.example/terms.html");
        QTest::newRow("added beside an existing item")
            << page + QStringLiteral("?a=1") << WebPageParameters{{"b", "2"}}
            << page + QStringLiteral("?a=1&b=2");
        QTest::newRow("replacing an existing item")
            << page + QStringLiteral("?a=1") << WebPageParameters{{"a", "3"}}
            << page + QStringLiteral("?a=3");
        // An empty list must not even re-encode the address: "%2B", "%26" and the fragment come
        // back exactly as given.
        QTest::newRow("none: the address unchanged")
            << page + QStringLiteral("?x=%2B1&y=a%26b#part") << WebPageParameters{}
            << page + QStringLiteral("?x=%2B1&y=a%26b#part");
        // "a" is already in the query, so it gets 4 where it stands; "m" and "k" are new and
        // follow in the caller's order, which gives z, a, m, k.
        QTest::newRow("existing order kept, new ones appended in order")
            << page + QStringLiteral("?z=1&a=2") << WebPageParameters{{"m", "3"}, {"a", "4"}, {"k", "5"}}
            << page + QStringLiteral("?z=1&a=4&m=3&k=5");
        // The first "a" takes the new value in its place and the second is dropped, so a=1&b=0&a=2
        // becomes a=3&b=0.
        QTest::newRow("a repeated item replaced once")
            << page + QStringLiteral("?a=1&b=0&a=2") << WebPageParameters{{"a", "3"}}
            << page + QStringLiteral("?a=3&b=0");
        // The query has to go in before "#"; behind it, it would belong to the fragment, which is
        // not sent to a server.
        QTest::newRow("no query yet, fragment kept")
            << page + QStringLiteral("#top") << WebPageParameters{{"lang", "zh"}}
            << page + QStringLiteral("?lang=zh#top");
        // Decoding the old query and writing it back plainly would turn y=a%26b into the item y=a
        // and a second item "b", which would then collide with the added one.
        QTest::newRow("other items keep their encoding")
            << page + QStringLiteral("?x=%2B1&y=a%26b") << WebPageParameters{{"b", "2"}}
            << page + QStringLiteral("?x=%2B1&y=a%26b&b=2");
    }

    void mergesParametersIntoTheQuery()
    {
        QFETCH(QString, address);
        QFETCH(WebPageParameters, parameters);
        QFETCH(QString, expected);
        // The fully encoded form is compared because the default one may show some escapes decoded
        // and so hide a difference.
        QCOMPARE(webPageAddress(address, parameters).toString(QUrl::FullyEncoded), expected);
    }

    // The value holds the characters that have a meaning in an address: "&" and "=" divide items
    // and "#" starts the fragment. The name "q&x" checks that names are encoded as well.
    void givenValuesReachTheServerAsWritten()
    {
        // "+" would read as a space and "%41" as "A" if they were not encoded.
        const QString value = QStringLiteral("a&b=c+d e#f%41 中文 1.1.0 (110)");
        const QUrl url =
            webPageAddress(QStringLiteral("https://site.example/p?keep=1"), {{QStringLiteral("q&x"), value}});
        const QUrlQuery query(url);
        // Exactly two items must come back; an unencoded "&" would add more. The outer parentheses
        // keep the commas of the type and the braces from splitting the macro's arguments.
        QCOMPARE(query.queryItems(QUrl::FullyDecoded),
                 (QList<QPair<QString, QString>>{{"keep", "1"}, {"q&x", value}}));
        // QUrlQuery leaves a bare "+" as it is, so the comparison above would pass without the
        // encoding; this line checks the text that is really sent.
        QVERIFY(url.toString(QUrl::FullyEncoded).contains(QLatin1String("c%2Bd")));
        QCOMPARE(url.fragment(), QString());
    }

    void injectsBeforeTheFirstHeadEndOnly_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<WebPageParameters>("parameters");
        QTest::addColumn<QString>("expected");
        const WebPageParameters service{{"app_version", "1.1.0 (110)"}, {"platform", "windows"}};
        // The raw string needs the delimiter "j" because the value contains )" after 110, which
        // would end a plain R"( literal there.
        const QString json = QStringLiteral(R"j({"app_version":"1.1.0 (110)","platform":"windows"})j");
        QTest::newRow("one head") << QStringLiteral("<html><head><title>t</title></head><body></body></html>")
                                  << service
                                  << QStringLiteral("<html><head><title>t</title>") + injected(json) +
                                         QStringLiteral("<body></body></html>");
        // The escaped "&lt;/head&gt;" is text and not a tag, and the real second "</head>" inside
        // the template must stay untouched.
        QTest::newRow("two heads: the first only")
            << QStringLiteral("<head></head><p>&lt;/head&gt;</p><template><head></head></template>")
            << service
            << QStringLiteral("<head>") + injected(json) +
                   QStringLiteral("<p>&lt;/head&gt;</p><template><head></head></template>");
        // Without a tag to insert before, the page comes back as given and carries none of the
        // values.
        QTest::newRow("no head end: unchanged")
            << QStringLiteral("<html><body>plain</body></html>") << service
            << QStringLiteral("<html><body>plain</body></html>");
        // No script is written at all, not one with an empty object; the page's own script falls
        // back to {} in that case.
        QTest::newRow("no parameters: unchanged")
            << QStringLiteral("<head></head>") << WebPageParameters{} << QStringLiteral("<head></head>");
        // Sorted keys would put "platform" last, so this row fails if the values are ever passed
        // through a QJsonObject, which orders its keys.
        QTest::newRow("keys in the caller's order, not sorted")
            << QStringLiteral("<head></head>")
            << WebPageParameters{{"platform", "windows"},
                                 {"app_account", "u@x.example"},
                                 {"app_version", "1"}}
            << QStringLiteral("<head>") +
                   injected(QStringLiteral(
                       R"({"platform":"windows","app_account":"u@x.example","app_version":"1"})"));
    }

    void injectsBeforeTheFirstHeadEndOnly()
    {
        QFETCH(QString, page);
        QFETCH(WebPageParameters, parameters);
        QFETCH(QString, expected);
        QCOMPARE(CustomerServicePage::withParameters(page, parameters), expected);
    }

    // An HTML parser ends a script at "</script>" even inside a JavaScript string, so quoting the
    // value is not enough. Each row holds characters that could break the markup, the script or
    // the JSON.
    void injectedValuesCannotLeaveTheirScript_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("script end") << QStringLiteral("</script><script>alert(1)</script>");
        QTest::newRow("comment and markup") << QStringLiteral("<!-- <b>&amp;</b> -->");
        // JSON allows these two characters unescaped in a string, but older JavaScript reads them
        // as line ends, which breaks the literal.
        QTest::newRow("line separators") << QString(QChar(0x2028)) + QStringLiteral("x") + QChar(0x2029);
        QTest::newRow("quotes, backslash, control") << QStringLiteral("\"\\'\n\t") + QChar(0x01);
        // The emoji takes two UTF-16 units in a QString, and both must come back.
        QTest::newRow("Chinese and emoji") << QStringLiteral("客服 🙂");
    }

    void injectedValuesCannotLeaveTheirScript()
    {
        QFETCH(QString, value);
        const QString page = CustomerServicePage::withParameters(QStringLiteral("<head></head>"),
                                                                 {{QStringLiteral("app_account"), value}});
        const QString prefix = QStringLiteral("<head>      <script>\n        window._chatwootQueryParams = ");
        QVERIFY(page.startsWith(prefix));
        // Keeps what lies between the prefix and the first closing sequence, which is the bare
        // JSON object the checks below work on.
        const QString json = page.mid(prefix.size()).section(QStringLiteral(";\n      </script>"), 0, 0);
        for (const QChar c : {QChar(u'<'), QChar(u'>'), QChar(u'&'), QChar(0x2028), QChar(0x2029)})
            QVERIFY2(!json.contains(c), qPrintable(json));
        // The script holds the one statement, and JSON and JavaScript both read the value back.
        QCOMPARE(page.count(QLatin1String("</script>")), 1);
        const QJsonObject parsed = QJsonDocument::fromJson(json.toUtf8()).object();
        QCOMPARE(parsed.value(QLatin1String("app_account")).toString(), value);
        QJSEngine js;
        // The parentheses make JavaScript read "{" as the start of an object and not of a block.
        QCOMPARE(js.evaluate(QStringLiteral("(") + json + QStringLiteral(").app_account")).toString(), value);
    }

    // The second "a" overwrites the value but not the position, as setting an object's property
    // twice does in JavaScript.
    void repeatedNameKeepsItsPlaceAndLastValue()
    {
        QCOMPARE(scriptSafeJson({{"a", "1"}, {"b", "2"}, {"a", "3"}}),
                 QStringLiteral(R"({"a":"3","b":"2"})"));
    }

    // Builds from the real asset, so it also fails when an edit of that file loses its "</head>"
    // or the fallback for missing parameters.
    void customerServicePageFromTheAssets()
    {
        DeploymentSettings settings;
        settings.customerServiceBaseUrl = QStringLiteral("https://chat.example/");
        // The angle brackets show that the deployment's own settings are encoded too, not just the
        // caller's parameters.
        settings.customerServiceWebsiteToken = QStringLiteral("tok<en>");
        const WebPageParameters parameters{{"app_version", "1.1.0 (110)"}, {"platform", "windows"}};
        const QString page =
            CustomerServicePage::build(WebPage::customerServiceAsset(), parameters, settings);

        const QString script =
            injected(QStringLiteral(R"j({"app_version":"1.1.0 (110)","platform":"windows"})j"));
        QCOMPARE(page.count(script), 1);
        // The expected script ends with the 7 characters of "</head>", so the tag starts at the
        // script's position plus its size less 7. If the script had 150 characters and began at
        // 400, the first "</head>" would be at 543. An earlier "</head>" would break the equation.
        QCOMPARE(page.indexOf(script), page.indexOf(QLatin1String("</head>")) - script.size() + 7);
        QVERIFY(page.contains(QLatin1String("window._chatwootQueryParams || {}")));
        // The service, trailing "/" dropped, encoded the same safe way; no placeholder left.
        const QLatin1String service(
            "{\"baseUrl\":\"https://chat.example\",\"websiteToken\":\"tok\\u003cen\\u003e\"}");
        // The doubled backslash in the literal stands for one, so the page must hold the six
        // characters of the escape and not the bracket itself.
        QVERIFY(page.contains(service));
        QVERIFY(!page.contains(QLatin1String(CustomerServicePage::kServicePlaceholder)));
        QVERIFY(page.contains(QStringLiteral("正在连接在线客服")));
    }

    void missingAssetGivesTheFailurePage()
    {
        const QString page = CustomerServicePage::build(QStringLiteral("assets/missing.html"),
                                                        {{"platform", "windows"}}, DeploymentSettings{});
        QCOMPARE(page, CustomerServicePage::failurePage());
        QVERIFY(page.contains(QStringLiteral("<title>加载失败</title>")));
        // The failure page has a head of its own, yet the given "platform" must not be injected
        // into it.
        QVERIFY(!page.contains(QLatin1String("_chatwootQueryParams")));
        QCOMPARE(CustomerServicePage::build(QString(), {}, DeploymentSettings{}), page);
    }

    // The names z, a, m are out of alphabetical order on purpose: a QVariantMap sorts its keys, so
    // parameters kept in one would come back as a, m, z.
    void navigatorArgumentsKeepTheParameterOrder()
    {
        const WebPageParameters parameters{{"z", "1"}, {"a", "2"}, {"m", "3"}};
        const QVariantMap arguments = WebPage::arguments(QStringLiteral("assets/customer_chatwoot.html"),
                                                         QStringLiteral("在线客服"), true, parameters);
        QCOMPARE(arguments.value(QStringLiteral("address")).toString(),
                 QStringLiteral("assets/customer_chatwoot.html"));
        QCOMPARE(arguments.value(QStringLiteral("title")).toString(), QStringLiteral("在线客服"));
        QCOMPARE(arguments.value(QStringLiteral("localAsset")).toBool(), true);
        QCOMPARE(WebPage::parametersFrom(arguments.value(QStringLiteral("parameters"))), parameters);

        // The same list after a trip through JavaScript (a page property, or a QML caller's array).
        QJSEngine js;
        // The value now arrives as a QJSValue inside a QVariant, not as a C++ list, and
        // parametersFrom() has to unwrap it. The next check does the same with an array of [name,
        // value] pairs written in script.
        const QJSValue array = js.toScriptValue(arguments.value(QStringLiteral("parameters")));
        QCOMPARE(WebPage::parametersFrom(QVariant::fromValue(array)), parameters);
        QCOMPARE(WebPage::parametersFrom(
                     QVariant::fromValue(js.evaluate(QStringLiteral("[['z','1'],['a','2'],['m','3']]")))),
                 parameters);
        // A plain map has no order of its own: its key order is taken.
        QCOMPARE(WebPage::parametersFrom(QVariantMap{{"b", "2"}, {"a", "1"}}),
                 (WebPageParameters{{"a", "1"}, {"b", "2"}}));
        QCOMPARE(WebPage::parametersFrom(QVariant()), WebPageParameters{});
        // A string is not parsed as a query: like an unset value, it gives an empty list.
        QCOMPARE(WebPage::parametersFrom(QStringLiteral("a=1")), WebPageParameters{});
    }
};

// Creates only a core application, so no display is needed; QJSEngine cannot be constructed
// without one.
QTEST_GUILESS_MAIN(TestWebPageTexts)
#include "tst_webpagetexts.moc"
