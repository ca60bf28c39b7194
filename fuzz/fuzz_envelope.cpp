// One API reply: a status (the first two bytes) and a body, read into the envelope; and the code
// reader on every JSON value the body holds at its top.
#include "api/apienvelope.h"
#include "api/apiexception.h"
#include "fuzzinput.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <stdexcept>

using namespace velmora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    const int status = 100 + (data[0] << 8 | data[1]) % 500;
    const QByteArray body = fuzz::bytes(data + 2, size - 2);
    try {
        const ApiEnvelope envelope = ApiEnvelope::read(status, body);
        if (envelope.success && envelope.code != 200)
            fuzz::broken("success without code 200");
    } catch (const ApiException &) {
    } catch (const std::runtime_error &) {
    }
    const QJsonObject object = QJsonDocument::fromJson(body).object();
    for (const QJsonValue &value : object)
        ApiEnvelope::parseCode(value);
    return 0;
}
