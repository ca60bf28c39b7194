// A subscription reply: its Content-Type (before the first NUL) and body, read to text, decoded and
// parsed into the link table and the node list; the table read straight from the bytes must be the
// same, line by line through VlessNode::parse.
#include "fuzzinput.h"
#include "tunnel/subscription.h"
#include "tunnel/vlessnode.h"

using namespace velmora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto [contentType, body] = fuzz::splitOnce(fuzz::bytes(data, size));
    const std::optional<LinkTable> fromBytes = Subscription::parseBody(body, contentType);
    const std::optional<QString> text = Subscription::bodyText(body, contentType);
    if (fromBytes.has_value() != text.has_value())
        fuzz::broken("the bytes and the text disagree on the charset");
    if (!text)
        return 0;
    const QString document = Subscription::documentText(*text);
    LinkTable throughText;
    for (QStringView piece : QStringView(document).tokenize(u'\n')) {
        const QStringView line = piece.trimmed();
        const std::optional<VlessNode> node = VlessNode::parse(line);
        if (node && node->name)
            throughText.insert(*node->name, line.toString());
    }
    if (!(*fromBytes == throughText))
        fuzz::broken("the table read from the bytes differs from the one through text");

    const LinkTable links = Subscription::parseLinks(document);
    const QList<QVariantMap> nodes = Subscription::nodeList(links);
    if (nodes.size() != links.size())
        fuzz::broken("node list and link table differ in size");
    for (const QString &name : links.names())
        if (!links.link(name))
            fuzz::broken("a listed name has no link", name);
    Subscription::currentNodeAfterFetch(links, QStringLiteral("香港 01"), std::nullopt);
    return 0;
}
