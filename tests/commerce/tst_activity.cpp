// The activity record read from "/activity/list" elements: defaults, the two spellings of the picture
// and time members, and a member of the wrong type failing the whole list.
#include "backendjson.h"
#include "commerce/activity.h"

#include <QJsonDocument>
#include <QtTest>

using namespace velmora;
using test::json;

namespace {

// Text that does not parse, or whose top level is no array, comes out as an empty array instead of
// an error, so a typing slip in a row shows up as a wrong list size or as a list that unexpectedly
// converted.
QJsonArray arrayOf(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).array();
}

} // namespace

class TestActivity : public QObject
{
    Q_OBJECT

private slots:
    void readsMembers_data()
    {
        QTest::addColumn<QByteArray>("element");
        // title|content|imageUrl|createTime|jumpUrl|jumpType, "~" for an absent value.
        QTest::addColumn<QString>("expected");

        QTest::newRow("every member")
            << json("{'id':7,'title':'T','content':'C','imageUrl':'http://a/1.png',"
                    "'createTime':'2026-01-02 03:04:05','jumpUrl':'https://x.example/p','jumpType':1}")
            << "T|C|http://a/1.png|2026-01-02 03:04:05|https://x.example/p|1";
        // The two placeholders differ by type: title, content and createTime are plain strings and
        // read as empty when absent, while imageUrl, jumpUrl and jumpType are optionals and print
        // "~". Hence "||~||~|~" for an element with none of them.
        QTest::newRow("nothing but an id of any type") << json("{'id':'a-7'}") << "||~||~|~";
        QTest::newRow("only image_url and create_time")
            << json("{'image_url':'http://a/old.png','create_time':'2025-12-31'}")
            << "||http://a/old.png|2025-12-31|~|~";
        QTest::newRow("both spellings: the camel-case ones win")
            << json("{'imageUrl':'http://a/new.png','image_url':'http://a/old.png',"
                    "'createTime':'2026-01-01','create_time':'2025-01-01'}")
            << "||http://a/new.png|2026-01-01|~|~";
        QTest::newRow("null counts as absent")
            << json("{'title':null,'imageUrl':null,'image_url':'http://a/old.png','createTime':null,"
                    "'create_time':'2025-01-01','jumpUrl':null,'jumpType':null}")
            << "||http://a/old.png|2025-01-01|~|~";
        // The older spelling steps in when the newer member is absent or null, not when it is
        // empty: imageUrl '' wins over a usable image_url, and the picture field stays blank. Five
        // empty fields and one "~" give "|||||~".
        QTest::newRow("empty texts stay empty, not absent")
            << json("{'imageUrl':'','image_url':'http://a/old.png','createTime':'','jumpUrl':''}")
            << "|||||~";
        // A JSON number with no fraction counts as an integer however it is written, so 2.0 reads
        // as 2; the failure table below holds the counterpart, 1.5.
        QTest::newRow("jump kind 2 written as 2.0") << json("{'jumpType':2.0}") << "||~||~|2";
    }
    void readsMembers()
    {
        QFETCH(QByteArray, element);
        // The single element is wrapped in brackets because the conversion works on whole lists.
        const QList<Activity> list = activitiesFromJson(arrayOf('[' + element + ']'));
        QCOMPARE(list.size(), 1);
        const Activity &item = list.first();
        // The order of these six fields must match the order used in the expected column, since
        // they are compared as one joined string.
        const QStringList fields{item.title,
                                 item.content,
                                 item.imageUrl.value_or(QStringLiteral("~")),
                                 item.createTime,
                                 item.jumpUrl.value_or(QStringLiteral("~")),
                                 item.jumpType ? QString::number(*item.jumpType) : QStringLiteral("~")};
        QTEST(fields.join(QLatin1Char('|')), "expected");
    }

    void aWrongTypeFailsTheWholeList_data()
    {
        // Each row gives the second element of a list whose first one is good, and the word the
        // error text has to contain, which for a bad member is its JSON name.
        QTest::addColumn<QByteArray>("second");
        QTest::addColumn<QString>("named");
        QTest::newRow("numeric createTime") << json("{'createTime':20260102}") << "createTime";
        QTest::newRow("text jumpType") << json("{'jumpType':'1'}") << "jumpType";
        QTest::newRow("fractional jumpType") << json("{'jumpType':1.5}") << "jumpType";
        QTest::newRow("boolean title") << json("{'title':true}") << "title";
        QTest::newRow("array content") << json("{'content':['a']}") << "content";
        QTest::newRow("object jumpUrl") << json("{'jumpUrl':{'u':1}}") << "jumpUrl";
        // Both spellings are type-checked even when the first already supplies the value, so
        // reading image_url lazily, after imageUrl has failed to give one, would break this row.
        QTest::newRow("numeric image_url beside a good imageUrl")
            << json("{'imageUrl':'http://a/1.png','image_url':5}") << "image_url";
        QTest::newRow("an element that is not an object") << json("'活动'") << "列表项";
    }
    void aWrongTypeFailsTheWholeList()
    {
        QFETCH(QByteArray, second);
        QFETCH(QString, named);
        try {
            // The good first element shows that no partial list is handed back: one bad element
            // raises for all. QFAIL returns from the test function, so a list that converts is
            // reported here and does not reach the handler.
            activitiesFromJson(arrayOf(json("[{'title':'fine'},") + second + ']'));
            QFAIL("the list converted");
        } catch (const ActivityFormatError &error) {
            QVERIFY2(QString::fromUtf8(error.what()).contains(named), error.what());
        }
    }

    void saysWhatTheScreenNeeds()
    {
        const QList<Activity> list = activitiesFromJson(
            arrayOf(json("["
                         "{'jumpUrl':'https://x.example','jumpType':1,'imageUrl':'http://a/1.png'},"
                         "{'jumpUrl':'','jumpType':1,'imageUrl':''},"
                         "{'jumpUrl':'velmora://invite','jumpType':2}]")));
        QCOMPARE(list.size(), 3);
        QVERIFY(list[0].hasLink() && list[0].opensInBrowser() && list[0].hasPicture());
        // An empty address is no link and an empty picture address no picture, yet jumpType 1
        // still answers for the browser. Callers therefore have to ask hasLink() as well as
        // opensInBrowser().
        QVERIFY(!list[1].hasLink() && list[1].opensInBrowser() && !list[1].hasPicture());
        QVERIFY(list[2].hasLink() && !list[2].opensInBrowser() && !list[2].hasPicture());
    }
};

QTEST_APPLESS_MAIN(TestActivity)
#include "tst_activity.moc"
