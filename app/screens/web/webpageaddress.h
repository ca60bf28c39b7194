#pragma once
// The address a remote web page loads: the caller's parameters merged into the address's query.

#include "screens/web/webpage.h"

#include <QString>
#include <QUrl>

namespace velmora {

// Without parameters the address as given. Otherwise the address with its query items kept in order,
// a given parameter replacing the value of an existing item of the same name (later items of that
// name are dropped) and new ones appended; the rest of the address is unchanged. Given names and
// values are percent-encoded in full, so "&", "=", "+", "#" and "%" reach the server as written.
QUrl webPageAddress(const QString &address, const WebPageParameters &parameters);

} // namespace velmora
