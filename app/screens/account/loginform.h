#pragma once
// The sign-in form's two field checks. Each returns the message shown under its field, or an empty
// text when the field passes. Neither trims: an account of blanks passes, and blanks in a password
// count as characters.

#include <QString>

namespace velmora::LoginForm {

// Empty gives "请输入邮箱或ID".
QString accountError(const QString &account);
// Empty gives "请输入密码"; fewer than 6 characters gives "密码至少6位".
QString passwordError(const QString &password);

} // namespace velmora::LoginForm
