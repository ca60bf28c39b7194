/*
 * Splits a link by cutting views out of it, from the fragment at the end back to the authority,
 * then into user information, host and port. One template serves both text types, with small
 * helpers hiding the difference between them. The parts point into the caller's buffer and hold
 * only as long as it does. Escapes stay in the parts until percentDecoded is called on them.
 */
#include "tunnel/linkparts.h"

#include <QHostAddress>
#include <QVarLengthArray>
#include <type_traits>

namespace velmora {

namespace {

// A character of the view's own type.
template<typename View> constexpr auto character(char c)
{
    if constexpr (std::is_same_v<View, QStringView>)
        return QChar(char16_t(c));
    else
        return c;
}

template<typename View> constexpr View prefix()
{
    if constexpr (std::is_same_v<View, QStringView>)
        return u"vless://";
    else
        return "vless://";
}

char16_t codeOf(QChar c)
{
    return c.unicode();
}
char16_t codeOf(char c)
{
    // Through uchar because plain char may be signed: byte 0xC3 would otherwise widen to 0xFFC3.
    return uchar(c);
}

template<typename View> QString toText(View view)
{
    if constexpr (std::is_same_v<View, QStringView>)
        return view.toString();
    else
        return QString::fromUtf8(view.data(), view.size());
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// RFC 3986: port = *DIGIT, empty meaning "none". Ports beyond 65535 cannot be connected to.
template<typename View> std::optional<int> parsePort(View text)
{
    if (text.isEmpty())
        return 0;
    // Five digits cannot overflow the int below; leading zeros count too, so 000443 is refused.
    if (text.size() > 5)
        return std::nullopt;
    int port = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = codeOf(text[i]);
        if (c < u'0' || c > u'9')
            return std::nullopt;
        port = port * 10 + (c - u'0');
    }
    if (port > 65535)
        return std::nullopt;
    return port;
}

} // namespace

template<typename View> std::optional<LinkParts<View>> splitVlessLink(View link)
{
    constexpr View kPrefix = prefix<View>();
    if (!link.startsWith(kPrefix))
        return std::nullopt;
    LinkParts<View> parts;

    // Components as RFC 3986 appendix B splits them: none of the earlier parts may hold a '#', and
    // the authority ends at the first '/', '?' or '#'.
    View rest = link.sliced(kPrefix.size());
    // With the fragment cut first, a '?' or '@' in a node's name splits nothing:
    // id@host:443?a=b#x?y gives the query a=b and the fragment x?y.
    const qsizetype hash = rest.indexOf(character<View>('#'));
    if (hash >= 0) {
        parts.fragment = rest.sliced(hash + 1);
        rest = rest.first(hash);
    }
    const qsizetype question = rest.indexOf(character<View>('?'));
    if (question >= 0) {
        parts.query = rest.sliced(question + 1);
        rest = rest.first(question);
    }
    const qsizetype slash = rest.indexOf(character<View>('/'));
    const View authority = slash < 0 ? rest : rest.first(slash); // the path is not used

    // User information cannot hold an unescaped '@', so the last one ends it.
    const qsizetype at = authority.lastIndexOf(character<View>('@'));
    if (at >= 0)
        parts.userInfo = authority.first(at);
    // Without an '@' the index is -1, and this takes the whole authority.
    const View hostPort = authority.sliced(at + 1);

    View portText;
    if (hostPort.startsWith(character<View>('['))) {
        const qsizetype close = hostPort.indexOf(character<View>(']'));
        if (close < 0)
            return std::nullopt;
        // For [::1]:443 the bracket closes at 4, which leaves ::1 as the literal and :443 after
        // it.
        const View literal = hostPort.sliced(1, close - 1);
        const View after = hostPort.sliced(close + 1);
        if (!after.isEmpty() && !after.startsWith(character<View>(':')))
            return std::nullopt;
        QHostAddress ip;
        if (!ip.setAddress(toText(literal)) || ip.protocol() != QAbstractSocket::IPv6Protocol)
            return std::nullopt;
        parts.host = literal;
        parts.ipLiteral = true;
        portText = after.isEmpty() ? after : after.sliced(1);
    } else {
        // An IPv6 address without brackets fails here: ::1 splits at its first colon, and the port
        // text :1 is not a number.
        const qsizetype colon = hostPort.indexOf(character<View>(':'));
        parts.host = colon < 0 ? hostPort : hostPort.first(colon);
        if (colon >= 0)
            portText = hostPort.sliced(colon + 1);
    }
    const std::optional<int> port = parsePort(portText);
    if (!port)
        return std::nullopt;
    parts.port = *port;
    return parts;
}

// The template's body is visible only in this file, so each view type in use needs its
// instantiation here.
template std::optional<LinkParts<QStringView>> splitVlessLink(QStringView link);
template std::optional<LinkParts<QByteArrayView>> splitVlessLink(QByteArrayView link);

QString percentDecoded(QByteArrayView utf8, bool plusIsSpace)
{
    // Bytes are gathered first and decoded together, since one character may span several escapes:
    // %C3%A9 is two bytes but a single letter. The output never outgrows the input, so the
    // reserved size is enough.
    QVarLengthArray<char, 256> out;
    out.reserve(utf8.size());
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        const char c = utf8[i];
        if (c == '+' && plusIsSpace) {
            out.append(' ');
        } else if (c == '%' && i + 2 < utf8.size() && hexValue(utf8[i + 1]) >= 0 &&
                   hexValue(utf8[i + 2]) >= 0) {
            out.append(char(hexValue(utf8[i + 1]) * 16 + hexValue(utf8[i + 2])));
            // Steps over both digits. Decoded bytes are not looked at again, so %2541 becomes %41
            // and not A.
            i += 2;
        } else {
            out.append(c);
        }
    }
    return QString::fromUtf8(out.constData(), out.size());
}

} // namespace velmora
