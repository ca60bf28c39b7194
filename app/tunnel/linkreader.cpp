#include "tunnel/linkreader.h"

#include "tunnel/linkparts.h"
#include "tunnel/utf8text.h"

namespace velmora {

namespace {

// The node name a line gives, as VlessNode::parse reads its fragment (which may decode to nothing but
// is still a name); nothing when the line gives none.
std::optional<QString> nameOf(QByteArrayView line)
{
    const std::optional<LinkParts<QByteArrayView>> parts = splitVlessLink(line);
    if (!parts || parts->fragment.isEmpty())
        return std::nullopt;
    return parts->fragment.contains('%') ? percentDecoded(parts->fragment, false)
                                         : textOfUtf8(parts->fragment);
}

qsizetype lineCount(QByteArrayView text)
{
    qsizetype lines = 1;
    for (qsizetype at = text.indexOf('\n'); at >= 0; at = text.indexOf('\n', at + 1))
        ++lines;
    return lines;
}

} // namespace

LinkTable readLinkTable(QByteArray utf8, qsizetype start)
{
    const QByteArrayView document = QByteArrayView(utf8).sliced(start);
    LinkTable links(std::move(utf8)); // the same bytes: the views stay valid
    // A line per link is the usual document; the table then never grows while it is filled.
    links.reserve(lineCount(document));
    qsizetype from = 0;
    while (from <= document.size()) {
        qsizetype end = document.indexOf('\n', from);
        if (end < 0)
            end = document.size();
        const QByteArrayView line = trimmedUtf8(document.sliced(from, end - from)); // also drops a '\r'
        if (const std::optional<QString> name = nameOf(line))
            links.insertSlice(*name, start + (line.data() - document.data()), line.size());
        from = end + 1;
    }
    links.squeeze();
    return links;
}

} // namespace velmora
