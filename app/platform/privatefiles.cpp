/*
 * Creates folders and narrows access to folders and files down to their owner through Unix
 * permission bits. On Windows makeFolder() only creates the folder and restrict() changes nothing.
 */
#include "platform/privatefiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace velmora::PrivateFiles {

#ifdef Q_OS_WIN

bool makeFolder(const QString &folder)
{
    return QDir().mkpath(folder);
}

void restrict(QFileDevice &) {}

#else

namespace {

constexpr QFileDevice::Permissions kOthers = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                             QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                             QFileDevice::WriteOther | QFileDevice::ExeOther;
// Mode 0700: a folder needs the Exe bits to be entered, which the file mode below, 0600, leaves
// out.
constexpr QFileDevice::Permissions kOwnerFolder = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ExeOwner | QFileDevice::ReadUser |
                                                  QFileDevice::WriteUser | QFileDevice::ExeUser;
constexpr QFileDevice::Permissions kOwnerFile =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser;

} // namespace

bool makeFolder(const QString &folder)
{
    // mkpath() also succeeds for a folder that already exists, so the check below covers old
    // folders too: 0755 becomes 0700, while 0500 stays.
    if (!QDir().mkpath(folder))
        return false;
    // Only a folder open to others is changed: one its owner closed further is left as it is.
    if (QFileInfo(folder).permissions() & kOthers)
        QFile::setPermissions(folder, kOwnerFolder);
    return true;
}

void restrict(QFileDevice &file)
{
    file.setPermissions(kOwnerFile); // on the open descriptor
}

#endif

} // namespace velmora::PrivateFiles
