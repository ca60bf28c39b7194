// A web page address from the backend (before the first NUL) merged with parameters (NUL-separated
// names and values): every given parameter must reach the query with its value as given.
#include "fuzzinput.h"
#include "screens/web/webpageaddress.h"

#include <QUrlQuery>

using namespace velmora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto [address, rest] = fuzz::splitOnce(fuzz::bytes(data, size));
    const QList<QByteArray> parts = rest.split('\0');
    WebPageParameters parameters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        parameters.append({QString::fromUtf8(parts[i]), QString::fromUtf8(parts[i + 1])});
    const QUrl merged = webPageAddress(QString::fromUtf8(address), parameters);
    if (parameters.isEmpty() || !merged.isValid())
        return 0;
    const QUrlQuery query(merged);
    for (const auto &[name, value] : parameters) {
        if (name.isEmpty())
            continue;
        // The last value given for a name is the one that counts.
        QString last;
        for (const auto &[n, v] : parameters)
            if (n == name)
                last = v;
        if (query.queryItemValue(name, QUrl::FullyDecoded) != last)
            fuzz::broken("a parameter did not arrive as given", merged.toString());
    }
    return 0;
}
