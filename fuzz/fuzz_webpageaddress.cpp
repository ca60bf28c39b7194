// A web page address from the backend (before the first NUL) merged with parameters (NUL-separated
// names and values): every given parameter must reach the query with its value as given.
#include "fuzzinput.h"
#include "screens/web/webpageaddress.h"

#include <QUrlQuery>
#include <algorithm>

using namespace velmora;

namespace {

// QUrl leaves Unicode noncharacters percent-encoded when it decodes, so such a name cannot be looked
// up by its text; our parameters never hold them.
bool holdsNonCharacter(const WebPageParameters &parameters)
{
    const auto has = [](const QString &text) {
        const auto points = text.toUcs4();
        return std::any_of(points.cbegin(), points.cend(), [](uint c) { return QChar::isNonCharacter(c); });
    };
    return std::any_of(parameters.cbegin(), parameters.cend(),
                       [&has](const auto &p) { return has(p.first) || has(p.second); });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto [address, rest] = fuzz::splitOnce(fuzz::bytes(data, size));
    const QList<QByteArray> parts = rest.split('\0');
    WebPageParameters parameters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        parameters.append({QString::fromUtf8(parts[i]), QString::fromUtf8(parts[i + 1])});
    const QUrl merged = webPageAddress(QString::fromUtf8(address), parameters);
    if (parameters.isEmpty() || !merged.isValid() || holdsNonCharacter(parameters))
        return 0;
    // Looked up in the decoded items: QUrlQuery::queryItemValue misses names holding control
    // characters, which the address itself carries correctly.
    const auto items = QUrlQuery(merged).queryItems(QUrl::FullyDecoded);
    for (const auto &parameter : parameters) {
        const QString &name = parameter.first;
        if (name.isEmpty())
            continue;
        // The last value given for a name is the one that counts.
        QString last;
        for (const auto &[n, v] : parameters)
            if (n == name)
                last = v;
        const auto found = std::find_if(items.cbegin(), items.cend(),
                                        [&name](const auto &item) { return item.first == name; });
        if (found == items.cend() || found->second != last)
            fuzz::broken("a parameter did not arrive as given",
                         QString::fromLatin1(merged.toEncoded()) + u' ' +
                             QString::fromLatin1(name.toUtf8().toHex()));
    }
    return 0;
}
