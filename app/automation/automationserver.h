#pragma once
// The local automation server of test builds: a QLocalServer under the deployment profile's
// "automationSocket" that reads one JSON request per line and writes one JSON reply per line, in order.
//
// One client at a time: a second connection is accepted but waits, its requests unread, until the
// client before it disconnects; then it is served (connections are served in the order they came).

#include "automation/automationcommands.h"

#include <QLocalServer>
#include <QPointer>

class QLocalSocket;
class QQuickView;
class QQuickWindow;

namespace velmora {

class AppRoot;

namespace automation {

class AutomationServer final : public QObject
{
    Q_OBJECT
public:
    AutomationServer(QQuickWindow *window, AppRoot *root, QObject *parent = nullptr);
    ~AutomationServer() override;

    // Removes a stale socket of that name, listens (only this user may connect) and logs the name.
    bool listen(const QString &name);
    QString fullServerName() const { return m_server.fullServerName(); }

    // The server of the running application: lives as long as the view; none when the profile names
    // no socket or the socket cannot be created (both logged).
    static AutomationServer *start(QQuickView &view, AppRoot &root);

private:
    void serveNextClient();
    void readRequests();
    void reply(const QJsonObject &reply);

    QLocalServer m_server;
    QPointer<QLocalSocket> m_client;
    AutomationCommands m_commands;
};

} // namespace automation
} // namespace velmora
