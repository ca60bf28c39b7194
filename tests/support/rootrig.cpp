/*
 * Assembles an AppRoot from test doubles, offline settings and a scripted backend.
 */
#include "rootrig.h"

#include "core/preferences.h"
#include "fixeddeviceinformation.h"
#include "offlinesettings.h"
#include "platform/windows/windowsproxysettingswriter.h"

namespace velmora::test {

RootRig::RootRig(const Seed &seed, const Configure &configure)
{
    AppRootConfig config;
    config.settings = offlineSettings();
    // Only the API goes to the scripted backend; the host lists stay on the closed address.
    config.settings.apiDefaultDomain = backend.baseUrl();
    config.preferencesPath = preferencesPath();
    // Preferences are seeded in a scope of their own, finished before AppRoot is built on the same
    // path.
    if (seed) {
        Preferences preferences(config.preferencesPath);
        seed(preferences);
    }
    config.protectedStore = std::make_unique<MemoryProtectedStore>(secrets);
    config.deviceInformation = std::make_shared<FixedDeviceInformation>();
    config.urlLauncher = launcher;
    // The registry's writer on every platform, so the system proxy's commands show on the fake `reg`.
    config.proxyWriter = std::make_shared<WindowsProxySettingsWriter>();
    // Runs last, so a test can replace any value set above.
    if (configure)
        configure(config);
    root = std::make_unique<AppRoot>(std::move(config));
}

RootRig::~RootRig() = default;

QString RootRig::preferencesPath() const
{
    return dir.filePath(QStringLiteral("preferences.json"));
}

} // namespace velmora::test
