#pragma once
// The API layer on its own for tests: a scripted backend on 127.0.0.1 as the only domain, preferences
// in a temporary folder, an in-memory protected store, and a domain pool with a client on them. What
// RootRig is for a whole application root, this is for the services below it.

#include "api/apiclient.h"
#include "api/apidomainpool.h"
#include "core/preferences.h"
#include "memoryprotectedstore.h"
#include "scriptedapi.h"

#include <QTemporaryDir>
#include <memory>

namespace velmora::test {

struct ApiRig : ScriptedApi
{
    QTemporaryDir dir;
    Preferences prefs{dir.filePath(QStringLiteral("preferences.json"))};
    std::shared_ptr<MemoryProtectedStore::Contents> secrets =
        std::make_shared<MemoryProtectedStore::Contents>();
    MemoryProtectedStore protectedStore{secrets};
    ApiDomainPool pool{prefs, backend.baseUrl()};
    ApiClient client{pool};
};

} // namespace velmora::test
