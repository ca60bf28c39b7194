/*
 * Puts recording shell scripts in a folder at the front of PATH, so that a program started by its
 * bare name is found there first. Each run appends the tool's name and arguments to one shared
 * file, from which calls() rebuilds the lists in the order they were recorded. PATH belongs to the
 * whole process, so objects that overlap must be destroyed in reverse order of creation to restore
 * it properly.
 */
#include "faketools.h"

#include <QFile>

namespace velmora::test {

namespace {
// The scripts' printf writes these same bytes as octal 037 and 036; both places must change
// together.
const char kSeparator = '\x1f'; // between arguments
const char kCallEnd = '\x1e';   // after each call: arguments may hold line breaks
} // namespace

FakeTools::FakeTools(const QStringList &tools)
    : m_oldPath(qgetenv("PATH"))
{
    const QString record = recordFile();
    for (const QString &tool : tools) {
        QFile script(m_dir.filePath(tool));
        script.open(QIODevice::WriteOnly);
        // printf with %s and a unit separator keeps blanks, quotes and ';' inside arguments intact.
        script.write("#!/bin/sh\n"
                     "{ printf '%s' '" +
                     tool.toUtf8() +
                     "'; for a in \"$@\"; do printf '\\037%s' \"$a\"; done; "
                     "printf '\\036'; } >> '" +
                     record.toUtf8() +
                     "'\n"
                     "exit 0\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    qputenv("PATH", m_dir.path().toUtf8() + ':' + m_oldPath);
}

FakeTools::~FakeTools()
{
    qputenv("PATH", m_oldPath);
}

void FakeTools::setBehaviour(const QString &tool, const QByteArray &shellCode)
{
    QFile script(m_dir.filePath(tool));
    script.open(QIODevice::ReadOnly);
    QByteArray text = script.readAll();
    script.close();
    // The tool must be one named in the constructor, whose script holds the line replaced here.
    // The code goes in after the recording, so a call is logged even when the code exits early.
    text.replace("exit 0\n", shellCode + "\nexit 0\n");
    script.open(QIODevice::WriteOnly | QIODevice::Truncate);
    script.write(text);
}

QString FakeTools::recordFile() const
{
    return m_dir.filePath(QStringLiteral("calls.log"));
}

QList<QStringList> FakeTools::calls() const
{
    QList<QStringList> result;
    QFile file(recordFile());
    if (!file.open(QIODevice::ReadOnly))
        return result;
    for (const QByteArray &line : file.readAll().split(kCallEnd)) {
        // The end mark after the last call leaves an empty piece, which is no call.
        if (!line.isEmpty())
            result.append(QString::fromUtf8(line).split(QLatin1Char(kSeparator)));
    }
    return result;
}

QStringList FakeTools::proxyOffArguments()
{
    return {QStringLiteral("add"),
            QStringLiteral("HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings"),
            QStringLiteral("/v"),
            QStringLiteral("ProxyEnable"),
            QStringLiteral("/t"),
            QStringLiteral("REG_DWORD"),
            QStringLiteral("/d"),
            QStringLiteral("0"),
            QStringLiteral("/f")};
}

QList<QStringList> FakeTools::callsOf(const QString &tool) const
{
    QList<QStringList> result;
    for (const QStringList &call : calls()) {
        if (call.first() == tool)
            result.append(call.mid(1));
    }
    return result;
}

QStringList regWrites(const FakeTools &tools)
{
    QStringList writes;
    // Indexes count without the tool's name: proxyOffArguments() has ProxyEnable at 3 and 0 at 7,
    // which gives "ProxyEnable=0". A "reg delete" is shorter, so value(7) is empty and the entry
    // ends in "=".
    for (const QStringList &call : tools.callsOf(QStringLiteral("reg")))
        writes.append(call.value(3) + QLatin1Char('=') + call.value(7));
    return writes;
}

} // namespace velmora::test
