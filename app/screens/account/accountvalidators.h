#pragma once
// The field checks of the registration, reset and binding forms: the e-mail pattern and the texts a
// field shows under itself when its form is submitted (an empty text means the field passes).

#include <QString>

namespace velmora::AccountValidators {

// The whole text matches ^[\w.-]+@[\w.-]+\.\w+$ with \w as ASCII letters, digits and the underscore.
bool isEmailAddress(const QString &text);

// Registration: "请输入邮箱", then the pattern ("请输入正确的邮箱地址").
QString registerEmailError(const QString &text);
// Reset: "请输入邮箱" only; the backend decides about the form.
QString resetEmailError(const QString &text);
// "请输入验证码" for an empty code (blanks pass here and are caught after trimming).
QString codeError(const QString &text);
// "请输入密码" / "密码至少6位".
QString passwordError(const QString &text);
// "请确认密码" / "两次密码输入不一致" against the password field's current text.
QString confirmationError(const QString &text, const QString &password);
// "请输入新密码" / "密码至少6位".
QString newPasswordError(const QString &text);

} // namespace velmora::AccountValidators
