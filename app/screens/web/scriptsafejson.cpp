#include "screens/web/scriptsafejson.h"

#include <nlohmann/json.hpp>

namespace velmora {

QString scriptSafeJson(const WebPageParameters &members)
{
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    for (const auto &[name, value] : members)
        object[name.toStdString()] = value.toStdString();
    // Outside strings a compact JSON text holds none of these characters, so every one is inside a
    // string, where its \u escape stands for the same character.
    QString json = QString::fromStdString(object.dump());
    json.replace(u'<', QLatin1String("\\u003c"))
        .replace(u'>', QLatin1String("\\u003e"))
        .replace(u'&', QLatin1String("\\u0026"))
        .replace(QChar(0x2028), QLatin1String("\\u2028"))
        .replace(QChar(0x2029), QLatin1String("\\u2029"));
    return json;
}

} // namespace velmora
