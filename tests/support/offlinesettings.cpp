/*
 * Starts from the built-in settings and replaces the default API domain and both host list
 * addresses with ones under TestBackend's closed base URL.
 */
#include "offlinesettings.h"

#include "testbackend.h"

namespace velmora::test {

DeploymentSettings offlineSettings()
{
    DeploymentSettings settings = DeploymentSettings::builtIn();
    const QString closed = TestBackend::closedBaseUrl();
    settings.apiDefaultDomain = closed;
    settings.hostListUrls = {closed + QStringLiteral("/r2/qrv_host.txt"),
                             closed + QStringLiteral("/s3/qrv_host.txt")};
    return settings;
}

} // namespace velmora::test
