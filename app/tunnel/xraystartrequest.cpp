/*
 * Builds the start request in two layers: json() writes the paths derived from the working
 * directory, and encoded() wraps those bytes in Base64, leaving plain ASCII without NULs that can
 * pass as a C string.
 */
#include "tunnel/xraystartrequest.h"

#include <nlohmann/json.hpp>

namespace velmora {

QByteArray XrayStartRequest::json(const QString &workingDirectory)
{
    const nlohmann::ordered_json request = {
        {"datDir", (workingDirectory + QLatin1Char('/')).toStdString()},
        {"configPath", (workingDirectory + QStringLiteral("/config.json")).toStdString()},
        {"maxMemory", 0}};
    const std::string text = request.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    return QByteArray(text.data(), qsizetype(text.size()));
}

QByteArray XrayStartRequest::encoded(const QString &workingDirectory)
{
    return json(workingDirectory).toBase64();
}

} // namespace velmora
