#pragma once
// The parts of a "vless://" link as RFC 3986 splits a URI, read the same way from UTF-16 text (a single
// link) and from UTF-8 bytes (the lines of a whole subscription, without making text of them).

#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <optional>

namespace velmora {

template<typename View> struct LinkParts
{
    View userInfo;          // before the authority's last '@'; empty without one
    View host;              // still percent-encoded; an IPv6 literal without its brackets
    bool ipLiteral = false; // the host was bracketed (and is a valid IPv6 address)
    int port = 0;           // 0 when the link names no port
    View query;
    View fragment; // empty when missing or empty
};

// The parts of `link`; nothing when the prefix is missing or the link is malformed (bad port, unclosed
// or invalid IP literal). Defined for QStringView and QByteArrayView (UTF-8).
template<typename View> std::optional<LinkParts<View>> splitVlessLink(View link);

// Resolves percent escapes into bytes and reads them as UTF-8 (QString::fromUtf8). A '%' that does
// not start a valid escape and other bytes are kept as written; `plusIsSpace` also reads '+' as a space.
QString percentDecoded(QByteArrayView utf8, bool plusIsSpace);

} // namespace velmora
