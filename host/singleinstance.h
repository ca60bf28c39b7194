#pragma once
// One client per user. The first start takes a per-user lock (a named mutex on Windows, a locked file
// in the per-user application-data folder elsewhere; the system releases either however the client
// ends) and listens for later starts on a per-user local socket; a later start finds the lock taken, asks the
// running client to bring its window to the front and ends, before it has touched the system proxy or the
// preferences.

#include <QLocalServer>
#include <QObject>
#include <QString>
#include <memory>

namespace velmora {

class SingleInstance final : public QObject
{
    Q_OBJECT
public:
    // `folder` empty: the per-user application-data folder (the application name must be set).
    explicit SingleInstance(const QString &folder = {}, QObject *parent = nullptr);
    ~SingleInstance() override;

    // The per-user name of the hand-over socket for a lock folder.
    static QString serverNameFor(const QString &folder);
    QString lockFilePath() const { return m_lockPath; }
    QString serverName() const { return m_serverName; }

    // True when no other client of this user runs: the lock is held from now on for the life of this
    // object and later starts are listened for.
    bool acquire();
    // For a start that did not get the lock: asks the running client to show its window, retrying for
    // a few seconds while it is still starting. True when it answered.
    bool handOver();

signals:
    // A later start asked for the window.
    void activationRequested();

private:
    void onConnection();

    QString m_lockPath;
    QString m_serverName;
    std::shared_ptr<void> m_lock;
    QLocalServer m_server;
};

} // namespace velmora
