// An expiry as the backend sends it: parsed, and the remaining time computed against the clock
// (undefined behaviour in the arithmetic is a finding).
#include "account/membership.h"
#include "fuzzinput.h"

using namespace velmora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(fuzz::bytes(data, size));
    Membership::parseExpiry(text);
    if (const std::optional<RemainingTime> remaining = Membership::computeRemaining(text)) {
        if ((remaining->days > 0) != (remaining->minutes >= 1440))
            fuzz::broken("days and minutes disagree", text);
        Membership::isExpired(remaining->minutes);
    }
    return 0;
}
