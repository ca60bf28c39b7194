// The one place that picks where the package information comes from.
#include "core/packageinfo.h"

#include <QtGlobal>

#ifdef Q_OS_WIN
#include "platform/windows/versionresource.h"
#endif

namespace velmora {

PackageInfo PackageInfo::read()
{
#ifdef Q_OS_WIN
    // torvik.exe's version resource, written by the build from the same version. Programs without one
    // (the tests) fall back to the build's constants below.
    if (const auto resource = win::executablePackageVersion()) {
        return {QString::fromStdString(resource->version),
                resource->buildNumber ? std::optional(QString::fromStdString(*resource->buildNumber))
                                      : std::nullopt};
    }
#endif
    const QString build = QStringLiteral(VELMORA_BUILD_NUMBER);
    return {QStringLiteral(VELMORA_VERSION), build.isEmpty() ? std::nullopt : std::optional(build)};
}

} // namespace velmora
