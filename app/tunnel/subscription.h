#pragma once
// The pure steps of reading a subscription: reply bytes to text, Base64 or plain document, the link
// table, the current node after a fetch and the node list handed to the tunnel controller. parseBody
// takes the first three in one go on the bytes; the text steps give the same table the long way.

#include "tunnel/linktable.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>
#include <QVariantMap>
#include <optional>

namespace velmora {

class Subscription final
{
public:
    // The link table of a reply body, as parseLinks(documentText(*bodyText(body, contentType))) gives
    // it; nothing when the bytes are not valid in the charset the Content-Type names. UTF-8 and Latin-1
    // bodies (the usual ones) are read as bytes and decoded once into one buffer that the table keeps
    // its links in; other charsets go the text way.
    static std::optional<LinkTable> parseBody(QByteArray body, const QByteArray &contentType);

    // The charset parameter of a Content-Type value, unquoted; empty when none is named.
    static QByteArray charsetOf(const QByteArray &contentType);
    // The body as text in the charset its Content-Type names (Latin-1 for an unknown name); without a
    // charset UTF-8 when the bytes are valid UTF-8, else Latin-1. A leading byte-order mark is dropped.
    // Nothing when the bytes are not valid in the named charset.
    static std::optional<QString> bodyText(const QByteArray &body, const QByteArray &contentType);

    // Strict Base64 (standard or URL-safe alphabet, one of them throughout, padded or not, nothing
    // else, not even line breaks) of strict UTF-8; nothing when either step fails.
    static std::optional<QString> decodeBase64Text(QStringView text);
    // The document a subscription text carries: the Base64 decoding of the text without its
    // surrounding white space (and byte-order mark) when that works, else the text as it came.
    static QString documentText(const QString &text);

    // One entry per named vless:// line that parses, lines trimmed; a repeated name keeps its first
    // position and takes the later link. Other lines are skipped.
    static LinkTable parseLinks(QStringView document);

    // The node a fetch leaves current: the saved name when the table holds it, else the table's first
    // name, else (empty table) the previous current name.
    static std::optional<QString> currentNodeAfterFetch(const LinkTable &links,
                                                        const std::optional<QString> &savedName,
                                                        const std::optional<QString> &previousCurrent);

    // The node list handed to the tunnel controller: per entry in table order, "name" and
    // "countryCode" (derived from the name).
    static QList<QVariantMap> nodeList(const LinkTable &links);
};

} // namespace velmora
