/*
 * Decides which screen follows the start-up screen. start() launches route() once; a returning
 * user is sent on by the saved login state, while a first launch syncs the domains and tries a
 * guest registration before the choice. The screen may disappear during a wait, so route() checks
 * a QPointer to itself before it navigates or touches its members again.
 */
#include "root/startupcontroller.h"

#include "account/authprovider.h"
#include "api/apidomainpool.h"
#include "base/log.h"
#include "core/navigator.h"
#include "core/startupoptions.h"
#include "root/approot.h"

#include <QCoroTimer>
#include <QPointer>
#include <QQmlEngine>
#include <chrono>
#include <exception>

namespace velmora {

using namespace std::chrono_literals;

StartupController::StartupController(QObject *parent)
    : QObject(parent)
{}

void StartupController::classBegin()
{
    // A root handed over through setRoot() beforehand is kept, so no engine lookup takes place.
    if (!m_root)
        m_root = AppRoot::forEngine(qmlEngine(this));
}

void StartupController::start()
{
    // Without a root the flag stays unset, so a later start() can still succeed once a root is
    // there.
    if (m_started || !m_root)
        return;
    m_started = true;
    route(); // runs on its own; stops by itself when the screen goes away
}

void StartupController::setStatusText(const QString &text)
{
    if (m_statusText == text)
        return;
    m_statusText = text;
    emit statusTextChanged();
}

QCoro::Task<> StartupController::route()
{
    QPointer<StartupController> self(this);
    // Held in locals because members cannot be read once this object is gone, and the second wait
    // below begins without a check.
    AppRoot *root = m_root;
    AuthProvider *auth = root->authProvider();

    // At least 500 ms, and until the saved flags are loaded, so the decision uses them.
    co_await QCoro::sleepFor(500ms);
    // The longer of the two waits decides: flags ready after 200 ms still mean 500 ms, flags ready
    // after 900 ms mean about 900 ms.
    co_await auth->whenLoaded();
    if (!self)
        co_return;

    Navigator *navigator = root->navigator();
    if (!auth->isFirstLaunch()) {
        root->domainPool().fetchAndSyncDomains(); // in the background
        if (auth->isAuthenticated())
            root->startupOptions().armAutoConnect();
        navigator->replace(auth->isAuthenticated() ? Navigator::Screen::AccelerateHomeScreen
                                                   : Navigator::Screen::LoginScreen);
        co_return;
    }

    setStatusText(QStringLiteral("正在注册..."));
    // Awaited here, unlike for a returning user, so that registration starts only after the sync
    // has ended.
    co_await root->domainPool().fetchAndSyncDomains();
    if (!self)
        co_return;
    bool registered = false;
    try {
        // An exception leaves the flag false, so an error and a refused registration both lead to
        // the sign-in screen.
        registered = (co_await auth->registerGuest()).success;
    } catch (const std::exception &error) {
        logLine(QLatin1String("Auto register error: ") + QString::fromUtf8(error.what()));
    }
    if (!self)
        co_return;
    if (registered)
        root->startupOptions().armAutoConnect();
    navigator->replace(registered ? Navigator::Screen::AccelerateHomeScreen : Navigator::Screen::LoginScreen);
}

} // namespace velmora
