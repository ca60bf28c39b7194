/*
 * Ties a tray icon to the window and to TrayMenu, which decides what the icon shows and which
 * entries it offers. The menu's changed() leads to refresh(), which reads look and tooltip anew,
 * while clicks and the menu's requests end in showing or closing the window.
 */
#include "tray/systemtray.h"

#include "tray/trayicon.h"
#include "tray/traymenu.h"

#include <QMenu>
#include <QSystemTrayIcon>
#include <QWindow>

namespace velmora {

SystemTray::SystemTray(AppRoot &root, QWindow &window)
    : QObject(&window)
    , m_window(&window)
    , m_menu(new TrayMenu(root, this))
    , m_contextMenu(std::make_unique<QMenu>())
    , m_icon(new QSystemTrayIcon(this))
{
    // The context menu shares TrayMenu's own QAction objects, so a new text, tick or enabled state
    // shows without rebuilding it.
    m_contextMenu->addActions(m_menu->actions());
    m_icon->setContextMenu(m_contextMenu.get());
    connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
            showWindow();
    });
    connect(m_menu, &TrayMenu::changed, this, &SystemTray::refresh);
    connect(m_menu, &TrayMenu::showWindowRequested, this, &SystemTray::showWindow);
    // The same close as the window's own button: the application ends as at any other exit.
    connect(m_menu, &TrayMenu::quitRequested, this, [this] {
        if (m_window)
            m_window->close();
    });
    refresh();
    if (QSystemTrayIcon::isSystemTrayAvailable())
        m_icon->show();
    m_menu->setAvailable(m_icon->isVisible());
}

SystemTray::~SystemTray()
{
    // Left to the QObject base destructor, the icon would outlive m_contextMenu, which is freed
    // earlier as a member, and would still refer to it.
    delete m_icon; // before its menu
}

void SystemTray::refresh()
{
    m_icon->setIcon(TrayIcon::forLook(m_menu->look()));
    m_icon->setToolTip(m_menu->toolTip());
}

void SystemTray::showWindow()
{
    if (!m_window)
        return;
    if (m_window->windowStates() & Qt::WindowMinimized)
        m_window->showNormal();
    else
        m_window->show();
    m_window->raise();
    m_window->requestActivate();
}

} // namespace velmora
