// The update offer read from the "/version" data object: offered only for the boolean true, with its
// defaults and the text form of the version code.
#include "backendjson.h"
#include "commerce/updateoffer.h"

#include <QJsonDocument>
#include <QtTest>

using namespace velmora;
using test::json;

// Feeds small JSON objects to UpdateOffer::fromVersionData and checks which of three outcomes
// follows: an offer, an empty optional or a thrown UpdateOfferFormatError. Each test function runs
// once per row of its _data partner. The first flattens the result into one string, so a single
// column can state both outcomes that do not throw; the second covers the throw and shows that it
// depends on the flag.
class TestUpdateOffer : public QObject
{
    Q_OBJECT

private slots:
    void offeredOnlyForTheBooleanTrue_data()
    {
        QTest::addColumn<QByteArray>("data");
        // "||" is an offer with three empty fields, which is not the same as "none".
        QTest::addColumn<QString>("offer"); // description|address|version, or "none"

        QTest::newRow("full offer, numeric version")
            << json("{'type':true,'description':'修复问题',"
                    "'fileUrl':'https://d.example/v.exe','versionCode':111}")
            << "修复问题|https://d.example/v.exe|111";
        QTest::newRow("only the flag") << json("{'type':true}") << "发现新版本||";
        QTest::newRow("nulls are absent")
            << json("{'type':true,'description':null,'fileUrl':null,'versionCode':null}") << "发现新版本||";
        QTest::newRow("text version kept as sent")
            << json("{'type':true,'versionCode':'1.2.0+112'}") << "发现新版本||1.2.0+112";
        QTest::newRow("whole number written with a fraction")
            << json("{'type':true,'versionCode':112.0}") << "发现新版本||112";
        // Only a missing or null description gets the default text; an empty one counts as sent.
        QTest::newRow("empty description stays empty") << json("{'type':true,'description':''}") << "||";
        QTest::newRow("the text true") << json("{'type':'true','description':'x'}") << "none";
        QTest::newRow("the number 1") << json("{'type':1}") << "none";
        QTest::newRow("false") << json("{'type':false,'description':'x'}") << "none";
        // The flag alone decides: a version code of 111 without it offers nothing.
        QTest::newRow("no type") << json("{'description':'x','versionCode':111}") << "none";
        QTest::newRow("null type") << json("{'type':null}") << "none";
    }
    void offeredOnlyForTheBooleanTrue()
    {
        QFETCH(QByteArray, data);
        const std::optional<UpdateOffer> offer =
            UpdateOffer::fromVersionData(QJsonDocument::fromJson(data).object());
        // join() keeps empty fields, so an offer with only the default description reads
        // "发现新版本||".
        const QString seen =
            offer ? QStringList{offer->description, offer->downloadUrl, offer->versionCode}.join(
                        QLatin1Char('|'))
                  : QStringLiteral("none");
        QTEST(seen, "offer");
    }

    void anOfferWithoutTextFormIsAnError_data()
    {
        QTest::addColumn<QByteArray>("data");
        // Numbers are turned into text for versionCode only; a description of 3 does not become
        // "3".
        QTest::newRow("numeric description") << json("{'type':true,'description':3}");
        QTest::newRow("object address") << json("{'type':true,'fileUrl':{'url':'x'}}");
        QTest::newRow("array version") << json("{'type':true,'versionCode':[1]}");
    }
    void anOfferWithoutTextFormIsAnError()
    {
        QFETCH(QByteArray, data);
        QVERIFY_THROWS_EXCEPTION(UpdateOfferFormatError,
                                 UpdateOffer::fromVersionData(QJsonDocument::fromJson(data).object()));
        // Not offered, nothing is read.
        data.replace("\"type\":true", "\"type\":false");
        // The same malformed field must now pass unread. Had the replacement matched nothing, this
        // call would throw again and fail the test.
        QVERIFY(!UpdateOffer::fromVersionData(QJsonDocument::fromJson(data).object()));
    }
};

QTEST_APPLESS_MAIN(TestUpdateOffer)
#include "tst_updateoffer.moc"
