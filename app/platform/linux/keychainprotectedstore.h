#pragma once
// Protected store on the Secret Service (GNOME Keyring, KWallet) through QtKeychain.

#include "platform/protectedstore.h"

namespace velmora {

class KeychainProtectedStore final : public ProtectedStore
{
public:
    explicit KeychainProtectedStore(QString service);

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<bool> write(QString key, QString value) override;
    QCoro::Task<bool> remove(QString key) override;

private:
    QString m_service;
};

} // namespace velmora
