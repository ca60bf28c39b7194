#include "account/authprovider.h"

#include "core/approot.h"
#include "core/preferences.h"
#include "platform/protectedstore.h"

#include <QCoroSignal>

namespace velmora {

AuthProvider::AuthProvider(Preferences &preferences, ProtectedStore &protectedStore, QObject *parent)
    : QObject(parent)
    , m_preferences(preferences)
    , m_protectedStore(protectedStore)
{
    _loadAuthState(); // started, not awaited: readers see the initial values until it notifies
}

AuthProvider *AuthProvider::create(QQmlEngine *qmlEngine, QJSEngine *)
{
    return AppRoot::forEngine(qmlEngine)->authProvider();
}

QCoro::Task<> AuthProvider::_loadAuthState()
{
    m_isAuthenticated = m_preferences.getBool(QStringLiteral("isAuthenticated")).value_or(false);
    m_isFirstLaunch = m_preferences.getBool(QStringLiteral("isFirstLaunch")).value_or(true);
    // The protected store answers asynchronously; the flags above are only trusted once it has.
    co_await m_protectedStore.read(QStringLiteral("accessToken"));
    m_loaded = true;
    emit changed();
    emit loaded();
}

QCoro::Task<> AuthProvider::whenLoaded()
{
    if (!m_loaded)
        co_await qCoro(this, &AuthProvider::loaded);
}

QCoro::Task<bool> AuthProvider::autoRegister()
{
    // Guest registration arrives with the account operations; until then a first launch lands on
    // the sign-in screen.
    co_return false;
}

} // namespace velmora
