/*
 * Keeps Firebase options by instance name in one process-wide table. Initialization adds an entry,
 * and app() returns a copy of it, or nothing for a name that was not initialized.
 */
#include "core/firebasecore.h"

#include <QHash>

namespace velmora {

namespace {
QHash<QString, FirebaseOptions> &instances()
{
    static QHash<QString, FirebaseOptions> apps;
    return apps;
}
} // namespace

void FirebaseCore::initializeApp(const FirebaseOptions &options, const QString &name)
{
    // Without this test, insert() would overwrite the options stored first.
    if (!instances().contains(name))
        instances().insert(name, options);
}

std::optional<FirebaseOptions> FirebaseCore::app(const QString &name)
{
    const auto it = instances().constFind(name);
    if (it == instances().constEnd())
        return std::nullopt;
    return *it;
}

} // namespace velmora
