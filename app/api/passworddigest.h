#pragma once
// The password digest that login, registration, reset and binding send instead of the password.

#include <QString>

namespace velmora {

// Lowercase hexadecimal SHA-256 of the UTF-8 bytes of the password as given (64 characters).
QString passwordDigest(const QString &password);

} // namespace velmora
