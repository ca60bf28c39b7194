#pragma once
// Reads the response envelope ("code", "msg", "data", "errors") out of one HTTP reply, in the order
// the transport relies on: body first, then the status. Pure, no I/O, so it is tested and measured
// on its own.

#include <QByteArray>
#include <QJsonValue>
#include <QString>
#include <optional>

namespace velmora {

struct ApiEnvelope
{
    bool success = false;           // code == 200
    QString message;                // "msg", empty when absent
    std::optional<int> code;        // "code" as an integer, absent when missing or not numeric
    std::optional<QJsonValue> data; // "data" unconverted, absent when missing or null

    // The envelope of a 2xx reply. Otherwise throws:
    // - ResponseParseException when the body is not strict UTF-8 holding a JSON object (any status);
    // - UnauthorizedException for HTTP 401 and for code 401 inside a 2xx reply;
    // - ServerException for status >= 500, ApiException for any other status;
    // - std::runtime_error when a 2xx envelope has a member of the wrong type ("msg" not a text,
    //   "errors" not an object), which the transport reports as an unexpected error.
    static ApiEnvelope read(int httpStatus, const QByteArray &body);

    // An integer as it is; anything else through its text as a decimal integer; absent otherwise.
    static std::optional<int> parseCode(const QJsonValue &code);
};

} // namespace velmora
