#pragma once
// The link table of a subscription document in UTF-8, read without converting it to text: the links
// stay slices of the document's own bytes.

#include "tunnel/linktable.h"

#include <QByteArray>

namespace velmora {

// One entry per named vless:// line (from `start` on) that parses, lines trimmed; a repeated name keeps
// its first position and takes the later link. Other lines are skipped. `utf8` must be valid UTF-8.
LinkTable readLinkTable(QByteArray utf8, qsizetype start = 0);

} // namespace velmora
