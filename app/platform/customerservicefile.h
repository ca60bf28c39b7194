#pragma once
// The file the customer-service page is loaded from: "chatwoot_customer.html" in a folder only the
// current user can enter, rewritten at each opening. The page carries the user's account, so it never
// lies in a folder other users can read.

#include <QString>
#include <optional>

namespace velmora::CustomerServiceFile {

// The folder: Windows: the per-user temporary folder. Elsewhere: "velmora" in the per-user runtime
// folder, created with (or brought to) access for its owner only. Empty when no such folder can be
// made.
QString privateFolder();

// "<folder>/chatwoot_customer.html", with a forward slash on every platform.
QString pathIn(const QString &folder);

// Writes the page text (UTF-8) to the file in the folder, replacing earlier content, readable and
// writable by the owner only; the file's path, or absent when it could not be written.
std::optional<QString> write(const QString &folder, const QString &pageText);

} // namespace velmora::CustomerServiceFile
