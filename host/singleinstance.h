#pragma once
// One client per user. The first start takes a per-user lock (a named mutex on Windows, a locked file
// in the per-user application-data folder elsewhere; the system releases either however the client
// ends) and listens for later starts on a per-user local socket (in the user's own runtime folder where
// there is one); a later start finds the lock taken, asks the running client to bring its window to
// the front and ends, before it has touched the system proxy or the preferences. A client that is
// ending keeps its lock through its teardown without answering: a start then waits for the lock and
// becomes the client.

#include <QLocalServer>
#include <QObject>
#include <QString>
#include <chrono>
#include <memory>

namespace velmora {

class SingleInstance final : public QObject
{
    Q_OBJECT
public:
    enum class Start
    {
        First,      // this start is the client: the lock is held for the life of this object
        HandedOver, // the running client was asked for its window and answered
        NoAnswer,   // a client holds the lock and has not answered for the whole wait
    };
    // How long a start waits for the running client's answer or for its lock.
    static constexpr std::chrono::milliseconds kPatience{15000};

    // `folder` empty: the per-user application-data folder (the application name must be set). The
    // socket goes into PlatformHost::instanceSocketFolder().
    explicit SingleInstance(const QString &folder = {}, QObject *parent = nullptr);
    ~SingleInstance() override;

    // The per-user name of the hand-over socket and of the Windows mutex for a lock folder.
    static QString instanceNameFor(const QString &folder);
    QString lockFilePath() const { return m_lockPath; }
    // The hand-over socket: the instance name, inside the socket folder when there is one.
    QString serverName() const { return m_serverName; }

    // Takes the lock, or else asks the running client for its window; between the tries the lock is
    // tried again, so a start while the last client is still ending becomes the client once it has gone.
    Start start();
    // True when no other client of this user runs: the lock is held from now on for the life of this
    // object and later starts are listened for.
    bool acquire();

signals:
    // A later start asked for the window.
    void activationRequested();

private:
    // One request for the window; true when the running client answered it.
    bool askForWindow();
    void onConnection();

    QString m_lockPath;
    QString m_instanceName;
    QString m_serverName;
    std::shared_ptr<void> m_lock;
    QLocalServer m_server;
};

} // namespace velmora
