#pragma once
// The notification-area menu's logic: its entries "连接" (or "断开"), "智能模式", "全局模式", "显示窗口"
// and "退出" as actions that follow the tunnel holder, the tooltip and icon look that name the
// tunnel's state, and what each entry does. SystemTray puts it on screen; this part needs no widgets.

#include "tunnel/vpnprovider.h"

#include <QCoroTask>
#include <QObject>

class QAction;

namespace velmora {

class AppRoot;

class TrayMenu final : public QObject
{
    Q_OBJECT
public:
    // What the icon shows.
    enum class Look
    {
        Off,    // not connected
        Busy,   // connecting, disconnecting or reconnecting
        On,     // connected
        Failed, // the last tunnel operation failed
    };

    TrayMenu(AppRoot &root, QObject *parent = nullptr);

    // The entries in menu order (separators included).
    QList<QAction *> actions() const { return m_actions; }
    QString toolTip() const;
    Look look() const;
    // Whether the icon is shown in a notification area (some desktops have none).
    bool isAvailable() const { return m_available; }
    void setAvailable(bool available);

    // "已加速 · 香港 01", "未连接", "连接中", …: the tunnel's state in the tooltip's words.
    static QString stateText(VPNProvider::VPNConnectionState state, const QString &nodeName);

signals:
    void changed();
    // "显示窗口" or a click on the icon: the window comes to the front.
    void showWindowRequested();
    // "退出": the tunnel is down; the window is to close as at any other exit.
    void quitRequested();

private:
    QAction *addEntry(const QString &text, void (TrayMenu::*handler)());
    void update();
    void toggleConnection();
    void chooseSmart();
    void chooseGlobal();
    void chooseMode(VPNProvider::VPNMode mode);
    void showWindow() { emit showWindowRequested(); }
    void quit() { runQuit(); }
    QCoro::Task<> runQuit();
    QCoro::Task<> askExpiry();

    AppRoot &m_root;
    QList<QAction *> m_actions;
    QAction *m_connect = nullptr;
    QAction *m_smart = nullptr;
    QAction *m_global = nullptr;
    QAction *m_quit = nullptr;
    bool m_available = false;
    bool m_quitting = false;
};

} // namespace velmora
