// The one place where the host's platform differences are decided.
#include "platformhost.h"

#include "base/log.h"
#include "core/preferences.h"
#include "tunnel/proxyguard.h"
#include "tunnel/systemproxy.h"

#include <QCoreApplication>
#include <QtGlobal>
#include <cstring>

#ifdef Q_OS_WIN
#include "win32/comapartment.h"
#include "win32/console.h"
#include "win32/crashguard.h"
#include "win32/dllsearch.h"
#include "win32/instancelock.h"
#include "win32/processwait.h"
#include "win32/proxyswitchoff.h"
#include "win32/windowcloak.h"
#include "win32/windowicon.h"
#include "win32/windowtheme.h"
#include "windowsmessagefilter.h"

#include <QGuiApplication>
#include <QWindow>
#else
#include <QFile>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>
#endif

namespace velmora {

bool PlatformHost::isProxyGuardMode(int argc, char *argv[])
{
    return argc > 1 && std::strcmp(argv[1], ProxyGuard::kModeArgument.toLatin1().constData()) == 0;
}

#ifdef Q_OS_WIN

namespace {

QtMessageHandler g_previousMessageHandler = nullptr;

// qFatal ends the process through a fail-fast exit that no handler sees, so the proxy goes off here.
void onMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtFatalMsg)
        win::switchProxyOffBeforeDeath();
    if (g_previousMessageHandler)
        g_previousMessageHandler(type, context, message);
}

void prepareRestore(const std::optional<ProxySettings> &remembered)
{
    if (!remembered) {
        win::prepareProxyRestore(nullptr);
        return;
    }
    const auto wide = [](const std::optional<std::string> &text) -> std::optional<std::wstring> {
        if (!text)
            return std::nullopt;
        return QString::fromStdString(*text).toStdWString();
    };
    const win::ProxyRestore restore{remembered->enable, wide(remembered->server), wide(remembered->bypass)};
    win::prepareProxyRestore(&restore);
}

} // namespace

struct PlatformHost::Windows
{
    win::ComApartment com;
    std::unique_ptr<WindowsMessageFilter> filter;
};

PlatformHost::PlatformHost()
{
    win::restrictDllSearch();
    win::attachConsole();
    m_windows = std::make_unique<Windows>();
    win::installCrashGuard();
    g_previousMessageHandler = qInstallMessageHandler(onMessage);
}

PlatformHost::~PlatformHost()
{
    if (m_windows->filter && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(m_windows->filter.get());
}

void PlatformHost::watchWindow(QWindow &window)
{
    // winId() creates the native window (still hidden) if it does not exist yet.
    void *handle = reinterpret_cast<void *>(window.winId());
    win::applyWindowIcon(handle);
    win::applyWindowTheme(handle);
    m_windows->filter = std::make_unique<WindowsMessageFilter>(handle);
    QCoreApplication::instance()->installNativeEventFilter(m_windows->filter.get());
}

void PlatformHost::followSystemProxy(SystemProxy &proxy)
{
    proxy.setRememberedListener(prepareRestore);
}

std::shared_ptr<void> PlatformHost::takeInstanceLock(const QString &, const QString &name)
{
    void *mutex = win::takeInstanceMutex(name.toStdWString());
    if (!mutex)
        return nullptr;
    return std::shared_ptr<void>(mutex, win::releaseInstanceMutex);
}

QString PlatformHost::instanceSocketFolder()
{
    return {};
}

void PlatformHost::switchProxyOffAtTeardown(SystemProxy &proxy)
{
    proxy.afterHostSwitchOff(win::switchProxyOff());
}

int PlatformHost::runProxyGuard(int argc, char *argv[])
{
    win::restrictDllSearch();
    QCoreApplication application(argc, argv);
    const std::optional<ProxyGuard::Request> request = ProxyGuard::parse(application.arguments().mid(1));
    if (!request)
        return 2;
    std::unique_ptr<Preferences> preferences;
    std::unique_ptr<SystemProxy> proxy;
    const bool switchedOff = win::guardProcess(static_cast<unsigned long>(request->clientProcessId), [&] {
        // The user's own values as the preferences hold them when the client has gone.
        preferences = std::make_unique<Preferences>(request->preferencesFile);
        proxy = std::make_unique<SystemProxy>(preferences.get());
        prepareRestore(proxy->remembered());
    });
    if (proxy)
        proxy->afterHostSwitchOff(switchedOff);
    return switchedOff ? 0 : 1;
}

void PlatformHost::quitOnSessionEnd() {}

void PlatformHost::veilWindow(QWindow &window)
{
    win::setWindowCloaked(reinterpret_cast<void *>(window.winId()), true);
}

void PlatformHost::revealWindow(QWindow &window)
{
    win::setWindowCloaked(reinterpret_cast<void *>(window.winId()), false);
}

#else

namespace {

volatile std::sig_atomic_t g_sessionEnding = 0;
int g_sessionEndPipe[2] = {-1, -1};

// Only what is safe in a signal handler: a flag, and one byte into a socket the event loop watches.
void onSessionEndSignal(int)
{
    g_sessionEnding = 1;
    if (g_sessionEndPipe[1] >= 0) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t written = ::write(g_sessionEndPipe[1], &byte, 1);
    }
}

// Without SA_RESTART, so a wait in progress returns early with EINTR.
void catchSessionEnd()
{
    struct sigaction action = {};
    action.sa_handler = onSessionEndSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
}

bool isRunning(pid_t process)
{
    // The guard is normally the client's child: then its parent changes the moment the client ends.
    if (getppid() == process)
        return true;
    return kill(process, 0) == 0 || errno == EPERM;
}

// Waits until the process has ended: a process file descriptor wakes the wait at once where the
// kernel has them (a process gone before it could be opened has ended too); else polls.
void waitForProcessEnd(pid_t process)
{
#ifdef SYS_pidfd_open
    const int descriptor = int(syscall(SYS_pidfd_open, process, 0));
    if (descriptor >= 0) {
        pollfd watch{descriptor, POLLIN, 0};
        while (poll(&watch, 1, -1) < 0 && errno == EINTR && !g_sessionEnding) {
        }
        close(descriptor);
        return;
    }
    if (errno == ESRCH)
        return;
#endif
    while (isRunning(process) && !g_sessionEnding)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

} // namespace

struct PlatformHost::Windows
{};

PlatformHost::PlatformHost()
{
    // A write into a pipe or socket whose reader has gone then fails instead of ending the client. Set
    // before the core library loads: its Go runtime forwards the SIGPIPEs of other threads to what it
    // found (and the library tells the runtime itself to ignore its own).
    std::signal(SIGPIPE, SIG_IGN);
}

PlatformHost::~PlatformHost() = default;

void PlatformHost::watchWindow(QWindow &) {}

void PlatformHost::followSystemProxy(SystemProxy &) {}

void PlatformHost::quitOnSessionEnd()
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_sessionEndPipe) != 0)
        return;
    auto *notifier =
        new QSocketNotifier(g_sessionEndPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, QCoreApplication::instance(), [notifier] {
        char byte = 0;
        [[maybe_unused]] const ssize_t read = ::read(g_sessionEndPipe[0], &byte, 1);
        notifier->setEnabled(false);
        logLine(QStringLiteral("会话结束，退出应用"));
        QCoreApplication::quit();
    });
    catchSessionEnd();
}

std::shared_ptr<void> PlatformHost::takeInstanceLock(const QString &lockFile, const QString &)
{
    const int descriptor = open(QFile::encodeName(lockFile).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (descriptor < 0)
        return nullptr;
    if (flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        close(descriptor);
        return nullptr;
    }
    return std::shared_ptr<void>(new int(descriptor), [](void *held) {
        auto *descriptor = static_cast<int *>(held);
        close(*descriptor); // releases the lock
        delete descriptor;
    });
}

QString PlatformHost::instanceSocketFolder()
{
    // Qt hands out the runtime folder only when it is this user's and closed to others.
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return {};
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
}

void PlatformHost::switchProxyOffAtTeardown(SystemProxy &proxy)
{
    proxy.switchOffBlocking();
}

int PlatformHost::runProxyGuard(int argc, char *argv[])
{
    // The client's output streams may be pipes that close with it; writing into one must not end the
    // guard before it has switched off.
    std::signal(SIGPIPE, SIG_IGN);
    // The end of the session ends the guard too, possibly before the client: it switches off then.
    catchSessionEnd();
    QCoreApplication application(argc, argv);
    const std::optional<ProxyGuard::Request> request = ProxyGuard::parse(application.arguments().mid(1));
    if (!request)
        return 2;
    waitForProcessEnd(pid_t(request->clientProcessId));
    Preferences preferences(request->preferencesFile);
    SystemProxy proxy(&preferences, ProxySettingsReader::createForPlatform(),
                      ProxySettingsWriter::createForPlatform(), {},
                      DesktopProxySettings::createForPlatform());
    proxy.switchOffBlocking();
    logLine(QStringLiteral("代理守护: 客户端已结束，系统代理已关闭"));
    return 0;
}

void PlatformHost::veilWindow(QWindow &) {}

void PlatformHost::revealWindow(QWindow &) {}

#endif

} // namespace velmora
