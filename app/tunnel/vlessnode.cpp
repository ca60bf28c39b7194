#include "tunnel/vlessnode.h"

#include <QHostAddress>

namespace velmora {

namespace {

constexpr QStringView kPrefix = u"vless://";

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

// Resolves percent escapes into bytes and reads them as UTF-8. Like tolerant URI readers, a '%' that
// does not start a valid escape and raw characters outside the URI alphabet (a space, Chinese text
// in a node name) are kept as written. Form encoding also reads '+' as a space.
QString decoded(QStringView text, bool plusIsSpace)
{
    if (!text.contains(u'%') && !(plusIsSpace && text.contains(u'+')))
        return text.toString();
    const QByteArray bytes = text.toUtf8();
    QByteArray out;
    out.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '+' && plusIsSpace) {
            out += ' ';
        } else if (c == '%' && i + 2 < bytes.size() && hexValue(bytes[i + 1]) >= 0 &&
                   hexValue(bytes[i + 2]) >= 0) {
            out += char(hexValue(bytes[i + 1]) * 16 + hexValue(bytes[i + 2]));
            i += 2;
        } else {
            out += c;
        }
    }
    return QString::fromUtf8(out);
}

// RFC 3986: port = *DIGIT, empty meaning "none". Ports beyond 65535 cannot be connected to.
std::optional<int> parsePort(QStringView text)
{
    if (text.isEmpty())
        return 0;
    if (text.size() > 5)
        return std::nullopt;
    int port = 0;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        port = port * 10 + (c.unicode() - u'0');
    }
    if (port > 65535)
        return std::nullopt;
    return port;
}

void setFirst(std::optional<QString> &field, QStringView value)
{
    // The first occurrence of a repeated key wins.
    if (!field)
        field = decoded(value, true);
}

void readQuery(QStringView query, VlessNode &node, std::optional<QString> &serverNameAlias)
{
    for (QStringView pair : query.tokenize(u'&')) {
        if (pair.isEmpty())
            continue;
        const qsizetype equals = pair.indexOf(u'=');
        const QStringView rawKey = equals < 0 ? pair : pair.left(equals);
        const QStringView value = equals < 0 ? QStringView() : pair.mid(equals + 1);
        // Keys are plain ASCII in practice; decode only when they carry an escape or a '+'.
        const bool plainKey = !rawKey.contains(u'%') && !rawKey.contains(u'+');
        const QString decodedKey = plainKey ? QString() : decoded(rawKey, true);
        const QStringView key = plainKey ? rawKey : QStringView(decodedKey);
        // "type" and "security" are read by the format but not used: the tunnel is always TCP + REALITY.
        if (key == u"flow")
            setFirst(node.flow, value);
        else if (key == u"pbk")
            setFirst(node.publicKey, value);
        else if (key == u"sid")
            setFirst(node.shortId, value);
        else if (key == u"sni")
            setFirst(node.serverName, value);
        else if (key == u"serverName")
            setFirst(serverNameAlias, value);
        else if (key == u"fp")
            setFirst(node.fingerprint, value);
    }
}

} // namespace

std::optional<VlessNode> VlessNode::parse(QStringView link)
{
    if (!link.startsWith(kPrefix))
        return std::nullopt;
    VlessNode node;

    // Components as RFC 3986 appendix B splits them: none of the earlier parts may hold a '#', and
    // the authority ends at the first '/', '?' or '#'.
    QStringView rest = link.mid(kPrefix.size());
    const qsizetype hash = rest.indexOf(u'#');
    if (hash >= 0) {
        const QStringView fragment = rest.mid(hash + 1);
        if (!fragment.isEmpty())
            node.name = decoded(fragment, false);
        rest = rest.left(hash);
    }
    const qsizetype question = rest.indexOf(u'?');
    const QStringView query = question < 0 ? QStringView() : rest.mid(question + 1);
    if (question >= 0)
        rest = rest.left(question);
    const qsizetype slash = rest.indexOf(u'/');
    const QStringView authority = slash < 0 ? rest : rest.left(slash); // the path is not used

    // User information cannot hold an unescaped '@', so the last one ends it.
    const qsizetype at = authority.lastIndexOf(u'@');
    if (at >= 0)
        node.uuid = decoded(authority.left(at), false);
    const QStringView hostPort = authority.mid(at + 1);

    QStringView portText;
    if (hostPort.startsWith(u'[')) {
        const qsizetype close = hostPort.indexOf(u']');
        if (close < 0)
            return std::nullopt;
        const QStringView literal = hostPort.mid(1, close - 1);
        const QStringView after = hostPort.mid(close + 1);
        if (!after.isEmpty() && !after.startsWith(u':'))
            return std::nullopt;
        QHostAddress ip;
        if (!ip.setAddress(literal.toString()) || ip.protocol() != QAbstractSocket::IPv6Protocol)
            return std::nullopt;
        node.address = literal.toString();
        portText = after.mid(1);
    } else {
        const qsizetype colon = hostPort.indexOf(u':');
        node.address = decoded(colon < 0 ? hostPort : hostPort.left(colon), false);
        if (colon >= 0)
            portText = hostPort.mid(colon + 1);
    }
    const std::optional<int> port = parsePort(portText);
    if (!port)
        return std::nullopt;
    node.port = *port;

    std::optional<QString> serverNameAlias;
    readQuery(query, node, serverNameAlias);
    if (!node.serverName)
        node.serverName = serverNameAlias;
    return node;
}

} // namespace velmora
