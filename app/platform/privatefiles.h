#pragma once
// Files that carry the user's secrets (the preferences with the subscription address and its token,
// the core's configuration with the node's user id) and the folders that hold them: for their owner
// alone. POSIX: folders 0700, files 0600. Windows: the per-user profile they live in is closed to
// other users already, so nothing is changed there.

#include <QString>

class QFileDevice;

namespace velmora::PrivateFiles {

// Creates `folder` (with missing parents) for its owner alone, and closes one that an earlier version
// left open to others. False when it cannot be created; a mode the file system refuses is not an
// error (a folder on a FAT volume has the mode of its mount).
bool makeFolder(const QString &folder);

// Makes the open `file` its owner's alone, where the file system keeps modes. Call right after opening,
// before anything is written: a QSaveFile's temporary file so has the mode before the commit puts it
// in place.
void restrict(QFileDevice &file);

} // namespace velmora::PrivateFiles
