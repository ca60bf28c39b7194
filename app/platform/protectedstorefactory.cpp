// The one place that picks the protected store for the platform.
#include "platform/protectedstore.h"

#ifdef Q_OS_WIN
#include "platform/windows/dpapiprotectedstore.h"
#else
#include "platform/linux/keychainprotectedstore.h"
#endif

namespace velmora {

std::unique_ptr<ProtectedStore> ProtectedStore::createForPlatform([[maybe_unused]] const QString &folder)
{
#ifdef Q_OS_WIN
    return std::make_unique<DpapiProtectedStore>(folder + QLatin1String("/protected.json"));
#else
    return std::make_unique<KeychainProtectedStore>(QStringLiteral("Velmora"));
#endif
}

} // namespace velmora
