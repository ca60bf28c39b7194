#include "webenginesetup.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QQuickWindow>
#include <QtGlobal>
#ifdef Q_OS_LINUX
#include <unistd.h>
#endif

namespace velmora {

void prepareWebEngine()
{
    // As QtWebEngineQuick::initialize() does in Qt 6.4: the application object then creates the
    // shared context, and the scene graph draws with OpenGL (QT_QUICK_BACKEND=software still wins).
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGLRhi);
#ifdef Q_OS_LINUX
    if (::geteuid() == 0) {
        QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
        if (!flags.split(' ').contains("--no-sandbox"))
            qputenv("QTWEBENGINE_CHROMIUM_FLAGS", (flags.trimmed() + " --no-sandbox").trimmed());
    }
#endif
}

} // namespace velmora
