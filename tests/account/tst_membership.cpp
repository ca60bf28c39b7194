// Remaining membership time, the expiry test and the expiry notices, with a fixed clock.

#include "account/membership.h"
#include "core/clock.h"
#include "logcapture.h"

#include <QTest>
#include <QTimeZone>

using namespace velmora;

namespace {
// Checks how an expiry text becomes remaining days and minutes, which texts are refused, when time
// counts as expired and what the notices say. init() pins the clock to this moment before a test
// or data row, and cleanup() takes that source away again. The _data functions run outside that
// pair, so they build their rows from this constant; reading the clock there would mix real time
// with the fixed one.
const QDateTime kNow(QDate(2026, 12, 15), QTime(12, 0, 0), Qt::UTC);
}

class TestMembership : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        Clock::setSource([] { return kNow; });
    }
    void cleanup() { Clock::setSource({}); }

    void remainingTime_data()
    {
        QTest::addColumn<QString>("expiry");
        QTest::addColumn<qint64>("days");
        QTest::addColumn<qint64>("minutes");
        const qint64 now = kNow.toSecsSinceEpoch();
        // 86490 s ahead: 86490 / 86400 gives 1 day and 86490 / 60 gives 1441 minutes, so the
        // minutes are the whole span and not what is left after the days.
        QTest::newRow("one day one minute thirty seconds")
            << QString::number(now + 86400 + 90) << qint64(1) << qint64(1441);
        QTest::newRow("thirty seconds") << QString::number(now + 30) << qint64(0) << qint64(0);
        // Division truncates toward zero: -90 s gives -1 minute and 0 days, where rounding down
        // would give -2 and -1.
        QTest::newRow("ninety seconds past") << QString::number(now - 90) << qint64(0) << qint64(-1);
        QTest::newRow("two days past")
            << QString::number(now - qint64{2} * 86400 - 1) << qint64(-2) << qint64(-2880);
        // 20:01:30 at +08:00 is 12:01:30 UTC, the same 86490 s as in the first row; the next two
        // rows write that second in other notations.
        QTest::newRow("zoned date-time")
            << QStringLiteral("2026-12-16T20:01:30+08:00") << qint64(1) << qint64(1441);
        QTest::newRow("utc with fraction")
            << QStringLiteral("2026-12-16T12:01:30.999999Z") << qint64(1) << qint64(1441);
        QTest::newRow("blank separator, compact zone")
            << QStringLiteral("2026-12-16 13:01:30+0100") << qint64(1) << qint64(1441);
        // A date without zone is local midnight.
        const qint64 toLocalMidnight =
            kNow.secsTo(QDateTime(QDate(2026, 12, 17), QTime(0, 0), Qt::LocalTime));
        // Worked out from the machine's own zone, so the row holds anywhere. In UTC it is 36
        // hours: 1 day and 2160 minutes.
        QTest::newRow("date only, local")
            << QStringLiteral("2026-12-17") << toLocalMidnight / 86400 << toLocalMidnight / 60;
    }

    void remainingTime()
    {
        QFETCH(QString, expiry);
        QFETCH(qint64, days);
        QFETCH(qint64, minutes);
        const auto remaining = Membership::computeRemaining(expiry);
        QVERIFY(remaining);
        QCOMPARE(remaining->days, days);
        QCOMPARE(remaining->minutes, minutes);
    }

    void secondsAndZonedTextOfTheSameMomentAgree()
    {
        // 08:30:15 at +08:00 is 00:30:15 UTC, so both forms should give 75 days and 108750
        // minutes.
        const QDateTime moment(QDate(2027, 3, 1), QTime(8, 30, 15), QTimeZone(8 * 3600));
        const auto fromSeconds = Membership::computeRemaining(QString::number(moment.toSecsSinceEpoch()));
        const auto fromText = Membership::computeRemaining(QStringLiteral("2027-03-01T08:30:15+08:00"));
        QVERIFY(fromSeconds && fromText);
        QCOMPARE(*fromSeconds, *fromText);
    }

    void unparsableTextsGiveNothing_data()
    {
        QTest::addColumn<QString>("expiry");
        QTest::newRow("words") << QStringLiteral("never");
        QTest::newRow("empty") << QString();
        QTest::newRow("bad month") << QStringLiteral("2026-13-01");
        QTest::newRow("trailing garbage") << QStringLiteral("2026-12-01T10:00:00Zabc");
        // Twenty digits do not fit in qint64, so the number itself cannot be read.
        QTest::newRow("seconds overflow") << QStringLiteral("99999999999999999999");
        // Inside qint64 microseconds, but the difference to now would overflow.
        QTest::newRow("far past seconds") << QStringLiteral("-9223372036853");
        QTest::newRow("far future seconds") << QStringLiteral("9223372036853");
        // The first second of the year 10000, one more than the highest value the edge test below
        // accepts.
        QTest::newRow("after the year 9999") << QStringLiteral("253402300800");
    }

    void unparsableTextsGiveNothing()
    {
        QFETCH(QString, expiry);
        QVERIFY(!Membership::computeRemaining(expiry).has_value());
    }

    void theEdgesOfTheRangeStillRead()
    {
        // The last second of the year 9999 and, on the next line, the first of the year 1, both in
        // UTC.
        QVERIFY(Membership::parseExpiry(QStringLiteral("253402300799")).has_value());
        QVERIFY(Membership::parseExpiry(QStringLiteral("-62135596800")).has_value());
        QVERIFY(Membership::computeRemaining(QStringLiteral("9999-12-31T23:59:59Z"))->days > 0);
    }

    void diagnosticLinesOnlyWhenAsked()
    {
        test::LogCapture log;
        Membership::computeRemaining(QString::number(kNow.toSecsSinceEpoch() + 60));
        QVERIFY(log.lines().isEmpty());
        Membership::computeRemaining(QString::number(kNow.toSecsSinceEpoch() + 60), true);
        // value(0) gives an empty string when nothing was logged, so the check fails instead of
        // reading past the list.
        QVERIFY(log.lines().value(0).startsWith(QStringLiteral("解析时间戳: ")));
        QVERIFY(log.contains(QStringLiteral("剩余天数: 0")));
        QVERIFY(log.contains(QStringLiteral("剩余分钟数: 1")));
        log.clear();
        Membership::computeRemaining(QStringLiteral("2026-12-16"), true);
        QVERIFY(log.lines().value(0).startsWith(QStringLiteral("解析日期字符串: 2026-12-16 -> ")));
    }

    void expiryTest()
    {
        // Unknown time is not expired; zero already is, and 1 is the smallest whole number that is
        // not.
        QVERIFY(!Membership::isExpired(std::nullopt));
        QVERIFY(Membership::isExpired(0));
        QVERIFY(Membership::isExpired(-5));
        QVERIFY(!Membership::isExpired(1));
    }

    void expiryNotices_data()
    {
        QTest::addColumn<QString>("identity");
        QTest::addColumn<int>("variant");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        const QString guestMessage = QStringLiteral("您的免费时间已结束，请开通会员享受加速服务");
        QTest::newRow("guest 1") << QStringLiteral("tourists") << 1 << QStringLiteral("免费时间已结束")
                                 << guestMessage;
        QTest::newRow("guest 2") << QStringLiteral("tourists") << 2 << QStringLiteral("免费时间已结束")
                                 << guestMessage;
        // For a member the variant changes the message but not the title; for a guest it changes
        // neither.
        QTest::newRow("member 1") << QStringLiteral("member") << 1 << QStringLiteral("会员已到期")
                                  << QStringLiteral("尊敬的会员用户，您的会员已到期，请开通会员享受加速服务");
        QTest::newRow("member 2") << QStringLiteral("member") << 2 << QStringLiteral("会员已到期")
                                  << QStringLiteral("尊敬的会员用户，您的会员已到期，请续费继续使用");
        QTest::newRow("other 1") << QStringLiteral("vip") << 1 << QStringLiteral("账号已过期")
                                 << QStringLiteral("您的账号已过期，请开通会员享受加速服务");
        QTest::newRow("absent 2") << QString() << 2 << QStringLiteral("套餐已过期")
                                  << QStringLiteral("您的套餐已过期，请开通会员享受加速服务");
    }

    void expiryNotices()
    {
        QFETCH(QString, identity);
        QFETCH(int, variant);
        QFETCH(QString, title);
        QFETCH(QString, message);
        // The data column holds plain QStrings, so a null one marks an absent identity and becomes
        // nullopt here.
        const auto notice =
            Membership::expiryNotice(identity.isNull() ? std::nullopt : std::optional(identity), variant);
        QCOMPARE(notice.title, title);
        QCOMPARE(notice.message, message);
    }
};

QTEST_GUILESS_MAIN(TestMembership)
#include "tst_membership.moc"
