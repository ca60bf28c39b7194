/*
 * Turns the autostart calls into operations on one value of the per-user Run key, with all
 * registry work and quoting left to the runkey functions.
 */
#include "platform/windows/registryautostart.h"

#include "platform/windows/runkey.h"

#include <QDir>

namespace velmora {

bool RegistryAutostart::install(const QString &program, const QStringList &arguments)
{
    std::vector<std::wstring> wide;
    for (const QString &argument : arguments)
        wide.push_back(argument.toStdWString());
    // Qt paths use forward slashes, so the program path is converted first; the arguments pass
    // unchanged.
    const std::wstring command = win::runCommandLine(QDir::toNativeSeparators(program).toStdWString(), wide);
    return win::writeRunValue(kValueName.toStdWString(), command);
}

bool RegistryAutostart::remove()
{
    return win::deleteRunValue(kValueName.toStdWString());
}

bool RegistryAutostart::isInstalled() const
{
    return win::readRunValue(kValueName.toStdWString()).has_value();
}

} // namespace velmora
