#pragma once
// Captures the lines written to the Qt debug log while it is alive, for checks on diagnostics.

#include <QStringList>
#include <QtGlobal>

namespace velmora::test {

class LogCapture final
{
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    QStringList lines() const;
    bool contains(const QString &line) const { return lines().contains(line); }
    // True when any captured line contains the text anywhere (for secrets that must never appear).
    bool anyLineContains(const QString &text) const;
    void clear();

private:
    static void handler(QtMsgType type, const QMessageLogContext &context, const QString &message);
    QtMessageHandler m_previous;
};

} // namespace velmora::test
