// The texts both settings pages compute: account name, version texts, badge and source notice.
#include "screens/settings/settingstexts.h"

#include <QtTest>

using namespace velmora;
using Optional = std::optional<QString>;

// Checks the text functions by calling them directly with plain values, with no page or shell
// involved. Each slot ending in _data fills a table, and the slot of the same name then runs once
// per row. Registering the optional string as a meta type lets it serve as a column in those
// tables.
Q_DECLARE_METATYPE(Optional)

class TestSettingsTexts : public QObject
{
    Q_OBJECT

private slots:
    // The e-mail wins over the user ID, and an empty value counts as missing: an empty e-mail with
    // ID 1234 gives 1234. With neither, the caller's fallback text is returned.
    void accountName_data()
    {
        QTest::addColumn<Optional>("email");
        QTest::addColumn<Optional>("userId");
        QTest::addColumn<QString>("expected");
        QTest::newRow("e-mail first") << Optional(QStringLiteral("a@b.c")) << Optional(QStringLiteral("1234"))
                                      << QStringLiteral("a@b.c");
        QTest::newRow("empty e-mail")
            << Optional(QString()) << Optional(QStringLiteral("1234")) << QStringLiteral("1234");
        QTest::newRow("no e-mail") << Optional() << Optional(QStringLiteral("1234"))
                                   << QStringLiteral("1234");
        QTest::newRow("nothing") << Optional() << Optional() << QStringLiteral("未登录");
        QTest::newRow("both empty") << Optional(QString()) << Optional(QString()) << QStringLiteral("未登录");
    }

    void accountName()
    {
        QFETCH(Optional, email);
        QFETCH(Optional, userId);
        QFETCH(QString, expected);
        QCOMPARE(SettingsTexts::accountName(email, userId, QStringLiteral("未登录")), expected);
    }

    // A missing build or an empty version becomes a dash. The panel line wraps the row text: 1.1.0
    // (110) turns into v1.1.0 (110) · 1005.
    void versions_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<Optional>("build");
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("line");
        QTest::newRow("known") << QStringLiteral("1.1.0") << Optional(QStringLiteral("110"))
                               << QStringLiteral("1.1.0 (110)") << QStringLiteral("v1.1.0 (110) · 1005");
        QTest::newRow("no build") << QStringLiteral("1.1.0") << Optional() << QStringLiteral("1.1.0 (-)")
                                  << QStringLiteral("v1.1.0 (-) · 1005");
        QTest::newRow("unknown") << QString() << Optional() << QStringLiteral("- (-)")
                                 << QStringLiteral("v- (-) · 1005");
    }

    void versions()
    {
        QFETCH(QString, version);
        QFETCH(Optional, build);
        const PackageInfo package{version, build};
        // QTEST takes the expected value from the named column, so row and line need no fetch.
        QTEST(SettingsTexts::versionText(package), "row");
        QTEST(SettingsTexts::panelVersionLine(package), "line");
    }

    void badgeAndNotice()
    {
        QCOMPARE(SettingsTexts::memberBadge(QStringLiteral("member")), QStringLiteral("会员用户"));
        QCOMPARE(SettingsTexts::memberBadge(QStringLiteral("tourists")), QStringLiteral("游客"));
        // The match is exact and case-sensitive, so Member gets the guest badge, as does an absent
        // type.
        QCOMPARE(SettingsTexts::memberBadge(QStringLiteral("Member")), QStringLiteral("游客"));
        QCOMPARE(SettingsTexts::memberBadge(std::nullopt), QStringLiteral("游客"));
        // The argument is a zero-based position; the notice adds one.
        QCOMPARE(SettingsTexts::sourceSwitchedNotice(1), QStringLiteral("已切换到: 源2"));
    }
};

// Creates no application object, so tests added here cannot rely on an event loop.
QTEST_APPLESS_MAIN(TestSettingsTexts)
#include "tst_settingstexts.moc"
