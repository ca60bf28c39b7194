#pragma once
// Protected-store double for tests: values in memory, shared between instances built on the same map
// so a "restart" can be simulated.

#include "platform/protectedstore.h"

#include <QHash>
#include <memory>

namespace velmora::test {

class MemoryProtectedStore final : public ProtectedStore
{
public:
    using Contents = QHash<QString, QString>;
    explicit MemoryProtectedStore(std::shared_ptr<Contents> contents = std::make_shared<Contents>());

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<bool> write(QString key, QString value) override;
    QCoro::Task<bool> remove(QString key) override;

    std::shared_ptr<Contents> contents() const { return m_contents; }

private:
    std::shared_ptr<Contents> m_contents;
};

} // namespace velmora::test
