#pragma once
// The steps both settings pages share: signing out and deleting the account, each ending on the sign-in
// page with nothing behind it, and opening the customer-service chat.

#include "core/packageinfo.h"

#include <QCoroTask>
#include <QPointer>

namespace velmora {

class AppRoot;

namespace SettingsSequences {

// The objectName of the progress dialog the settings page shows while the account is deleted.
inline const QString kDeletionProgressDialog = QStringLiteral("deleteAccountProgressDialog");

// Signs out (which stops the core), resets the tunnel holder, then makes the sign-in page the only page.
QCoro::Task<> signOutToLogin(QPointer<AppRoot> root);

// The settings page's deletion: a progress dialog while the backend disables the account; on success
// the tunnel is reset, "账号已成功注销" is shown and the sign-in page becomes the only page; on failure
// "注销失败: " + the reason is shown and the user stays signed in.
QCoro::Task<> deleteAccountToLogin(QPointer<AppRoot> root);

// The panel's deletion: no progress and no notice; a refusal changes nothing.
QCoro::Task<> deleteAccountQuietly(QPointer<AppRoot> root);

// Pushes the customer-service chat with the remembered sign-in account, the version and the platform.
void openCustomerService(AppRoot &root, const PackageInfo &package);

} // namespace SettingsSequences
} // namespace velmora
