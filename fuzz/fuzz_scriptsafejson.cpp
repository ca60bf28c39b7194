// Parameters handed to the customer-service page (NUL-separated names and values), written as a JSON
// object that may stand inside a <script>: nothing that ends a script or a line may survive, and the
// text must read back as exactly the values given.
#include "fuzzinput.h"
#include "screens/web/scriptsafejson.h"

#include <map>
#include <nlohmann/json.hpp>
#include <string>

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

    // Read back with a plain ordered map: Qt 6.4's QJsonObject sorts names mixing characters beyond
    // U+FFFF with U+FFFD inconsistently, so its lookups miss names that are there.
    const nlohmann::json back = nlohmann::json::parse(json.toStdString(), nullptr, false);
    if (!back.is_object())
        fuzz::broken("not a JSON object", json);
    std::map<std::string, std::string> expected;
    for (const auto &[name, value] : parameters)
        expected[name.toStdString()] = value.toStdString();
    std::map<std::string, std::string> read;
    for (const auto &[name, value] : back.items()) {
        if (!value.is_string())
            fuzz::broken("a value is not a string", json);
        read[name] = value.get<std::string>();
    }
    if (read != expected)
        fuzz::broken("values changed on the way", json);
    return 0;
}
