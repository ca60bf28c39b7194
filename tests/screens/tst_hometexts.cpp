// What the home screen forms show: remaining time, button faces, the expiry line and the dialogs.
#include "core/clock.h"
#include "screens/main/hometexts.h"

#include <QTest>

using namespace velmora;
using State = VPNProvider::VPNConnectionState;

// Makes the type known to Qt's meta-type system, through which addColumn and QFETCH carry it. The
// macro has to stand at global scope, ahead of the first use.
Q_DECLARE_METATYPE(std::optional<qint64>)

class TestHomeTexts : public QObject
{
    Q_OBJECT

private slots:
    // The rows sit on both sides of each limit. Red holds up to 60 minutes and green starts at
    // 10081 in both forms; in between, the main form stays orange while the home form turns yellow
    // from 1441.
    void remainingTime_data()
    {
        QTest::addColumn<std::optional<qint64>>("minutes");
        QTest::addColumn<QString>("mainText");
        QTest::addColumn<QString>("homeText");
        QTest::addColumn<HomeHue>("mainHue");
        QTest::addColumn<HomeHue>("homeHue");
        // Keeps the values in the order of the columns and turns plain numbers into the optional
        // that the first column expects; a streamed value of another type would stop the test.
        const auto row = [](const char *name, std::optional<qint64> minutes, const QString &main,
                            const QString &home, HomeHue mainHue, HomeHue homeHue) {
            QTest::newRow(name) << minutes << main << home << mainHue << homeHue;
        };
        // No value means not known yet and must not be taken for zero, which is shown as expired.
        row("unknown", std::nullopt, QStringLiteral("加载中..."), QStringLiteral("加载中..."), HomeHue::Grey,
            HomeHue::Grey);
        // A negative count is treated exactly like zero.
        row("negative", -5, QStringLiteral("已过期!"), QStringLiteral("VIP已过期"), HomeHue::Red,
            HomeHue::Red);
        row("0", 0, QStringLiteral("已过期!"), QStringLiteral("VIP已过期"), HomeHue::Red, HomeHue::Red);
        row("1", 1, QStringLiteral("剩余1分钟"), QStringLiteral("剩余1分钟"), HomeHue::Red, HomeHue::Red);
        row("59", 59, QStringLiteral("剩余59分钟"), QStringLiteral("剩余59分钟"), HomeHue::Red, HomeHue::Red);
        // A part that is zero is left out, so 60 gives one hour without minutes. The hue is still
        // red, as the limit includes 60.
        row("60", 60, QStringLiteral("剩余1小时"), QStringLiteral("剩余1小时"), HomeHue::Red, HomeHue::Red);
        row("61", 61, QStringLiteral("剩余1小时1分钟"), QStringLiteral("剩余1小时1分钟"), HomeHue::Orange,
            HomeHue::Orange);
        row("1439", 1439, QStringLiteral("剩余23小时59分钟"), QStringLiteral("剩余23小时59分钟"),
            HomeHue::Orange, HomeHue::Orange);
        row("1440", 1440, QStringLiteral("剩余1天"), QStringLiteral("剩余1天"), HomeHue::Orange,
            HomeHue::Orange);
        // From one day up the minutes are dropped: 1441 is one day and one minute but reads as one
        // day. Only the home form's hue changes here.
        row("1441", 1441, QStringLiteral("剩余1天"), QStringLiteral("剩余1天"), HomeHue::Orange,
            HomeHue::Yellow);
        row("1500", 1500, QStringLiteral("剩余1天1小时"), QStringLiteral("剩余1天1小时"), HomeHue::Orange,
            HomeHue::Yellow);
        // 4627 minutes are 3 days, 5 hours and 7 minutes; the 7 must not show.
        row("3 days 5 hours", 3 * 1440 + 5 * 60 + 7, QStringLiteral("剩余3天5小时"),
            QStringLiteral("剩余3天5小时"), HomeHue::Orange, HomeHue::Yellow);
        row("10080", 10080, QStringLiteral("剩余7天"), QStringLiteral("剩余7天"), HomeHue::Orange,
            HomeHue::Yellow);
        // One minute past seven days changes the hue in both forms, while the text stays the same
        // as for 10080.
        row("10081", 10081, QStringLiteral("剩余7天"), QStringLiteral("剩余7天"), HomeHue::Green,
            HomeHue::Green);
    }
    void remainingTime()
    {
        QFETCH(std::optional<qint64>, minutes);
        QFETCH(QString, mainText);
        QFETCH(QString, homeText);
        QFETCH(HomeHue, mainHue);
        QFETCH(HomeHue, homeHue);
        // Each row is checked against both forms, as they differ in the expired text and in the
        // hue between one and seven days.
        QCOMPARE(HomeTexts::remainingText(HomeForm::Accelerate, minutes), mainText);
        QCOMPARE(HomeTexts::remainingText(HomeForm::Home, minutes), homeText);
        QCOMPARE(HomeTexts::remainingHue(HomeForm::Accelerate, minutes), mainHue);
        QCOMPARE(HomeTexts::remainingHue(HomeForm::Home, minutes), homeHue);
    }

    void buttonFaces_data()
    {
        QTest::addColumn<State>("state");
        QTest::addColumn<ButtonFace>("main");
        QTest::addColumn<ButtonFace>("home");
        QTest::addColumn<bool>("transient");
        // The labels are plain UTF-8 literals, so they are decoded explicitly.
        const auto face = [](const char *label, HomeHue hue) {
            return ButtonFace{QString::fromUtf8(label), hue};
        };
        QTest::newRow("disconnected") << State::Disconnected << face("点击连接", HomeHue::BlueGrey)
                                      << face("开始加速", HomeHue::Grey) << false;
        QTest::newRow("connecting") << State::Connecting << face("连接中", HomeHue::Cyan)
                                    << face("连接中...", HomeHue::DarkOrange) << true;
        QTest::newRow("connected") << State::Connected << face("已加速", HomeHue::Green)
                                   << face("停止加速", HomeHue::Green) << false;
        QTest::newRow("disconnecting") << State::Disconnecting << face("断开中", HomeHue::Amber)
                                       << face("断开中...", HomeHue::Orange) << true;
        // Reconnecting takes the hue of connecting in each form, and only its label differs. It
        // counts as transient, like connecting and disconnecting.
        QTest::newRow("reconnecting") << State::Reconnecting << face("重连中", HomeHue::Cyan)
                                      << face("重连中...", HomeHue::DarkOrange) << true;
        // An error is a resting state, not a transient one, although it is not a working
        // connection.
        QTest::newRow("error") << State::Error << face("连接失败", HomeHue::Red)
                               << face("连接错误", HomeHue::Red) << false;
    }
    void buttonFaces()
    {
        QFETCH(State, state);
        QFETCH(ButtonFace, main);
        QFETCH(ButtonFace, home);
        QFETCH(bool, transient);
        // Label and hue are compared together as one ButtonFace value.
        QCOMPARE(HomeTexts::buttonFace(HomeForm::Accelerate, state), main);
        QCOMPARE(HomeTexts::buttonFace(HomeForm::Home, state), home);
        QCOMPARE(HomeTexts::isTransient(state), transient);
    }

    void expiryLine_data()
    {
        QTest::addColumn<std::optional<QString>>("expiry");
        QTest::addColumn<QString>("line");
        // A QDateTime without a time zone is local time, so the expected 08:03 holds whatever zone
        // the test runs in.
        const qint64 seconds = QDateTime(QDate(2027, 1, 5), QTime(8, 3)).toSecsSinceEpoch();
        QTest::newRow("seconds") << std::optional<QString>(QString::number(seconds))
                                 << QStringLiteral("到期时间: 2027-01-05 08:03");
        // The seconds are cut off, not rounded: 23:09:59 stays 23:09.
        QTest::newRow("local date-time") << std::optional<QString>(QStringLiteral("2027-11-30 23:09:59"))
                                         << QStringLiteral("到期时间: 2027-11-30 23:09");
        // An absent, an empty and an unreadable expiry all give an empty line, not an error text.
        QTest::newRow("absent") << std::optional<QString>() << QString();
        QTest::newRow("empty") << std::optional<QString>(QString()) << QString();
        QTest::newRow("unreadable") << std::optional<QString>(QStringLiteral("soon")) << QString();
    }
    void expiryLine()
    {
        QFETCH(std::optional<QString>, expiry);
        QFETCH(QString, line);
        QCOMPARE(HomeTexts::expiryLine(expiry), line);
    }

    // The first two columns choose the form and the function, tap or refresh; the rest is the
    // dialog expected for that identity.
    void expiryDialogs_data()
    {
        QTest::addColumn<bool>("main");
        QTest::addColumn<bool>("tap");
        QTest::addColumn<QString>("identity");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<bool>("dismissable");
        // Shared by every row except the main form's tap. The order counts, since the lists are
        // compared element by element.
        const QStringList later{QStringLiteral("稍后再说"), QStringLiteral("立即开通")};
        QTest::newRow("main refresh, guest")
            << true << false << QStringLiteral("tourists") << QStringLiteral("免费时间已结束")
            << QStringLiteral("您的免费时间已结束，请开通会员享受加速服务") << later << false;
        QTest::newRow("main refresh, member")
            << true << false << QStringLiteral("member") << QStringLiteral("会员已到期")
            << QStringLiteral("尊敬的会员用户，您的会员已到期，请续费继续使用") << later << false;
        // An identity that is neither guest nor member falls back to the general wording.
        QTest::newRow("main refresh, other")
            << true << false << QStringLiteral("vip") << QStringLiteral("套餐已过期")
            << QStringLiteral("您的套餐已过期，请开通会员享受加速服务") << later << false;
        // The member identity is passed on purpose: the title stays the general one, which shows
        // that the main form's tap ignores it. This is also the only row with its own buttons and
        // a dismissable dialog.
        QTest::newRow("main tap, any identity")
            << true << true << QStringLiteral("member") << QStringLiteral("套餐已过期")
            << QStringLiteral("您的套餐已过期，请续费后继续使用加速服务。")
            << QStringList{QStringLiteral("稍后"), QStringLiteral("去续费")} << true;
        // On the home form the tap does depend on the identity. The title equals that of the main
        // form's refresh for a member, but the text ends differently.
        QTest::newRow("home tap, member")
            << false << true << QStringLiteral("member") << QStringLiteral("会员已到期")
            << QStringLiteral("尊敬的会员用户，您的会员已到期，请开通会员享受加速服务") << later << false;
        // An empty identity also gets general wording, which on the home form speaks of the
        // account, not of the plan.
        QTest::newRow("home refresh, other")
            << false << false << QString() << QStringLiteral("账号已过期")
            << QStringLiteral("您的账号已过期，请开通会员享受加速服务") << later << false;
    }
    void expiryDialogs()
    {
        QFETCH(bool, main);
        QFETCH(bool, tap);
        QFETCH(QString, identity);
        QFETCH(QString, title);
        QFETCH(QString, text);
        QFETCH(QStringList, buttons);
        QFETCH(bool, dismissable);
        const HomeForm form = main ? HomeForm::Accelerate : HomeForm::Home;
        const DialogSpec request =
            tap ? HomeTexts::tapExpiryDialog(form, identity) : HomeTexts::refreshExpiryDialog(form, identity);
        QCOMPARE(request.title, title);
        QCOMPARE(request.text, text);
        QCOMPARE(request.buttons, buttons);
        QCOMPARE(request.dismissable, dismissable);
    }
};

// No GUI application is started, since these tests only compare returned values and draw nothing.
QTEST_GUILESS_MAIN(TestHomeTexts)
#include "tst_hometexts.moc"
