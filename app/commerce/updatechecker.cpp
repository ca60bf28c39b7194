#include "commerce/updatechecker.h"

#include "api/apiservice.h"
#include "core/approot.h"
#include "core/log.h"

namespace velmora::UpdateChecker {

QCoro::Task<> checkForUpdate(QPointer<AppRoot> root, QPointer<QObject> screen, Present present)
{
    try {
        if (!root)
            co_return;
        auto request = ApiService(root->apiClient()).checkVersion(root->buildNumber());
        const ApiResponse<QJsonObject> result = co_await std::move(request);
        // A refused or failed check is not an offer, and says nothing.
        if (!result.success || !result.data || !screen)
            co_return;
        if (const std::optional<UpdateOffer> offer = UpdateOffer::fromVersionData(*result.data))
            present(*offer);
    } catch (const std::exception &error) {
        logLine(QStringLiteral("检查版本更新异常: ") + QString::fromUtf8(error.what()));
    }
}

} // namespace velmora::UpdateChecker
