#include "tunnel/vlessnode.h"

#include "tunnel/linkparts.h"

namespace velmora {

namespace {

// Percent escapes resolved as UTF-8; text without an escape (or a '+' to read) is kept as it is.
QString decoded(QStringView text, bool plusIsSpace)
{
    if (!text.contains(u'%') && !(plusIsSpace && text.contains(u'+')))
        return text.toString();
    return percentDecoded(text.toUtf8(), plusIsSpace);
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
    const std::optional<LinkParts<QStringView>> parts = splitVlessLink(link);
    if (!parts)
        return std::nullopt;
    VlessNode node;
    if (!parts->fragment.isEmpty())
        node.name = decoded(parts->fragment, false);
    node.uuid = decoded(parts->userInfo, false);
    node.address = parts->ipLiteral ? parts->host.toString() : decoded(parts->host, false);
    node.port = parts->port;

    std::optional<QString> serverNameAlias;
    readQuery(parts->query, node, serverNameAlias);
    if (!node.serverName)
        node.serverName = serverNameAlias;
    return node;
}

} // namespace velmora
