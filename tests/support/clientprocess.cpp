/*
 * Runs the client as a child process whose home, data, configuration, cache and temporary folders
 * all lie under one folder chosen by the test. The constructor prepares the environment and the
 * output channels first and starts the program last, because QProcess applies these settings only
 * at start. The child's output and log() meet in client.log, which is opened for appending, so a
 * second client on the same home adds to the first one's text.
 */
#include "clientprocess.h"

#include "tunnel/xraycorelibrary.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>

#ifndef Q_OS_WIN
#include <unistd.h>
#endif

namespace velmora::test {

namespace {

// A copy of the executable beside `coreLibrary` (the app library and Qt are found through the
// executable's build-time search path, as from the build folder).
QString executableBeside(const QString &executable, const QString &home, const QString &coreLibrary)
{
    const QString folder = home + QStringLiteral("/client-bin");
    QDir().mkpath(folder);
    const QString copy = folder + QLatin1Char('/') + QFileInfo(executable).fileName();
    const QString library = folder + QLatin1Char('/') + XrayCoreLibrary::fileName();
    // QFile::copy refuses to overwrite, so the copies left by an earlier client on the same home
    // have to go first.
    QFile::remove(copy);
    QFile::remove(library);
    if (!QFile::copy(executable, copy) || !QFile::copy(coreLibrary, library))
        qWarning("cannot place the client beside %s", qPrintable(coreLibrary));
    return copy;
}

} // namespace

ClientProcess::ClientProcess(const QString &executable, const QString &home, const QString &coreLibrary,
                             Output output, const QStringList &arguments)
    : m_home(home)
{
    // Copied from the test's environment at this moment: a PATH changed by FakeTools reaches the
    // client only if the fake was created earlier.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
    environment.insert(QStringLiteral("TMPDIR"), home);
    // Offscreen unless a benchmark asks for a real window ("xcb" under an X server).
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"),
                       qEnvironmentVariable("VELMORA_CLIENT_PLATFORM", QStringLiteral("offscreen")));
    m_process.setProcessEnvironment(environment);
    const QString logFile = home + QStringLiteral("/client.log");
    if (output == Output::ClosedPipe) {
#ifndef Q_OS_WIN
        m_process.setStandardErrorFile(logFile, QIODevice::Append);
        // Only a start value: the modifier below runs in the child after QProcess has set up the
        // channels, and puts the pipe in its place.
        m_process.setStandardOutputFile(QProcess::nullDevice());
        // Started through a pipe whose reader has gone: each write into the output fails.
        m_process.setChildProcessModifier([] {
            // Runs between fork and exec, where only async-signal-safe calls are allowed. Closing
            // both original descriptors leaves the copy on standard output as the sole end, so the
            // pipe has no reader.
            int ends[2];
            if (::pipe(ends) == 0) {
                ::dup2(ends[1], STDOUT_FILENO);
                ::close(ends[0]);
                ::close(ends[1]);
            }
        });
#endif
    } else {
        m_process.setProcessChannelMode(output == Output::LogFile ? QProcess::MergedChannels
                                                                  : QProcess::ForwardedErrorChannel);
        m_process.setStandardOutputFile(logFile, QIODevice::Append);
    }
    m_process.start(coreLibrary.isEmpty() ? executable : executableBeside(executable, home, coreLibrary),
                    arguments);
}

ClientProcess::~ClientProcess()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    // Asks first, so the client can shut down in order, and kills it only after five seconds. The
    // last wait collects a killed child before QProcess is destroyed.
    m_process.terminate();
    if (!m_process.waitForFinished(5000))
        m_process.kill();
    m_process.waitForFinished(5000);
}

QString ClientProcess::log() const
{
    QFile file(m_home + QStringLiteral("/client.log"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QString ClientProcess::preferencesFile(const QString &home)
{
    // The search is recursive, so the folders between the data home and the file need not be
    // known; with several matches the first one found is returned.
    QDirIterator files(home + QStringLiteral("/.local/share"), {QStringLiteral("preferences.json")},
                       QDir::Files, QDirIterator::Subdirectories);
    return files.hasNext() ? files.next() : QString();
}

} // namespace velmora::test
