#pragma once
// The development backend as a child process on a free port, for end-to-end tests.

#include <QByteArray>
#include <QProcess>
#include <QString>

namespace velmora::test {

class DevBackendProcess final
{
public:
    // Starts the binary with `--port 0` plus `arguments` and waits for its "listening" line.
    explicit DevBackendProcess(const QString &executable, const QStringList &arguments = {});
    ~DevBackendProcess();

    bool isRunning() const { return !m_baseUrl.isEmpty(); }
    QString baseUrl() const { return m_baseUrl; } // "http://127.0.0.1:<port>"
    QByteArray output() const { return m_output; }
    // Reads the backend's output until it matches `pattern` (a regular expression, multi-line) or the
    // limit passes; gives the first capture group of the first match, or an empty text.
    QString waitForLine(const QString &pattern, int timeoutMs = 10000);

private:
    QProcess m_process;
    QByteArray m_output;
    QString m_baseUrl;
};

} // namespace velmora::test
