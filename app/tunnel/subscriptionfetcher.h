#pragma once
// Downloads a subscription over HTTP(S) and turns it into a link table. Failures are logged here and
// end the fetch with nothing, so the caller keeps its previous table.

#include "tunnel/linktable.h"

#include <QCoroTask>
#include <QString>
#include <chrono>
#include <optional>

class QNetworkAccessManager;

namespace velmora {

class SubscriptionFetcher final
{
public:
    static constexpr std::chrono::milliseconds kDefaultTimeLimit{30000};

    // `network` must outlive the fetcher; `timeLimit` bounds the whole exchange.
    explicit SubscriptionFetcher(QNetworkAccessManager *network,
                                 std::chrono::milliseconds timeLimit = kDefaultTimeLimit);

    // GETs `url` (http or https only) and decodes the reply. Nothing when the status is not 200 or the
    // fetch failed; both are logged, never with the URL. The fetcher must outlive the task.
    QCoro::Task<std::optional<LinkTable>> fetch(QString url) const;

private:
    QNetworkAccessManager *m_network;
    std::chrono::milliseconds m_timeLimit;
};

} // namespace velmora
