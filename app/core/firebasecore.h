#pragma once
// Firebase core: the named app instances and their web options, nothing more. No other Firebase
// service is used, so the default instance only has to exist with its options.

#include "core/deploymentsettings.h"

#include <optional>

namespace velmora {

class FirebaseCore final
{
public:
    static inline const QString kDefaultAppName = QStringLiteral("[DEFAULT]");

    // Creates the named instance; a second call with the same name keeps the first options.
    static void initializeApp(const FirebaseOptions &options, const QString &name = kDefaultAppName);
    static std::optional<FirebaseOptions> app(const QString &name = kDefaultAppName);
};

} // namespace velmora
