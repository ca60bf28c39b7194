/*
 * Keeps the three proxy values in files named after them, in one folder shared by the fake reg
 * script, the test's own accessors and the FileReader objects. A missing file stands for a missing
 * value, so deleting a value and setting it to an empty text stay different. Readers from reader()
 * share the m_readable flag with the registry, so setReadable() also affects those handed out
 * earlier.
 */
#include "fakeregistry.h"

#include <QDir>
#include <QFile>

namespace velmora::test {

namespace {

std::optional<std::string> readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll().toStdString();
}

void writeFile(const QString &path, const std::optional<std::string> &value)
{
    QFile file(path);
    if (!value) {
        file.remove();
        return;
    }
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(QByteArray::fromStdString(*value));
}

class FileReader final : public ProxySettingsReader
{
public:
    FileReader(QString folder, std::shared_ptr<bool> readable)
        : m_folder(std::move(folder))
        , m_readable(std::move(readable))
    {}

    std::optional<ProxySettings> read() const override
    {
        // Looked up at each read, since the flag can change after the reader was made.
        if (!*m_readable)
            return std::nullopt;
        ProxySettings values;
        if (const auto enable = readFile(m_folder + QStringLiteral("/ProxyEnable")))
            values.enable = QByteArray::fromStdString(*enable).toUInt();
        values.server = readFile(m_folder + QStringLiteral("/ProxyServer"));
        values.bypass = readFile(m_folder + QStringLiteral("/ProxyOverride"));
        return values;
    }

private:
    QString m_folder;
    std::shared_ptr<bool> m_readable;
};

} // namespace

FakeRegistry::FakeRegistry()
{
    // The script's redirection creates files but no folders, so the folder must exist first.
    // Arguments are taken by position: in "reg add KEY /v ProxyEnable /t REG_DWORD /d 1 /f", $4 is
    // the name and $8 the data, so the file ProxyEnable receives 1. KEY plays no part in the file
    // name.
    QDir(m_tools.folder()).mkdir(QStringLiteral("registry"));
    // reg add <key> /v <name> /t <type> /d <data> /f; reg delete <key> /v <name> /f
    m_tools.setBehaviour(QStringLiteral("reg"), "f='" + m_tools.folder().toUtf8() +
                                                    "/registry/'\"$4\"\n"
                                                    "case \"$1\" in\n"
                                                    "add) printf '%s' \"$8\" > \"$f\" ;;\n"
                                                    "delete) rm -f \"$f\" ;;\n"
                                                    "esac");
}

QString FakeRegistry::valueFile(const char *name) const
{
    return m_tools.folder() + QStringLiteral("/registry/") + QLatin1String(name);
}

void FakeRegistry::set(const ProxySettings &values)
{
    writeFile(valueFile("ProxyEnable"),
              values.enable ? std::optional(std::to_string(*values.enable)) : std::nullopt);
    writeFile(valueFile("ProxyServer"), values.server);
    writeFile(valueFile("ProxyOverride"), values.bypass);
}

ProxySettings FakeRegistry::values() const
{
    // Uses its own flag that stays true, so a test can look at the values even after
    // setReadable(false), and the result can be dereferenced.
    return *FileReader(m_tools.folder() + QStringLiteral("/registry"), std::make_shared<bool>(true)).read();
}

std::shared_ptr<ProxySettingsReader> FakeRegistry::reader() const
{
    return std::make_shared<FileReader>(m_tools.folder() + QStringLiteral("/registry"), m_readable);
}

} // namespace velmora::test
