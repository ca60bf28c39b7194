// Benchmarks of the API layer's cryptography: the signing text, a whole signature (the key is
// parsed on every call, as in the product), and decrypting and filtering a host list.
#include "api/hostlistcipher.h"
#include "api/requestsigner.h"
#include "core/deploymentsettings.h"

#include <QStringList>
#include <QtGlobal>

#include <benchmark/benchmark.h>

using namespace velmora;

namespace {

// The fields of a guest registration.
SignFields registrationFields(qint64 timestamp)
{
    return {{"deviceId", QStringLiteral("8A2B0C1D-1111-2222-3333-444455556666")},
            {"deviceType", QStringLiteral("windows")},
            {"deviceModel", QStringLiteral("Windows 11 Pro")},
            {"oaid", std::nullopt},
            {"idfa", std::nullopt},
            {"channelCode", QStringLiteral("1005")},
            {"userAgent", QStringLiteral("Windows 23H2 (Build 22631)")},
            {"version", qint64(110)},
            {"timestamp", timestamp}};
}

void signingText(benchmark::State &state)
{
    qint64 timestamp = 1715000000;
    for (auto _ : state)
        benchmark::DoNotOptimize(RequestSigner::signingText(registrationFields(++timestamp)));
}
BENCHMARK(signingText);

void sign(benchmark::State &state)
{
    const RequestSigner signer(DeploymentSettings::builtIn().signingPrivateKeyPem);
    qint64 timestamp = 1715000000;
    for (auto _ : state) {
        const QString signature = signer.sign(registrationFields(++timestamp));
        if (signature.isEmpty())
            state.SkipWithError("signing failed");
        benchmark::DoNotOptimize(signature);
    }
}
BENCHMARK(sign)->Unit(benchmark::kMicrosecond);

// Argument: the number of domains in the list.
void decryptAndParseHostList(benchmark::State &state)
{
    const HostListCipher cipher(DeploymentSettings::builtIn().hostListKey.toUtf8());
    QStringList domains;
    for (int i = 0; i < state.range(0); ++i)
        domains.append(QStringLiteral("https://api%1.example-backend.com").arg(i));
    const auto body = cipher.encrypt(domains.join(QLatin1Char(',')).toUtf8());
    if (!body) {
        state.SkipWithError("encryption failed");
        return;
    }
    for (auto _ : state) {
        const auto plain = cipher.decrypt(*body.text);
        const QStringList parsed = HostListCipher::parseDomains(plain.text.value_or(QString()));
        if (parsed.size() != domains.size())
            state.SkipWithError("round trip lost domains");
        benchmark::DoNotOptimize(parsed);
    }
}
BENCHMARK(decryptAndParseHostList)->Arg(3)->Arg(50);

// Diagnostic lines would measure the terminal rather than the code.
void discardLog(QtMsgType, const QMessageLogContext &, const QString &) {}

} // namespace

int main(int argc, char **argv)
{
    qInstallMessageHandler(discardLog);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
