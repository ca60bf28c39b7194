#pragma once
// The seam to the per-user entry that starts the client when the user signs in: on Windows a value
// under the Run key, on Linux an XDG autostart desktop file. Tests hand in a folder or key of their own.

#include <QString>
#include <QStringList>
#include <memory>

namespace velmora {

class AutostartEntry
{
public:
    virtual ~AutostartEntry() = default;

    // Writes (or rewrites) the entry that starts `program` with `arguments`; false when it could not
    // be written.
    virtual bool install(const QString &program, const QStringList &arguments) = 0;
    // Removes the entry; true when none is left (also when there was none).
    virtual bool remove() = 0;
    virtual bool isInstalled() const = 0;

    static std::shared_ptr<AutostartEntry> createForPlatform();
};

} // namespace velmora
