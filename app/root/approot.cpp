/*
 * Builds the application's long-lived objects on demand and connects them. Accessors create their
 * object on the first call, reach what it depends on through other accessors, and fill in platform
 * defaults for configuration entries left unset. The account, the domain pool and the core host
 * come together in vpnProvider(), which onFirstFrame() calls if no QML binding has done so before.
 * attachTo() has to run before QML is loaded, because forEngine() finds the root through a
 * property set there.
 */
#include "root/approot.h"

#include "account/authprovider.h"
#include "api/apiclient.h"
#include "api/apidomainpool.h"
#include "core/navigator.h"
#include "core/preferences.h"
#include "core/qmlsingletons.h"
#include "core/startupoptions.h"
#include "platform/protectedstore.h"
#include "platform/urllauncher.h"
#include "tunnel/corehost.h"
#include "tunnel/systemproxy.h"
#include "tunnel/tunnelmonitor.h"
#include "tunnel/vpnprovider.h"
#include "ui/dialogservice.h"
#include "ui/messagebar.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QQmlEngine>

namespace velmora {

namespace {
// The dynamic property through which attachTo() and forEngine() share the root; both must use the
// same name.
const char kRootProperty[] = "_velmoraRoot";
} // namespace

AppRoot::AppRoot(AppRootConfig config, QObject *parent)
    : QObject(parent)
    , m_config(std::move(config))
{
    // Filled here rather than on first use, so protectedStore() can dereference it without a
    // check. The directory is that of the default preferences file; preferencesPath has no
    // influence on it.
    if (!m_config.protectedStore)
        m_config.protectedStore =
            ProtectedStore::createForPlatform(QFileInfo(Preferences::defaultFilePath()).absolutePath());
    // Without a GUI application object the cast gives null and no state is tracked. The current
    // state is recorded so that the first change is compared with the real one, not with the
    // member's initial value.
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::applicationStateChanged, this, &AppRoot::onApplicationStateChanged);
        m_applicationState = app->applicationState();
    }
}

// The order of destruction matters: m_systemProxy is freed with the members, and only then does
// the QObject base delete the children, the core host among them.
AppRoot::~AppRoot()
{
    // The core host (a child) goes after this destructor; it must not keep a dangling proxy.
    if (m_coreHost)
        m_coreHost->setSystemProxy(nullptr);
}

void AppRoot::attachTo(QQmlEngine *engine)
{
    // Stored as a plain QObject pointer, the exact type forEngine() asks the variant for before
    // casting back.
    engine->setProperty(kRootProperty, QVariant::fromValue(static_cast<QObject *>(this)));
    // The holders are created on first use, the tunnel's not before the first frame: QML's lookups ask
    // for them only when a page binds to them.
    QmlSingletons::provide(
        engine, AuthProvider::staticMetaObject,
        [root = QPointer<AppRoot>(this)]() -> QObject * { return root ? root->authProvider() : nullptr; });
    // The QPointer in both callbacks makes a lookup after the root's destruction yield null
    // instead of calling into a deleted object.
    QmlSingletons::provide(
        engine, VPNProvider::staticMetaObject,
        [root = QPointer<AppRoot>(this)]() -> QObject * { return root ? root->vpnProvider() : nullptr; });
}

AppRoot *AppRoot::forEngine(QQmlEngine *engine)
{
    // An engine without the property gives an empty variant and so a null root. The assertion
    // catches this in debug builds; with assertions disabled the null is returned to the caller.
    auto *root = qobject_cast<AppRoot *>(engine->property(kRootProperty).value<QObject *>());
    Q_ASSERT_X(root, "AppRoot::forEngine", "attachTo() must be called before QML is loaded");
    return root;
}

AppRoot *AppRoot::create(QQmlEngine *qmlEngine, QJSEngine *)
{
    AppRoot *root = forEngine(qmlEngine);
    // The engine would otherwise take ownership of the singleton and delete a root that belongs to
    // C++.
    QJSEngine::setObjectOwnership(root, QJSEngine::CppOwnership);
    return root;
}

Preferences &AppRoot::preferences()
{
    if (!m_preferences) {
        const QString path =
            m_config.preferencesPath.isEmpty() ? Preferences::defaultFilePath() : m_config.preferencesPath;
        m_preferences = std::make_unique<Preferences>(path);
    }
    return *m_preferences;
}

ProtectedStore &AppRoot::protectedStore()
{
    return *m_config.protectedStore;
}

SystemProxy &AppRoot::systemProxy()
{
    // The reader is a plain pointer, so null means "use the platform's". The writer and the
    // desktop settings are optionals: only an unset one is replaced, while a set one holding null
    // is kept and means "none". After these checks both optionals can be dereferenced.
    if (!m_systemProxy) {
        if (!m_config.proxySettings)
            m_config.proxySettings = ProxySettingsReader::createForPlatform();
        if (!m_config.proxyWriter)
            m_config.proxyWriter = ProxySettingsWriter::createForPlatform();
        if (!m_config.desktopProxy)
            m_config.desktopProxy = DesktopProxySettings::createForPlatform();
        // SystemProxy is given a pointer to the preferences. m_preferences is declared before
        // m_systemProxy, so it is destroyed later; keep that order in the class.
        m_systemProxy =
            std::make_unique<SystemProxy>(&preferences(), m_config.proxySettings, *m_config.proxyWriter,
                                          m_config.proxyGuardProgram, *m_config.desktopProxy);
    }
    return *m_systemProxy;
}

StartupOptions &AppRoot::startupOptions()
{
    if (!m_startupOptions) {
        if (!m_config.autostart)
            m_config.autostart = AutostartEntry::createForPlatform();
        // The path is settled when the object is created: a configured program wins, and an empty
        // one means the running executable.
        const QString program = m_config.autostartProgram.isEmpty() ? QCoreApplication::applicationFilePath()
                                                                    : m_config.autostartProgram;
        m_startupOptions = std::make_unique<StartupOptions>(preferences(), m_config.autostart, program);
    }
    return *m_startupOptions;
}

ApiDomainPool &AppRoot::domainPool()
{
    if (!m_domainPool) {
        m_domainPool = new ApiDomainPool(preferences(), m_config.settings, this);
    }
    return *m_domainPool;
}

ApiClient &AppRoot::apiClient()
{
    // domainPool() is called first, so the pool exists before the client that is built on it.
    if (!m_apiClient)
        m_apiClient = new ApiClient(domainPool(), this);
    return *m_apiClient;
}

Navigator *AppRoot::navigator()
{
    if (!m_navigator) {
        m_navigator = new Navigator(this);
        // Tells the QML engine to leave deletion to C++, where this root is the parent. The other
        // objects handed to QML are marked the same way.
        QJSEngine::setObjectOwnership(m_navigator, QJSEngine::CppOwnership);
    }
    return m_navigator;
}

MessageBar *AppRoot::messageBar()
{
    if (!m_messageBar) {
        m_messageBar = new MessageBar(this);
        QJSEngine::setObjectOwnership(m_messageBar, QJSEngine::CppOwnership);
    }
    return m_messageBar;
}

DialogService *AppRoot::dialogs()
{
    if (!m_dialogs) {
        m_dialogs = new DialogService(this);
        QJSEngine::setObjectOwnership(m_dialogs, QJSEngine::CppOwnership);
    }
    return m_dialogs;
}

UrlLauncher &AppRoot::urlLauncher()
{
    if (!m_config.urlLauncher)
        m_config.urlLauncher = std::make_shared<UrlLauncher>();
    return *m_config.urlLauncher;
}

AuthProvider *AppRoot::authProvider()
{
    if (!m_authProvider) {
        // The build number is taken at this moment, so setBuildNumber() has to come before the
        // first call. The start-up sequence does this before it loads the first page.
        AccountSettings account{m_config.settings.signingPrivateKeyPem, m_buildNumber,
                                m_config.deviceInformation};
        m_authProvider =
            new AuthProvider(preferences(), protectedStore(), apiClient(), std::move(account), this);
        // One way out of a login: the tunnel session resets (before the first frame there is none,
        // and no tunnel can run).
        connect(m_authProvider, &AuthProvider::signedOut, this, [this] {
            // The member is tested when the signal arrives, not when it is connected, so a tunnel
            // holder created later is still reset on sign-out.
            if (m_vpnProvider)
                m_vpnProvider->reset();
        });
        QJSEngine::setObjectOwnership(m_authProvider, QJSEngine::CppOwnership);
    }
    return m_authProvider;
}

VPNProvider *AppRoot::vpnProvider()
{
    if (!m_vpnProvider) {
        // The arguments pull in a whole chain: the core host with its system proxy, the
        // preferences, the API client with its domain pool, and the start-up options. As in
        // authProvider(), the build number must already be set.
        m_vpnProvider = new VPNProvider(
            {*coreHost(), preferences(), apiClient(), m_buildNumber, &startupOptions()}, this);
        QJSEngine::setObjectOwnership(m_vpnProvider, QJSEngine::CppOwnership);
        // The session's inputs: the account's subscription and membership, the pool's domains.
        AuthProvider *auth = authProvider();
        ApiDomainPool &pool = domainPool();
        // Domains or a subscription may have arrived before this object existed, and their signals
        // are not repeated. The present values are therefore passed on by hand, and the
        // connections below carry later changes. With no synced domains yet, the call is skipped.
        if (const std::optional<QStringList> domains = pool.syncedDomains())
            m_vpnProvider->setApiDomains(*domains);
        m_vpnProvider->setSubscription(auth->storedSubscription());
        connect(&pool, &ApiDomainPool::domainsSynced, m_vpnProvider, &VPNProvider::setApiDomains);
        connect(auth, &AuthProvider::subscriptionChanged, m_vpnProvider, &VPNProvider::setSubscription);
        connect(auth, &AuthProvider::subscriptionMoved, m_vpnProvider, &VPNProvider::moveSubscription);
        connect(auth, &AuthProvider::userInfoRefreshed, m_vpnProvider, [this, auth](bool answered) {
            // The home form a sign-up leads to never stops the tunnel on expiry.
            const bool signUpForm = navigator()->stack().contains(Navigator::Screen::HomeScreen);
            // The stack is examined at every refresh, not once: with HomeScreen on it the last
            // argument is false, and after that screen has left it the argument is true again.
            m_vpnProvider->followMembership(answered, auth->isExpired(), !signUpForm);
        });
        connect(&m_vpnProvider->monitor(), &TunnelMonitor::healthChanged, this, &AppRoot::reportTunnelHealth);
    }
    return m_vpnProvider;
}

void AppRoot::reportTunnelHealth()
{
    const TunnelMonitor &monitor = m_vpnProvider->monitor();
    // The signal reports a change of any kind, so a change to a good verdict, or one that arrives
    // while the monitor is not following, ends here without a message.
    if (!monitor.isFollowing() || !TunnelHealth::isProblem(monitor.verdict()))
        return;
    // The way out: the fastest node the latency test found, else the node list.
    const QString text = TunnelHealth::barText(monitor.verdict());
    const std::optional<ServerNode> fastest = m_vpnProvider->fastestNode();
    // Offering the node already in use would be no way out. With "A" selected, a fastest node "B"
    // gives the automatic switch, while a fastest node "A", or none at all, falls through to the
    // node list. Nodes are compared by name alone.
    if (fastest && fastest->name != m_vpnProvider->selectedNodeName()) {
        // The action runs when the user presses the button, long after this function has returned.
        // It therefore keeps its own copy of the node and a QPointer that shows whether the
        // provider still exists.
        messageBar()->show(text, MessageBar::Tone::Danger, 8, QStringLiteral("自动选择最快节点"),
                           [vpn = QPointer<VPNProvider>(m_vpnProvider), node = *fastest] {
                               if (!vpn)
                                   return;
                               vpn->selectServer(node);
                               vpn->switchNode(node.name);
                           });
        return;
    }
    messageBar()->show(text, MessageBar::Tone::Danger, 8, QStringLiteral("切换节点"),
                       [navigator = QPointer<Navigator>(navigator())] {
                           if (navigator)
                               navigator->push(Navigator::Screen::NodeSelectionScreen);
                       });
}

CoreHost *AppRoot::coreHost()
{
    if (!m_coreHost) {
        m_coreHost = new CoreHost(m_config.settings, m_config.xrayDirectory, this);
        // The host gets a plain pointer to a proxy owned by this root, which the destructor takes
        // back.
        m_coreHost->setSystemProxy(&systemProxy());
    }
    return m_coreHost;
}

void AppRoot::onFirstFrame()
{
    // Called only for the creation; both are harmless repeats if a QML binding asked for the
    // objects earlier.
    authProvider();
    vpnProvider();
}

void AppRoot::onApplicationStateChanged(Qt::ApplicationState state)
{
    // Only a change into the active state counts: Inactive to Active is a resume, Active to Active
    // is not. The new state is stored even when there is no tunnel holder, so the next comparison
    // stays right.
    const bool resumed = state == Qt::ApplicationActive && m_applicationState != Qt::ApplicationActive;
    m_applicationState = state;
    // Before the first frame there is no tunnel holder yet, and nothing to align.
    if (resumed && m_vpnProvider)
        m_vpnProvider->syncVPNState();
}

} // namespace velmora
