// The one place that picks the protected store for the platform.
#include "core/preferences.h"
#include "platform/protectedstore.h"

#include <QFileInfo>

#ifdef Q_OS_WIN
#include "platform/dpapiprotectedstore.h"
#else
#include "platform/linux/keychainprotectedstore.h"
#endif

namespace velmora {

std::unique_ptr<ProtectedStore> ProtectedStore::createForPlatform()
{
#ifdef Q_OS_WIN
    const QString folder = QFileInfo(Preferences::defaultFilePath()).absolutePath();
    return std::make_unique<DpapiProtectedStore>(folder + QLatin1String("/protected.json"));
#else
    return std::make_unique<KeychainProtectedStore>(QStringLiteral("Velmora"));
#endif
}

} // namespace velmora
