#pragma once
// A JSON object that can stand inside an HTML <script> element: keys in the given order, and the
// characters that could end the script or the line ("<", ">", "&", U+2028, U+2029) written as \u
// escapes, so the page reads exactly the values it was given.

#include "screens/web/webpage.h"

#include <QString>

namespace velmora {

// Compact, e.g. {"app_version":"1.1.0 (110)","platform":"windows"}. A repeated name keeps its first
// place and takes its last value.
QString scriptSafeJson(const WebPageParameters &members);

} // namespace velmora
