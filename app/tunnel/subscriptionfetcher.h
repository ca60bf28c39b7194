#pragma once
// Downloads a subscription over HTTP(S) and turns it into a link table, decoding and parsing it on a
// worker thread so a large document never holds up the window. Failures are logged here and end the
// fetch with nothing, so the caller keeps its previous table.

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
    // A body beyond this is aborted while it downloads: thousands of nodes fit in well under 1 MB.
    static constexpr qint64 kDefaultSizeCap = qint64{16} * 1024 * 1024;

    // `network` must outlive the fetcher; `timeLimit` bounds the whole exchange, `sizeCap` its body.
    explicit SubscriptionFetcher(QNetworkAccessManager *network,
                                 std::chrono::milliseconds timeLimit = kDefaultTimeLimit,
                                 qint64 sizeCap = kDefaultSizeCap);

    // GETs `url` (http or https only) and decodes the reply. Nothing when the status is not 200 or the
    // fetch failed (time limit, size cap, network); each is logged, never with the URL. The fetcher
    // must outlive the task.
    QCoro::Task<std::optional<LinkTable>> fetch(QString url) const;

private:
    QNetworkAccessManager *m_network;
    std::chrono::milliseconds m_timeLimit;
    qint64 m_sizeCap;
};

} // namespace velmora
