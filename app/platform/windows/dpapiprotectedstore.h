#pragma once
// Protected store on Windows: each value encrypted with CryptProtectData for the current user and
// kept, Base64-encoded, in a JSON file of its own beside the preferences (written atomically).

#include "platform/protectedstore.h"

#include <QJsonObject>

namespace velmora {

class DpapiProtectedStore final : public ProtectedStore
{
public:
    explicit DpapiProtectedStore(QString filePath);

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<bool> write(QString key, QString value) override;
    QCoro::Task<bool> remove(QString key) override;

private:
    QJsonObject load() const;
    // Replaces the file atomically; a failure is logged for the operation on `key`.
    bool save(const QJsonObject &values, const char *operation, const QString &key) const;

    QString m_filePath;
};

} // namespace velmora
