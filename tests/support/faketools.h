#pragma once
// Fake `reg` and `powershell` scripts on PATH that record every call with its arguments
// (arguments separated by a unit separator), so tests can check exact argument lists and order.

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace velmora::test {

class FakeTools final
{
public:
    // Installs the fakes named in `tools` (default: reg and powershell) and puts them first on PATH
    // for this process and its children. The old PATH is restored on destruction.
    explicit FakeTools(const QStringList &tools = {QStringLiteral("reg"), QStringLiteral("powershell")});
    ~FakeTools();

    // Each recorded call as the tool's name followed by its arguments.
    QList<QStringList> calls() const;
    QList<QStringList> callsOf(const QString &tool) const;
    QString folder() const { return m_dir.path(); }
    // Gives an installed fake a behaviour after it has recorded its call: shell code that sees the
    // arguments as "$@" and may print, write files or exit with its own code.
    void setBehaviour(const QString &tool, const QByteArray &shellCode);
    QString recordFile() const;

    // The nine arguments of the `reg` call that switches the system proxy off, written out in full.
    static QStringList proxyOffArguments();

private:
    QTemporaryDir m_dir;
    QByteArray m_oldPath;
};

// Each `reg` call as "<value name>=<data>" (its fourth and eighth arguments), in order.
QStringList regWrites(const FakeTools &tools);

} // namespace velmora::test
