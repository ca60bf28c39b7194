/*
 * Checks the two sign-in fields, testing for empty text before length so that an empty password is
 * asked for rather than called too short.
 */
#include "screens/account/loginform.h"

namespace velmora::LoginForm {

namespace {
constexpr qsizetype kMinimumPasswordLength = 6;
}

QString accountError(const QString &account)
{
    return account.isEmpty() ? QStringLiteral("请输入邮箱或ID") : QString();
}

QString passwordError(const QString &password)
{
    if (password.isEmpty())
        return QStringLiteral("请输入密码");
    if (password.size() < kMinimumPasswordLength)
        return QStringLiteral("密码至少6位");
    return {};
}

} // namespace velmora::LoginForm
