/*
 * Plays a desktop's settings store with shell scripts on PATH and one file per value, so that the
 * commands a program runs and the accessors a test calls see the same state. The constructor lets
 * FakeTools write plain recording scripts, then adds code that reads and writes the files in
 * gsettings-state and kde-state. The setters write these files directly and leave no recorded
 * call, so gnomeWrites() lists only what went through the command.
 */
#include "fakedesktop.h"

#include <QDir>
#include <QFile>

namespace velmora::test {

namespace {

std::optional<QString> readValue(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened gives nothing, while an empty file gives an empty text: not set
    // and set to empty stay distinct.
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return QString::fromUtf8(file.readAll());
}

void writeValue(const QString &path, const QString &value)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(value.toUtf8());
}

QStringList toolsFor(bool gnome, bool kde, const QStringList &extra)
{
    QStringList tools = extra;
    if (gnome)
        tools.append(QStringLiteral("gsettings"));
    if (kde)
        tools += {QStringLiteral("kreadconfig5"), QStringLiteral("kwriteconfig5")};
    tools.append(QStringLiteral("dbus-send"));
    return tools;
}

} // namespace

FakeDesktop::FakeDesktop(bool gnome, bool kde, const QStringList &extraTools)
    : m_tools(toolsFor(gnome, kde, extraTools))
    , m_oldDesktop(qgetenv("XDG_CURRENT_DESKTOP"))
{
    const QByteArray folder = m_tools.folder().toUtf8();
    QDir(m_tools.folder()).mkdir(QStringLiteral("gsettings-state"));
    QDir(m_tools.folder()).mkdir(QStringLiteral("kde-state"));
    // For "gsettings set org.gnome.system.proxy mode X", $2 is the schema, $3 the key and $4 the
    // value, so X lands in the file "org.gnome.system.proxy mode". The .lost file holds an exit
    // code and a key pattern: with "1 host", a write of host stores nothing and exits with 1,
    // while port is still stored. $keys stays unquoted in the case so that the shell treats it as
    // a pattern.
    if (gnome) {
        // One file per "<schema> <key>"; a schema without its mode file is not installed.
        m_tools.setBehaviour(
            QStringLiteral("gsettings"),
            "state='" + folder +
                "/gsettings-state'\n"
                "case \"$1\" in\n"
                "get) f=\"$state/$2 $3\"; [ -f \"$f\" ] || { echo \"No such schema\" >&2; exit 1; }\n"
                "     cat \"$f\"; echo ;;\n"
                "set) [ -f \"$state/org.gnome.system.proxy mode\" ] || exit 1\n"
                "     if [ -f \"$state.lost\" ]; then read code keys < \"$state.lost\"\n"
                "         case \"$3\" in $keys) exit \"$code\" ;; esac; fi\n"
                "     printf '%s' \"$4\" > \"$state/$2 $3\" ;;\n"
                "esac");
        // Seeding creates the mode file that the script's "set" branch demands; without it every
        // write would exit with 1.
        const auto seed = [this](const char *schema, const char *key, const char *value) {
            setGnome(QLatin1String(schema), QLatin1String(key), QLatin1String(value));
        };
        seed("org.gnome.system.proxy", "mode", "'none'");
        seed("org.gnome.system.proxy", "ignore-hosts", "['localhost', '127.0.0.0/8', '::1']");
        for (const char *schema : {"org.gnome.system.proxy.http", "org.gnome.system.proxy.https",
                                   "org.gnome.system.proxy.socks"}) {
            seed(schema, "host", "''");
            seed(schema, "port", "0");
        }
    }
    if (kde) {
        // Options may come in any order: --key takes the next argument, --file and --group skip
        // theirs, and what is left becomes the value. "--group G --key K 1" gives key K and value
        // 1, kept in kde-state/K. File and group are not part of the name, so equal keys in two
        // groups share one file.
        const QByteArray parse = "key=''; value=''; remove=0\n"
                                 "while [ $# -gt 0 ]; do case \"$1\" in\n"
                                 "  --key) key=\"$2\"; shift ;; --file|--group) shift ;;\n"
                                 "  --delete) remove=1 ;; *) value=\"$1\" ;; esac; shift; done\n"
                                 "f='" +
                                 folder + "/kde-state/'\"$key\"\n";
        // An unset key prints just a line break and still exits with 0.
        m_tools.setBehaviour(QStringLiteral("kreadconfig5"), parse + "[ -f \"$f\" ] && cat \"$f\"; echo");
        m_tools.setBehaviour(
            QStringLiteral("kwriteconfig5"),
            parse + "if [ $remove = 1 ]; then rm -f \"$f\"; else printf '%s' \"$value\" > \"$f\"; fi");
    }
    // Set to GNOME whatever `gnome` and `kde` say; a test that needs another desktop name has to
    // set it after construction.
    qputenv("XDG_CURRENT_DESKTOP", "GNOME");
}

FakeDesktop::~FakeDesktop()
{
    qputenv("XDG_CURRENT_DESKTOP", m_oldDesktop);
}

std::optional<QString> FakeDesktop::gnome(const QString &schema, const QString &key) const
{
    return readValue(m_tools.folder() + QStringLiteral("/gsettings-state/") + schema + QLatin1Char(' ') +
                     key);
}

void FakeDesktop::setGnome(const QString &schema, const QString &key, const QString &value)
{
    writeValue(m_tools.folder() + QStringLiteral("/gsettings-state/") + schema + QLatin1Char(' ') + key,
               value);
}

void FakeDesktop::loseGnomeWrites(const QString &keys, int exitCode)
{
    const QString file = m_tools.folder() + QStringLiteral("/gsettings-state.lost");
    // The script looks for the file itself, so removing it is what makes writes count again.
    if (keys.isEmpty())
        QFile::remove(file);
    else
        writeValue(file, QString::number(exitCode) + QLatin1Char(' ') + keys + QLatin1Char('\n'));
}

QStringList FakeDesktop::gnomeWrites() const
{
    QStringList writes;
    // Writes dropped by loseGnomeWrites() are listed too, because a script records its call before
    // the added code runs.
    for (const QStringList &call : m_tools.callsOf(QStringLiteral("gsettings"))) {
        if (call.value(0) == QLatin1String("set"))
            writes.append(call.value(1) + QLatin1Char(' ') + call.value(2));
    }
    return writes;
}

std::optional<QString> FakeDesktop::kde(const QString &key) const
{
    return readValue(m_tools.folder() + QStringLiteral("/kde-state/") + key);
}

void FakeDesktop::setKde(const QString &key, const QString &value)
{
    writeValue(m_tools.folder() + QStringLiteral("/kde-state/") + key, value);
}

} // namespace velmora::test
