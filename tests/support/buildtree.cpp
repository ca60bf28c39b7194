/*
 * Turns path macros set at compile time into strings. Each macro must expand to a string literal,
 * because QStringLiteral accepts nothing else; an empty literal gives an empty path, which callers
 * can test before they use it.
 */
#include "buildtree.h"

namespace velmora::test::buildtree {

QString sourceFile(const QString &relativePath)
{
    return QStringLiteral(VELMORA_SOURCE_DIR "/") + relativePath;
}

QString deploymentProfile()
{
    return QStringLiteral(VELMORA_DEPLOYMENT_PROFILE);
}

QString devBackendExecutable()
{
    return QStringLiteral(VELMORA_DEV_BACKEND);
}

QString torvikExecutable()
{
    return QStringLiteral(VELMORA_TORVIK);
}

QString standInCoreLibrary()
{
    return QStringLiteral(VELMORA_STANDIN_CORE);
}

QString realCoreLibrary()
{
    return QStringLiteral(VELMORA_REAL_CORE_LIBRARY);
}

QString realCoreGeoDirectory()
{
    return QStringLiteral(VELMORA_REAL_CORE_GEO);
}

QString xrayServerExecutable()
{
    return QStringLiteral(VELMORA_XRAY_SERVER_EXECUTABLE);
}

} // namespace velmora::test::buildtree
