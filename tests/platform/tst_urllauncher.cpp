// What the URL launcher hands to the system (a fake `xdg-open` on PATH records it) and what it refuses.
#include "faketools.h"
#include "platform/urllauncher.h"

#include <QtTest>

using namespace velmora;

class TestUrlLauncher : public QObject
{
    Q_OBJECT

private slots:
    void opensOnlyWhatItsEntryPointAllows_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("web");
        QTest::addColumn<bool>("download");
        QTest::newRow("https page") << QStringLiteral("https://pay.example.com/order?id=7&sign=a+b") << true
                                    << true;
        QTest::newRow("http page") << QStringLiteral("HTTP://127.0.0.1:18680/pay/A1") << true << true;
        QTest::newRow("local file") << QStringLiteral("file:///C:/Windows/System32/calc.exe") << false
                                    << false;
        QTest::newRow("file in upper case") << QStringLiteral("FILE:///etc/passwd") << false << false;
        QTest::newRow("store link") << QStringLiteral("ms-windows-store://pdp/?productid=9NBLGGH4NNS1")
                                    << false << true;
        QTest::newRow("custom app") << QStringLiteral("weixin://dl/business") << false << true;
        QTest::newRow("no scheme") << QStringLiteral("www.example.com/download") << false << false;
        QTest::newRow("empty") << QString() << false << false;
        QTest::newRow("web scheme without host") << QStringLiteral("https:///nohost") << false << true;
    }
    void opensOnlyWhatItsEntryPointAllows()
    {
        QFETCH(QString, address);
        QFETCH(bool, web);
        QFETCH(bool, download);
        test::FakeTools tools({QStringLiteral("xdg-open")});
        UrlLauncher launcher;
        const QUrl url(address);
        QCOMPARE(launcher.openWebAddress(url), web);
        QCOMPARE(launcher.openDownload(url), download);
        QList<QStringList> expected;
        if (web)
            expected.append({QStringLiteral("xdg-open"), url.toString(QUrl::FullyEncoded)});
        if (download)
            expected.append({QStringLiteral("xdg-open"), url.toString(QUrl::FullyEncoded)});
        // Detached children: wait until each has written its record.
        QTRY_COMPARE(tools.calls().size(), expected.size());
        QCOMPARE(tools.calls(), expected);
    }

    void aMissingOpenerReportsFailure()
    {
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", "/nonexistent");
        UrlLauncher launcher;
        const bool opened = launcher.openWebAddress(QUrl(QStringLiteral("https://example.com/")));
        qputenv("PATH", path);
        QVERIFY(!opened);
    }
};

QTEST_GUILESS_MAIN(TestUrlLauncher)
#include "tst_urllauncher.moc"
