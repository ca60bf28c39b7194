#pragma once
// UTF-8 bytes read the way QString reads its text, for parsing a document without converting it:
// white space as QChar::isSpace sees it, the byte-order mark, text from a slice.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace velmora {

inline constexpr QByteArrayView kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// Without one leading byte-order mark.
QByteArrayView withoutUtf8ByteOrderMark(QByteArrayView utf8);
// Without white space at both ends, as QString::trimmed drops it (U+3000 and U+00A0 included).
QByteArrayView trimmedUtf8(QByteArrayView utf8);
// Valid UTF-8 as text, a leading byte-order mark kept as a character (QString::fromUtf8 drops it).
QString textOfUtf8(QByteArrayView utf8);
// Latin-1 bytes written as UTF-8.
QByteArray utf8OfLatin1(QByteArrayView latin1);

} // namespace velmora
