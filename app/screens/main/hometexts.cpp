/*
 * Turns the remaining minutes, the expiry text, the identity and the tunnel state into the words,
 * colour names and dialogs of the two home forms. Nothing is kept between calls, so a caller asks
 * again after a change. An absent optional means the value is not known, which is kept apart from
 * an expired membership. The form mostly selects a wording or colour variant, while the thresholds
 * are shared by both forms.
 */
#include "screens/main/hometexts.h"

#include "account/membership.h"

#include <QDateTime>

namespace velmora::HomeTexts {

using State = VPNProvider::VPNConnectionState;

QString remainingText(HomeForm form, std::optional<qint64> minutes)
{
    if (!minutes)
        return QStringLiteral("加载中...");
    const qint64 m = *minutes;
    // Zero and negative minutes both count as expired.
    if (m < 1)
        return form == HomeForm::Accelerate ? QStringLiteral("已过期!") : QStringLiteral("VIP已过期");
    if (m < 60)
        return QStringLiteral("剩余%1分钟").arg(m);
    // Below one day a zero remainder is dropped: 135 gives 2 hours 15 minutes, 120 gives just 2
    // hours.
    if (m < 1440) {
        const qint64 hours = m / 60;
        const qint64 rest = m % 60;
        return rest == 0 ? QStringLiteral("剩余%1小时").arg(hours)
                         : QStringLiteral("剩余%1小时%2分钟").arg(hours).arg(rest);
    }
    // From one day on, leftover minutes are cut off, not rounded: 1500 gives 1 day 1 hour, 1499
    // gives 1 day.
    const qint64 days = m / 1440;
    const qint64 hours = (m % 1440) / 60;
    return hours == 0 ? QStringLiteral("剩余%1天").arg(days)
                      : QStringLiteral("剩余%1天%2小时").arg(days).arg(hours);
}

HomeHue remainingHue(HomeForm form, std::optional<qint64> minutes)
{
    if (!minutes)
        return HomeHue::Grey;
    const qint64 m = *minutes;
    // The colour limits are inclusive, unlike those of remainingText: exactly 60 minutes reads as
    // 1 hour but is still red, and exactly 1440 reads as 1 day but is still orange. Expired values
    // are red too.
    if (m <= 60)
        return HomeHue::Red;
    if (m <= 1440)
        return HomeHue::Orange;
    // 10080 minutes are 7 days. Only the Home form has the yellow step; the main form stays orange
    // until 10081 turns it green.
    if (m <= 10080)
        return form == HomeForm::Accelerate ? HomeHue::Orange : HomeHue::Yellow;
    return HomeHue::Green;
}

ButtonFace buttonFace(HomeForm form, State state)
{
    const bool main = form == HomeForm::Accelerate;
    // There is no default case, so a compiler can warn when a state is added without a face.
    switch (state) {
    case State::Disconnected:
        return main ? ButtonFace{QStringLiteral("点击连接"), HomeHue::BlueGrey}
                    : ButtonFace{QStringLiteral("开始加速"), HomeHue::Grey};
    case State::Connecting:
        return main ? ButtonFace{QStringLiteral("连接中"), HomeHue::Cyan}
                    : ButtonFace{QStringLiteral("连接中..."), HomeHue::DarkOrange};
    case State::Connected:
        return main ? ButtonFace{QStringLiteral("已加速"), HomeHue::Green}
                    : ButtonFace{QStringLiteral("停止加速"), HomeHue::Green};
    case State::Disconnecting:
        return main ? ButtonFace{QStringLiteral("断开中"), HomeHue::Amber}
                    : ButtonFace{QStringLiteral("断开中..."), HomeHue::Orange};
    case State::Reconnecting:
        return main ? ButtonFace{QStringLiteral("重连中"), HomeHue::Cyan}
                    : ButtonFace{QStringLiteral("重连中..."), HomeHue::DarkOrange};
    case State::Error:
        return main ? ButtonFace{QStringLiteral("连接失败"), HomeHue::Red}
                    : ButtonFace{QStringLiteral("连接错误"), HomeHue::Red};
    }
    // Reached only by a value outside the enum; the face then has an empty label and the first
    // hue, Grey.
    return {};
}

bool isTransient(State state)
{
    // Error counts as settled, so a failed connection does not animate.
    return state == State::Connecting || state == State::Disconnecting || state == State::Reconnecting;
}

QString expiryLine(const std::optional<QString> &vipExpireTime)
{
    if (!vipExpireTime || vipExpireTime->isEmpty())
        return {};
    const std::optional<qint64> micros = Membership::parseExpiry(*vipExpireTime);
    if (!micros)
        return {};
    // The parsed expiry is in microseconds and Qt takes milliseconds, so 1500000 becomes 1500.
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(*micros / 1000).toLocalTime();
    return QStringLiteral("到期时间: ") + local.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

DialogSpec refreshExpiryDialog(HomeForm form, const std::optional<QString> &userIdentity)
{
    // Title and message both come from the membership rules; the form only selects the variant
    // through the second argument.
    const ExpiryNotice notice = Membership::expiryNotice(userIdentity, form == HomeForm::Home ? 1 : 2);
    return DialogSpec{
        .name = QStringLiteral("expiryDialog"),
        .title = notice.title,
        .text = notice.message,
        .buttons = {QStringLiteral("稍后再说"), QStringLiteral("立即开通")},
        .dismissable = false,
    };
}

DialogSpec tapExpiryDialog(HomeForm form, const std::optional<QString> &userIdentity)
{
    // The Home form reuses the refresh dialog, so it cannot be dismissed here either. The main
    // form's dialog below has fixed texts, ignores the identity and keeps the default for
    // dismissing.
    if (form == HomeForm::Home)
        return refreshExpiryDialog(form, userIdentity);
    return DialogSpec{
        .name = QStringLiteral("expiryDialog"),
        .title = QStringLiteral("套餐已过期"),
        .text = QStringLiteral("您的套餐已过期，请续费后继续使用加速服务。"),
        .buttons = {QStringLiteral("稍后"), QStringLiteral("去续费")},
    };
}

QString signalWords(int signal)
{
    // The levels must match those in signalHue, so that the spoken words and the colour agree.
    // Zero, negative values and values above 3 all land in the default.
    switch (signal) {
    case 3:
        return QStringLiteral("信号强");
    case 2:
        return QStringLiteral("信号中等");
    case 1:
        return QStringLiteral("信号弱");
    default:
        return QStringLiteral("信号未知");
    }
}

HomeHue signalHue(int signal)
{
    switch (signal) {
    case 3:
        return HomeHue::Green;
    case 2:
        return HomeHue::Orange;
    case 1:
        return HomeHue::Red;
    default:
        return HomeHue::Grey;
    }
}

} // namespace velmora::HomeTexts
