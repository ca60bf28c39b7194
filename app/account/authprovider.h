#pragma once
// The one observable holder of the signed-in user. QML reads its properties; it emits changed()
// after every change.

#include <QCoroTask>
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <functional>

class QQmlEngine;
class QJSEngine;

namespace velmora {

class Preferences;
class ProtectedStore;

class AuthProvider : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool isAuthenticated READ isAuthenticated NOTIFY changed)
    Q_PROPERTY(bool isFirstLaunch READ isFirstLaunch NOTIFY changed)
public:
    AuthProvider(Preferences &preferences, ProtectedStore &protectedStore, QObject *parent = nullptr);
    static AuthProvider *create(QQmlEngine *qmlEngine, QJSEngine *);

    bool isAuthenticated() const { return m_isAuthenticated; }
    bool isFirstLaunch() const { return m_isFirstLaunch; }

    // Resumes once the saved login state has been loaded (at once if it already has).
    QCoro::Task<> whenLoaded();
    bool isLoaded() const { return m_loaded; }

    // Guest registration on a first launch; true when an account was registered and signed in.
    QCoro::Task<bool> autoRegister();

    void setLogoutHook(std::function<void()> hook) { m_logoutHook = std::move(hook); }
    bool hasLogoutHook() const { return bool(m_logoutHook); }

signals:
    void changed();
    void loaded();

private:
    QCoro::Task<> _loadAuthState();

    Preferences &m_preferences;
    ProtectedStore &m_protectedStore;
    bool m_isAuthenticated = false;
    bool m_isFirstLaunch = true;
    bool m_loaded = false;
    std::function<void()> m_logoutHook;
};

} // namespace velmora
