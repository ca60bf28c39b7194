// The commerce records the backend sends (plans, payment methods, activities, the version offer),
// read from any JSON, and the texts drawn from a plan.
#include "commerce/activity.h"
#include "commerce/paymethod.h"
#include "commerce/plan.h"
#include "commerce/plantexts.h"
#include "commerce/updateoffer.h"
#include "fuzzinput.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <stdexcept>

using namespace velmora;

namespace {

template<typename Read> void readingMayRefuse(Read read)
{
    try {
        read();
    } catch (const std::exception &) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QJsonDocument document = QJsonDocument::fromJson(fuzz::bytes(data, size));
    QJsonArray values = document.isArray() ? document.array() : QJsonArray{document.object()};
    for (const QJsonValue &value : values) {
        readingMayRefuse([&] {
            const Plan plan = Plan::fromJson(value);
            PlanTexts::priceText(plan.amount);
            PlanTexts::giftText(plan.giftHours, plan.giftHoursType);
        });
        readingMayRefuse([&] { PayMethod::fromJson(value); });
        readingMayRefuse([&] { Activity::fromJson(value.toObject()); });
        readingMayRefuse([&] { UpdateOffer::fromVersionData(value.toObject()); });
    }
    return 0;
}
