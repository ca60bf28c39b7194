#pragma once
// An offline application root for tests: preferences in a temporary folder, an in-memory protected
// store, fixed device information, a launcher that records what the browser would have opened, the
// Windows registry's proxy writer (its `reg` and `powershell` calls reach fakes on PATH, or nothing),
// and a scripted backend on 127.0.0.1 as the API domain (every other backend address is a closed port).
// The backend is scripted and read through paths below "/server/app", the API's own prefix.

#include "memoryprotectedstore.h"
#include "recordinglauncher.h"
#include "root/approot.h"
#include "scriptedapi.h"

#include <QJsonObject>
#include <QTemporaryDir>
#include <functional>
#include <memory>

namespace velmora {
class Preferences;
}

namespace velmora::test {

struct RootRig : ScriptedApi
{
    // Writes saved preferences before the root reads them.
    using Seed = std::function<void(Preferences &)>;
    // Changes the configuration (settings, the core's folder, another store) before the root is built;
    // settings.apiDefaultDomain holds the backend's base URL when it runs.
    using Configure = std::function<void(AppRootConfig &)>;

    QTemporaryDir dir;
    std::shared_ptr<MemoryProtectedStore::Contents> secrets =
        std::make_shared<MemoryProtectedStore::Contents>();
    std::shared_ptr<RecordingLauncher> launcher = std::make_shared<RecordingLauncher>();
    std::unique_ptr<AppRoot> root; // last, so it goes first

    explicit RootRig(const Seed &seed = {}, const Configure &configure = {});
    ~RootRig();

    QString preferencesPath() const;
    MessageBar *bar() const { return root->messageBar(); }
    Navigator *navigator() const { return root->navigator(); }
};

} // namespace velmora::test
