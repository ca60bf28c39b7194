#pragma once
// The activity list ("/activity/list"): promotions and announcements for the activity centre.
// Errors reach the caller, which shows them.

#include "api/apiclient.h"

#include <QCoroTask>
#include <QJsonArray>

namespace velmora {

class ActivityService final
{
public:
    // The kinds of activity the backend lists.
    enum ActivityType : int
    {
        Promotions = 1,
        Announcements = 2,
    };

    // Only the client has to outlive a request.
    explicit ActivityService(ApiClient &client)
        : m_client(client)
    {}

    // Data is the raw activity array. Raises the ApiException family.
    QCoro::Task<ApiResponse<QJsonArray>> getActivities(int activityType);

private:
    ApiClient &m_client;
};

} // namespace velmora
