#include "platform/privatefiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace velmora::PrivateFiles {

namespace {

constexpr QFileDevice::Permissions kOthers = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                             QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                             QFileDevice::WriteOther | QFileDevice::ExeOther;
constexpr QFileDevice::Permissions kOwnerFolder = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ExeOwner | QFileDevice::ReadUser |
                                                  QFileDevice::WriteUser | QFileDevice::ExeUser;
constexpr QFileDevice::Permissions kOwnerFile =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser;

} // namespace

bool makeFolder(const QString &folder)
{
    if (!QDir().mkpath(folder))
        return false;
#ifndef Q_OS_WIN
    // Only a folder open to others is changed: one its owner closed further is left as it is.
    if (QFileInfo(folder).permissions() & kOthers)
        QFile::setPermissions(folder, kOwnerFolder);
#endif
    return true;
}

void restrict(QFileDevice &file)
{
#ifdef Q_OS_WIN
    Q_UNUSED(file);
#else
    file.setPermissions(kOwnerFile); // on the open descriptor
#endif
}

} // namespace velmora::PrivateFiles
