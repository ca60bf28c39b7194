/*
 * Turns starting at sign-in on and off by writing or deleting one desktop entry, whose mere
 * presence is what isInstalled() reports. The folder is fixed in the constructor, and install(),
 * remove() and isInstalled() all reach the file through filePath(), so they agree on it.
 */
#include "platform/linux/xdgautostart.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace velmora {

namespace {

// Quoted as an Exec argument: '"', '`', '$' and '\' escaped with a backslash inside the quotes.
QString quotedArgument(const QString &argument)
{
    QString out = QStringLiteral("\"");
    for (const QChar c : argument) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out + QLatin1Char('"');
}

} // namespace

XdgAutostart::XdgAutostart(QString folder)
    : m_folder(folder.isEmpty() ? defaultFolder() : std::move(folder))
{}

QString XdgAutostart::defaultFolder()
{
    const QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    // An unset, empty or relative XDG_CONFIG_HOME is ignored, as the XDG base directory rules ask.
    const QString base =
        QDir::isAbsolutePath(configHome) ? configHome : QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/autostart");
}

// Escapes in two layers, and the quoting must come first. The argument `a$b` is quoted as `"a\$b"`
// and ends as `"a\\$b"`; a single backslash ends as four, and `50%` becomes `"50%%"`.
QString XdgAutostart::execLine(const QString &program, const QStringList &arguments)
{
    QStringList parts{quotedArgument(program)};
    for (const QString &argument : arguments)
        parts.append(quotedArgument(argument));
    // The value is itself a string of the format: its backslashes are escaped once more, and "%"
    // would start a field code.
    return parts.join(QLatin1Char(' '))
        .replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('%'), QStringLiteral("%%"));
}

QString XdgAutostart::filePath() const
{
    return m_folder + QStringLiteral("/velmora.desktop");
}

bool XdgAutostart::install(const QString &program, const QStringList &arguments)
{
    if (!QDir().mkpath(m_folder))
        return false;
    QSaveFile file(filePath());
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The Exec text goes in through a single arg() call, so percent signs inside it are not taken
    // for further place markers.
    const QString entry = QStringLiteral("[Desktop Entry]\n"
                                         "Type=Application\n"
                                         "Name=Velmora加速器\n"
                                         "Exec=%1\n"
                                         "Terminal=false\n"
                                         "X-GNOME-Autostart-enabled=true\n")
                              .arg(execLine(program, arguments));
    file.write(entry.toUtf8());
    return file.commit();
}

bool XdgAutostart::remove()
{
    // An entry that does not exist counts as removed, so calling this twice succeeds.
    return !QFile::exists(filePath()) || QFile::remove(filePath());
}

bool XdgAutostart::isInstalled() const
{
    return QFile::exists(filePath());
}

} // namespace velmora
