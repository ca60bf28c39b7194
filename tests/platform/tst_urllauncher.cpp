// What the URL launcher hands to the system (a fake `xdg-open` on PATH records it) and what it refuses.
#include "faketools.h"
#include "platform/urllauncher.h"

#include <QtTest>

using namespace velmora;

// Passes addresses to `openWebAddress` and checks both the returned bool and the calls the fake
// `xdg-open` records, so a refused address has to return false and start no tool. The table sets
// http and https pages against local files, other schemes and malformed input, and a separate test
// takes the opener away.
class TestUrlLauncher : public QObject
{
    Q_OBJECT

private slots:
    void opensOnlyWhatItsEntryPointAllows_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("web");
        QTest::newRow("https page") << QStringLiteral("https://pay.example.com/order?id=7&sign=a+b") << true;
        QTest::newRow("http page") << QStringLiteral("HTTP://127.0.0.1:18680/pay/A1") << true;
        QTest::newRow("local file") << QStringLiteral("file:///C:/Windows/System32/calc.exe") << false;
        QTest::newRow("file in upper case") << QStringLiteral("FILE:///etc/passwd") << false;
        QTest::newRow("store link") << QStringLiteral("ms-windows-store://pdp/?productid=9NBLGGH4NNS1")
                                    << false;
        QTest::newRow("custom app") << QStringLiteral("weixin://dl/business") << false;
        QTest::newRow("search handler")
            << QStringLiteral("search-ms:query=setup&crumb=location:\\\\h\\s") << false;
        QTest::newRow("no scheme") << QStringLiteral("www.example.com/download") << false;
        QTest::newRow("empty") << QString() << false;
        // The scheme alone does not decide: this parses as https with an empty host and must be
        // refused.
        QTest::newRow("web scheme without host") << QStringLiteral("https:///nohost") << false;
    }
    void opensOnlyWhatItsEntryPointAllows()
    {
        QFETCH(QString, address);
        QFETCH(bool, web);
        test::FakeTools tools({QStringLiteral("xdg-open")});
        UrlLauncher launcher;
        const QUrl url(address);
        QCOMPARE(launcher.openWebAddress(url), web);
        QList<QStringList> expected;
        if (web)
            expected.append({QStringLiteral("xdg-open"), url.toString(QUrl::FullyEncoded)});
        // Detached children: wait until each has written its whole record.
        QTRY_COMPARE(tools.calls(), expected);
    }

    void aMissingOpenerReportsFailure()
    {
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", "/nonexistent");
        UrlLauncher launcher;
        const bool opened = launcher.openWebAddress(QUrl(QStringLiteral("https://example.com/")));
        // Restored before the check, because a failing `QVERIFY` returns at once and would leave
        // the broken PATH in the process.
        qputenv("PATH", path);
        QVERIFY(!opened);
    }
};

QTEST_GUILESS_MAIN(TestUrlLauncher)
#include "tst_urllauncher.moc"
