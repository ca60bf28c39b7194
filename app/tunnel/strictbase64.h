#pragma once
// Strict Base64: the standard or the URL-safe alphabet, one of them throughout, whole groups of four
// with at most two '=' at the very end or the same without its padding, and nothing else (not even
// line breaks).

#include <QByteArray>
#include <QByteArrayView>
#include <optional>

namespace velmora {

// The decoded bytes; nothing when `text` breaks a rule above.
std::optional<QByteArray> decodeStrictBase64(QByteArrayView text);

} // namespace velmora
