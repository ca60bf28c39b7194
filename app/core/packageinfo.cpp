#include "core/packageinfo.h"

namespace velmora {

PackageInfo PackageInfo::read()
{
    // The build writes the same version into the executable's version resource on Windows.
    const QString build = QStringLiteral(VELMORA_BUILD_NUMBER);
    return {QStringLiteral(VELMORA_VERSION), build.isEmpty() ? std::nullopt : std::optional(build)};
}

} // namespace velmora
