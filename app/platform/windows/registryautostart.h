#pragma once
// The autostart entry on Windows: the value "Velmora" under the per-user Run key, holding the quoted
// program path and its arguments.

#include "platform/autostart.h"

namespace velmora {

class RegistryAutostart final : public AutostartEntry
{
public:
    static inline const QString kValueName = QStringLiteral("Velmora");

    bool install(const QString &program, const QStringList &arguments) override;
    bool remove() override;
    bool isInstalled() const override;
};

} // namespace velmora
