#pragma once
// The icon in the notification area with its menu, as every desktop connection client has: it lives
// with the window, shows the tunnel's state in its look and tooltip, raises the window on a click and
// offers TrayMenu's entries. Where the desktop has no notification area the icon is not shown and
// everything else works without it. Needs a QApplication (the menu is a widget).

#include <QObject>
#include <QPointer>
#include <memory>

class QMenu;
class QSystemTrayIcon;
class QWindow;

namespace velmora {

class AppRoot;
class TrayMenu;

class SystemTray final : public QObject
{
    Q_OBJECT
public:
    // A child of the window: it goes with it. Create it after the entry sequence has run.
    SystemTray(AppRoot &root, QWindow &window);
    ~SystemTray() override;

    TrayMenu *menu() const { return m_menu; }

private:
    void refresh();
    void showWindow();

    QPointer<QWindow> m_window;
    TrayMenu *m_menu = nullptr;
    std::unique_ptr<QMenu> m_contextMenu;
    QSystemTrayIcon *m_icon = nullptr;
};

} // namespace velmora
