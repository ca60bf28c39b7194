#include "tunnel/systemproxy.h"

#include "platform/processrunner.h"

namespace velmora {

QStringList SystemProxy::regAddArguments(const QString &valueName, const QString &type, const QString &data)
{
    return {QStringLiteral("add"), kInternetSettingsKey,
            QStringLiteral("/v"),  valueName,
            QStringLiteral("/t"),  type,
            QStringLiteral("/d"),  data,
            QStringLiteral("/f")};
}

void SystemProxy::switchOffBlocking()
{
    ProcessRunner::runBlocking(
        QStringLiteral("reg"),
        regAddArguments(QStringLiteral("ProxyEnable"), QStringLiteral("REG_DWORD"), QStringLiteral("0")));
}

} // namespace velmora
