// Benchmark of reading a response envelope: strict UTF-8 check, JSON parse, status and member checks,
// as the transport does for every reply. Argument: the number of plan entries in "data".
#include "api/apienvelope.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <benchmark/benchmark.h>

using namespace velmora;

namespace {

// A user-information reply for 0 entries, otherwise a plan list of that many entries.
QByteArray envelopeBody(int entries)
{
    QJsonObject envelope{{QStringLiteral("code"), 200}, {QStringLiteral("msg"), QStringLiteral("操作成功")}};
    if (entries == 0) {
        envelope.insert(
            QStringLiteral("data"),
            QJsonObject{{QStringLiteral("userId"), QStringLiteral("100284")},
                        {QStringLiteral("expiredAt"), QStringLiteral("2025-06-30 23:59:59")},
                        {QStringLiteral("vip_level"), 1},
                        {QStringLiteral("subUrl"), QStringLiteral("https://api.example/sub?token=x")},
                        {QStringLiteral("email"), QStringLiteral("user@example.com")},
                        {QStringLiteral("userIdentity"), QStringLiteral("member")}});
    } else {
        QJsonArray plans;
        for (int i = 0; i < entries; ++i)
            plans.append(QJsonObject{{QStringLiteral("id"), i},
                                     {QStringLiteral("goodTitle"), QStringLiteral("月度会员 %1").arg(i)},
                                     {QStringLiteral("amount"), QStringLiteral("19.90")},
                                     {QStringLiteral("goodInfo"), QStringLiteral("全部节点，不限速")},
                                     {QStringLiteral("type"), 1},
                                     {QStringLiteral("giftHours"), 24},
                                     {QStringLiteral("giftHoursType"), 1}});
        envelope.insert(QStringLiteral("data"), plans);
    }
    return QJsonDocument(envelope).toJson(QJsonDocument::Compact);
}

void readEnvelope(benchmark::State &state)
{
    const QByteArray body = envelopeBody(int(state.range(0)));
    for (auto _ : state) {
        const ApiEnvelope envelope = ApiEnvelope::read(200, body);
        if (!envelope.success)
            state.SkipWithError("the envelope did not read as a success");
        benchmark::DoNotOptimize(envelope);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * body.size());
}
BENCHMARK(readEnvelope)->Arg(0)->Arg(20);

} // namespace

BENCHMARK_MAIN();
