// The Linux protected store on a machine without a Secret Service (the session bus points nowhere):
// every operation fails, and each failure leaves one log line naming the store's error, never the
// value.

#include "logcapture.h"
#include "platform/linux/keychainprotectedstore.h"

#include <QCoroTask>
#include <QTest>

using namespace velmora;

class TestKeychainWithoutService : public QObject
{
    Q_OBJECT

private slots:
    void failuresAreLoggedWithoutTheValue()
    {
        test::LogCapture log;
        KeychainProtectedStore store(QStringLiteral("VelmoraTest"));
        QVERIFY(!QCoro::waitFor(store.write(QStringLiteral("accessToken"), QStringLiteral("tok-secret-77"))));
        QVERIFY(!QCoro::waitFor(store.read(QStringLiteral("accessToken"))).has_value());

        const QStringList lines = log.lines();
        const auto linesStarting = [&](const QString &start) {
            return std::count_if(lines.begin(), lines.end(),
                                 [&](const QString &l) { return l.startsWith(start); });
        };
        QCOMPARE(linesStarting(QStringLiteral("安全存储写入失败 (accessToken): ")), 1);
        QCOMPARE(linesStarting(QStringLiteral("安全存储读取失败 (accessToken): ")), 1);
        // The store's own words follow the colon.
        for (const QString &line : lines)
            if (line.startsWith(QStringLiteral("安全存储")))
                QVERIFY2(line.section(QStringLiteral("): "), 1).size() > 3, qPrintable(line));
        QVERIFY(!log.anyLineContains(QStringLiteral("tok-secret-77")));
    }
};

QTEST_GUILESS_MAIN(TestKeychainWithoutService)
#include "tst_keychainwithoutservice.moc"
