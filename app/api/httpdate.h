#pragma once
// The HTTP Date header's time ("Sun, 06 Nov 1994 08:49:37 GMT", or the older asctime form).

#include <QByteArray>
#include <QDateTime>
#include <optional>

namespace velmora {

std::optional<QDateTime> parseHttpDate(const QByteArray &value);

} // namespace velmora
