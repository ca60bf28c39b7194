// The texts written on a plan card: the bonus time and the price.
#include "commerce/plantexts.h"

#include <QtTest>

using namespace velmora;

class TestPlanTexts : public QObject
{
    Q_OBJECT

private slots:
    void giftText_data()
    {
        QTest::addColumn<int>("hours");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::newRow("hours of kind 1") << 12 << 1 << QStringLiteral("首充赠送12小时");
        // Together with the 24-hour row this fixes the boundary: days appear from 24 hours on, not
        // before.
        QTest::newRow("23 hours stay hours") << 23 << 1 << QStringLiteral("首充赠送23小时");
        QTest::newRow("one whole day of kind 2") << 24 << 2 << QStringLiteral("活动赠送1天");
        QTest::newRow("whole days") << 48 << 2 << QStringLiteral("活动赠送2天");
        // 30 hours split into 30 / 24 = 1 day and a rest of 6 hours. Only kinds 1 and 2 have a
        // prefix.
        QTest::newRow("days and hours, no prefix for kind 3") << 30 << 3 << QStringLiteral("赠送1天6小时");
        QTest::newRow("negative kind has no prefix") << 1 << -1 << QStringLiteral("赠送1小时");
        // Kind 0 suppresses the text whatever the hours, while any other kind in these rows, even
        // -1, shows it.
        QTest::newRow("kind 0 gives nothing") << 50 << 0 << QString();
        QTest::newRow("no hours") << 0 << 1 << QString();
        QTest::newRow("negative hours") << -5 << 2 << QString();
    }
    void giftText()
    {
        QFETCH(int, hours);
        QFETCH(int, kind);
        QFETCH(QString, text);
        QCOMPARE(PlanTexts::giftText(hours, kind), text);
    }

    void priceText_data()
    {
        // The amount counts hundredths of a yuan, so 1990 is written as 19.9.
        QTest::addColumn<qint64>("amount");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole yuan keeps one decimal") << qint64(2000) << QStringLiteral("20.0");
        QTest::newRow("one decimal") << qint64(1990) << QStringLiteral("19.9");
        QTest::newRow("two decimals") << qint64(1999) << QStringLiteral("19.99");
        QTest::newRow("below one yuan") << qint64(5) << QStringLiteral("0.05");
        QTest::newRow("zero") << qint64(0) << QStringLiteral("0.0");
        // 10.01 has no exact binary form; the text must be the shortest one that reads back as the
        // same number, without stray digits.
        QTest::newRow("shortest form of an inexact quotient") << qint64(1001) << QStringLiteral("10.01");
        // Default number formatting would switch to an exponent at this size or cut digits.
        QTest::newRow("large amount without exponent")
            << qint64(123456789012) << QStringLiteral("1234567890.12");
        QTest::newRow("negative") << qint64(-250) << QStringLiteral("-2.5");
    }
    void priceText()
    {
        QFETCH(qint64, amount);
        QFETCH(QString, text);
        QCOMPARE(PlanTexts::priceText(amount), text);
    }
};

// Pure text functions, so no application object is needed.
QTEST_APPLESS_MAIN(TestPlanTexts)
#include "tst_plantexts.moc"
