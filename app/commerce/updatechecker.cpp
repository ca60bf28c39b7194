/*
 * Asks the backend about a newer version and hands an offer to the caller's present function.
 * Exceptions derived from std::exception, including a malformed offer, end in the log.
 */
#include "commerce/updatechecker.h"

#include "api/apiservice.h"
#include "base/log.h"

namespace velmora::UpdateChecker {

// The parameters are taken by value so that the coroutine keeps its own copies while suspended,
// after the caller's variables may be gone.
QCoro::Task<> checkForUpdate(QPointer<ApiClient> api, std::optional<QString> buildNumber,
                             QPointer<QObject> screen, Present present)
{
    try {
        if (!api)
            co_return;
        auto request = ApiService(*api).checkVersion(std::move(buildNumber));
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
