#pragma once
// The requests of the automation protocol ("page", "texts", "click", "type", "property", "back",
// "screenshot", "quit", "key", "focus", "resize", "tray") carried out on one window and its application
// root. A request is checked in full before it acts, so a failed request changes nothing.

#include <QHash>
#include <QJsonObject>
#include <QPointer>

class QQuickWindow;

namespace velmora {

class AppRoot;

namespace automation {

class AutomationCommands final
{
public:
    AutomationCommands(QQuickWindow *window, AppRoot *root);

    // The reply to one request: {"ok": true, …} or {"ok": false, "error": "…"}.
    QJsonObject run(const QJsonObject &request);

    static QJsonObject failure(const QString &error);

private:
    using Command = QJsonObject (*)(AutomationCommands &, const QJsonObject &);
    static const QHash<QString, Command> &commands();

    QJsonObject page() const;
    QJsonObject texts() const;
    QJsonObject click(const QJsonObject &request);
    QJsonObject type(const QJsonObject &request);
    QJsonObject property(const QJsonObject &request) const;
    QJsonObject back();
    QJsonObject screenshot(const QJsonObject &request) const;
    QJsonObject quit();
    QJsonObject key(const QJsonObject &request);
    QJsonObject focus() const;
    QJsonObject resize(const QJsonObject &request);
    QJsonObject tray(const QJsonObject &request);

    QPointer<QQuickWindow> m_window;
    QPointer<AppRoot> m_root;
};

} // namespace automation
} // namespace velmora
