// torvik: the program the user starts. It owns the window and the UI engine; all logic is in `app`.

#include "core/approot.h"
#include "hostwindow.h"
#include "platformhost.h"
#include "webenginesetup.h"

#include <QGuiApplication>
#include <QQuickStyle>
#include <cstdio>

int main(int argc, char *argv[])
{
    velmora::PlatformHost platform; // first of all: where DLLs may come from, console, COM, crash guard
    velmora::prepareWebEngine();    // before the application object
    QGuiApplication application(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("velmora"));
    QGuiApplication::setApplicationDisplayName(velmora::AppRoot::displayName());
    QGuiApplication::setApplicationVersion(QStringLiteral(VELMORA_VERSION "+" VELMORA_BUILD_NUMBER));
    QQuickStyle::setStyle(QStringLiteral("Basic"));

    velmora::AppRoot root(velmora::AppRootConfig{});
    velmora::HostWindow window;
    platform.watchWindow(*window.view());
    if (!window.start(root)) {
        std::fputs("Failed to create view controller.\n", stderr);
        return 1;
    }
    return QGuiApplication::exec();
}
