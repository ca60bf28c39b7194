/*
 * Prepares a folder for the current user and writes the page into it. Failure travels as an empty
 * folder name, which write() turns into an absent path, so the result of privateFolder() can be
 * passed on unchecked.
 */
#include "platform/customerservicefile.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#ifndef Q_OS_WIN
#include <unistd.h>
#endif

namespace velmora::CustomerServiceFile {

namespace {

// The execute bits are what lets the owner enter the folder; on Unix this amounts to mode 0700,
// and the file's set below to 0600.
constexpr QFileDevice::Permissions kOwnerFolder = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ExeOwner | QFileDevice::ReadUser |
                                                  QFileDevice::WriteUser | QFileDevice::ExeUser;
constexpr QFileDevice::Permissions kOwnerFile =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser;

} // namespace

QString privateFolder()
{
#ifdef Q_OS_WIN
    // %TEMP% lies in the user's profile, which other users cannot enter.
    return QDir::tempPath();
#else
    // Qt hands out the runtime folder only when it belongs to this user and is private to it.
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty())
        return {};
    const QString folder = runtime + QStringLiteral("/velmora");
    if (!QDir().mkpath(folder))
        return {};
    const QFileInfo info(folder);
    // mkpath() also succeeds when the folder already exists, so what is there is checked before
    // use. The link test stands apart because isDir() follows links and accepts one that points to
    // a folder.
    if (info.isSymLink() || !info.isDir() || info.ownerId() != ::geteuid() ||
        !QFile::setPermissions(folder, kOwnerFolder))
        return {};
    return folder;
#endif
}

QString pathIn(const QString &folder)
{
    return folder + QStringLiteral("/chatwoot_customer.html");
}

std::optional<QString> write(const QString &folder, const QString &pageText)
{
    // Without this, an empty folder would give "/chatwoot_customer.html", a path in the root
    // directory.
    if (folder.isEmpty())
        return std::nullopt;
    const QString path = pathIn(folder);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return std::nullopt;
    file.write(pageText.toUtf8());
    if (!file.commit() || !QFile::setPermissions(path, kOwnerFile))
        return std::nullopt;
    return path;
}

} // namespace velmora::CustomerServiceFile
