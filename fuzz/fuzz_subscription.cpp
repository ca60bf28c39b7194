// A subscription reply: its Content-Type (before the first NUL) and body, read to text, decoded and
// parsed into the link table and the node list.
#include "fuzzinput.h"
#include "tunnel/subscription.h"

using namespace velmora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto [contentType, body] = fuzz::splitOnce(fuzz::bytes(data, size));
    const std::optional<QString> text = Subscription::bodyText(body, contentType);
    if (!text)
        return 0;
    const LinkTable links = Subscription::parseLinks(Subscription::documentText(*text));
    const QList<QVariantMap> nodes = Subscription::nodeList(links);
    if (nodes.size() != links.size())
        fuzz::broken("node list and link table differ in size");
    for (const QString &name : links.names())
        if (!links.link(name))
            fuzz::broken("a listed name has no link", name);
    Subscription::currentNodeAfterFetch(links, QStringLiteral("香港 01"), std::nullopt);
    return 0;
}
