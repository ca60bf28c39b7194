#include "hostwindow.h"

#include "core/approot.h"
#include "core/entrysequence.h"
#include "platformhost.h"

#include <QQmlEngine>

namespace velmora {

namespace {
// Logical units; Qt scales them by the monitor's DPI.
constexpr QRect kInitialGeometry(10, 10, 1280, 720);
// The theme's background, so the first frame is never white.
constexpr QColor kBackground(0x0B, 0x10, 0x20);
} // namespace

HostWindow::HostWindow()
    : m_view(std::make_unique<QQuickView>())
{
    m_view->setTitle(AppRoot::displayName());
    m_view->setColor(kBackground);
    m_view->setResizeMode(QQuickView::SizeRootObjectToView);
    m_view->setGeometry(kInitialGeometry);
}

HostWindow::~HostWindow()
{
    if (m_root)
        PlatformHost::switchProxyOffAtTeardown(m_root->systemProxy());
    m_view.reset();
}

bool HostWindow::start(AppRoot &root)
{
    m_root = &root;
    if (!startApplication(*m_view, root))
        return false;
    if (m_startMinimized)
        m_view->showMinimized();
    else
        m_view->show();
    return true;
}

void HostWindow::bringToFront()
{
    if (m_view->windowStates() & Qt::WindowMinimized)
        m_view->showNormal();
    else
        m_view->show();
    m_view->raise();
    m_view->requestActivate();
}

} // namespace velmora
