#pragma once
// The protected store: texts encrypted at rest with the operating system's per-user data protection.
// It holds only "accessToken", "refreshToken" and "savedPassword". A read that fails or cannot be
// decrypted gives no value; a failed write or removal is reported only through the result.

#include <QCoroTask>
#include <QString>
#include <memory>
#include <optional>

namespace velmora {

class ProtectedStore
{
public:
    virtual ~ProtectedStore() = default;

    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    virtual QCoro::Task<bool> write(QString key, QString value) = 0;
    virtual QCoro::Task<bool> remove(QString key) = 0;

    // The platform's store: the Secret Service on Linux, CryptProtectData on Windows, whose encrypted
    // values are kept in a file in `folder` (the per-user application-data folder).
    static std::unique_ptr<ProtectedStore> createForPlatform(const QString &folder);
};

} // namespace velmora
