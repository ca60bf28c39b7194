/*
 * Turns the text of one form field into the message to show under it, where an empty result means
 * the field passes. Each message function tests for empty text first and returns at the first
 * broken rule, so a field shows one message at a time. Texts are judged as given, without
 * trimming, and nothing is kept between calls except the compiled pattern.
 */
#include "screens/account/accountvalidators.h"

#include <QRegularExpression>

namespace velmora::AccountValidators {

namespace {

constexpr qsizetype kMinimumPasswordLength = 6;

} // namespace

bool isEmailAddress(const QString &text)
{
    // \w spelled out as the ASCII classes it stands for, so no engine option can widen it to Unicode.
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(
        QStringLiteral("[A-Za-z0-9_.-]+@[A-Za-z0-9_.-]+\\.[A-Za-z0-9_]+")));
    return pattern.match(text).hasMatch();
}

QString registerEmailError(const QString &text)
{
    if (text.isEmpty())
        return QStringLiteral("请输入邮箱");
    if (!isEmailAddress(text))
        return QStringLiteral("请输入正确的邮箱地址");
    return {};
}

QString resetEmailError(const QString &text)
{
    return text.isEmpty() ? QStringLiteral("请输入邮箱") : QString();
}

QString codeError(const QString &text)
{
    return text.isEmpty() ? QStringLiteral("请输入验证码") : QString();
}

QString passwordError(const QString &text)
{
    if (text.isEmpty())
        return QStringLiteral("请输入密码");
    if (text.size() < kMinimumPasswordLength)
        return QStringLiteral("密码至少6位");
    return {};
}

QString confirmationError(const QString &text, const QString &password)
{
    if (text.isEmpty())
        return QStringLiteral("请确认密码");
    if (text != password)
        return QStringLiteral("两次密码输入不一致");
    return {};
}

QString newPasswordError(const QString &text)
{
    if (text.isEmpty())
        return QStringLiteral("请输入新密码");
    if (text.size() < kMinimumPasswordLength)
        return QStringLiteral("密码至少6位");
    return {};
}

} // namespace velmora::AccountValidators
