// The activity list.
#include "api/activityservice.h"

#include "api/wirevalues.h"

namespace velmora {

// Members go out in the order they are added here. arrayPayload makes the request fail when "data"
// is not an array.
QCoro::Task<ApiResponse<QJsonArray>> ActivityService::getActivities(int activityType)
{
    RequestBody body = RequestBody::object();
    body["platformType"] = wire::kPlatformType.toStdString();
    body["activityType"] = activityType;
    return m_client.post<QJsonArray>(QStringLiteral("/activity/list"), arrayPayload, std::move(body));
}

} // namespace velmora
