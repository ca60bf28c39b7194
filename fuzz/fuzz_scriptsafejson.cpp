// Parameters handed to the customer-service page (NUL-separated names and values), written as a JSON
// object that may stand inside a <script>: nothing that ends a script or a line may survive, and the
// text must read back as exactly the values given.
#include "fuzzinput.h"
#include "screens/web/scriptsafejson.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace velmora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QList<QByteArray> parts = fuzz::bytes(data, size).split('\0');
    WebPageParameters parameters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        parameters.append({QString::fromUtf8(parts[i]), QString::fromUtf8(parts[i + 1])});
    const QString json = scriptSafeJson(parameters);
    for (const QChar c : json)
        if (c == u'<' || c == u'>' || c == u'&' || c == QChar(0x2028) || c == QChar(0x2029))
            fuzz::broken("a character that can end the script survived", json);

    QJsonParseError error;
    const QJsonDocument back = QJsonDocument::fromJson(json.toUtf8(), &error);
    if (!back.isObject())
        fuzz::broken("not a JSON object", json);
    QJsonObject expected;
    for (const auto &[name, value] : parameters)
        expected.insert(name, value);
    // Compared name by name: QJsonObject's own == also compares the order its keys were sorted in,
    // which Qt 6.4 gets inconsistent for names mixing characters beyond U+FFFF with U+FFFD.
    const QJsonObject read = back.object();
    if (read.size() != expected.size())
        fuzz::broken("values changed on the way", json);
    for (auto it = expected.constBegin(); it != expected.constEnd(); ++it)
        if (!read.contains(it.key()) || read.value(it.key()) != it.value())
            fuzz::broken("values changed on the way", json);
    return 0;
}
