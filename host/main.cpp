// torvik: the program the user starts. It owns the window and the UI engine; all logic is in `app`.
// Started with "--proxy-guard" it is instead the proxy guard: no window, no Qt Quick.

#include "core/startupoptions.h"
#include "hostwindow.h"
#include "platformhost.h"
#include "root/approot.h"
#include "singleinstance.h"
#include "tray/systemtray.h"
#include "webenginesetup.h"

#include <QApplication>
#include <QQuickStyle>
#include <QSystemTrayIcon>
#include <cstdio>

int main(int argc, char *argv[])
{
    if (velmora::PlatformHost::isProxyGuardMode(argc, argv))
        return velmora::PlatformHost::runProxyGuard(argc, argv);

    velmora::PlatformHost platform;       // first of all: where DLLs may come from, console, COM, crash guard
    velmora::prepareWebEngine();          // before the application object
    QApplication application(argc, argv); // the notification-area menu is a widget
    QGuiApplication::setApplicationName(QStringLiteral("velmora"));
    QGuiApplication::setApplicationDisplayName(velmora::AppRoot::displayName());
    QGuiApplication::setApplicationVersion(QStringLiteral(VELMORA_VERSION "+" VELMORA_BUILD_NUMBER));
    velmora::PlatformHost::quitOnSessionEnd();

    // One client per user: a second start shows the running one's window and ends here, before the
    // entry sequence switches the proxy off or anything reads or writes the preferences.
    velmora::SingleInstance instance;
    switch (instance.start()) {
    case velmora::SingleInstance::Start::First:
        break;
    case velmora::SingleInstance::Start::HandedOver:
        return 0;
    case velmora::SingleInstance::Start::NoAnswer:
        return 1;
    }
    QQuickStyle::setStyle(QStringLiteral("Basic"));

    velmora::AppRootConfig config;
    config.proxyGuardProgram = QCoreApplication::applicationFilePath();
    velmora::AppRoot root(std::move(config));
    platform.followSystemProxy(root.systemProxy());
    velmora::HostWindow window;
    if (velmora::StartupOptions::startsMinimized(QCoreApplication::arguments().mid(1)))
        window.setStartAs(QSystemTrayIcon::isSystemTrayAvailable() ? velmora::HostWindow::StartAs::InTray
                                                                   : velmora::HostWindow::StartAs::Minimized);
    platform.watchWindow(*window.view());
    QObject::connect(&instance, &velmora::SingleInstance::activationRequested, &application,
                     [&window] { window.bringToFront(); });
    if (!window.start(root)) {
        std::fputs("Failed to create view controller.\n", stderr);
        return 1;
    }
    new velmora::SystemTray(root, *window.view()); // lives with the window
    return QGuiApplication::exec();
}
