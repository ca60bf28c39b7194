#include "hostwindow.h"

#include "platformhost.h"
#include "root/approot.h"
#include "root/entrysequence.h"
#ifdef VELMORA_AUTOMATION
#include "automation/automationserver.h"
#endif

#include <QQmlEngine>
#include <QTimer>

namespace velmora {

namespace {
// The theme's background, so the first frame is never white.
constexpr QColor kBackground(0x0B, 0x10, 0x20);
// A window whose first frame never comes (a failing graphics driver) is shown all the same.
constexpr int kRevealAtLatestMs = 3000;
} // namespace

HostWindow::HostWindow()
    : m_view(std::make_unique<QQuickView>())
{
    m_view->setTitle(AppRoot::displayName());
    m_view->setColor(kBackground);
    m_view->setResizeMode(QQuickView::SizeRootObjectToView);
    m_view->setMinimumSize(kMinimumSize);
    placeFrame(*m_view, kInitialFrame);
}

HostWindow::~HostWindow()
{
    if (m_root)
        PlatformHost::switchProxyOffAtTeardown(m_root->systemProxy());
    m_view.reset();
}

void HostWindow::placeFrame(QWindow &window, const QRect &frame)
{
    window.create();
    const QMargins margins = window.frameMargins();
    window.setFramePosition(frame.topLeft());
    window.resize(frame.size().shrunkBy(margins).expandedTo(window.minimumSize()));
}

bool HostWindow::start(AppRoot &root)
{
    m_root = &root;
    if (!startApplication(*m_view, root))
        return false;
#ifdef VELMORA_AUTOMATION
    // Test builds: outside tests drive the window once its root has loaded; the server lives with the view.
    automation::AutomationServer::start(*m_view, root);
#endif
    if (m_startAs == StartAs::InTray) {
        m_revealed = true; // nothing to veil: it renders its first frame when the user calls it up
        return true;
    }
    // Shown veiled, so it renders, and revealed with its first frame (or at the latest after a while).
    auto firstFrame = std::make_shared<QMetaObject::Connection>();
    *firstFrame =
        QObject::connect(m_view.get(), &QQuickWindow::frameSwapped, m_view.get(), [this, firstFrame] {
            QObject::disconnect(*firstFrame);
            reveal();
        });
    QTimer::singleShot(kRevealAtLatestMs, m_view.get(), [this] { reveal(); });
    PlatformHost::veilWindow(*m_view);
    if (m_startAs == StartAs::Minimized)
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

void HostWindow::reveal()
{
    if (m_revealed)
        return;
    m_revealed = true;
    PlatformHost::revealWindow(*m_view);
}

} // namespace velmora
