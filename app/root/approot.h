#pragma once
// The application root: owns the process-wide objects (stores, domain pool, state holders, navigator),
// creates each on first use, and wires them together. Tests build a fresh root per test.

#include "core/deploymentsettings.h"
#include "core/navigator.h"
#include "platform/autostart.h"
#include "platform/desktopproxysettings.h"
#include "platform/protectedstore.h"
#include "platform/proxysettings.h"
#include "platform/proxysettingswriter.h"
#include "ui/dialogservice.h"
#include "ui/messagebar.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>

class QQmlEngine;
class QJSEngine;

namespace velmora {

class ApiClient;
class DeviceInformation;
class ApiDomainPool;
class AuthProvider;
class Navigator;
class Preferences;
class StartupOptions;
class SystemProxy;
class UrlLauncher;
class VPNProvider;
class CoreHost;

struct AppRootConfig
{
    DeploymentSettings settings = DeploymentSettings::builtIn();
    QString preferencesPath;                                           // empty: the per-user default
    std::unique_ptr<ProtectedStore> protectedStore;                    // null: the platform's store
    std::shared_ptr<DeviceInformation> deviceInformation;              // null: the platform's
    QString xrayDirectory;                                             // empty: the executable's directory
    std::shared_ptr<UrlLauncher> urlLauncher;                          // null: the system's
    std::shared_ptr<ProxySettingsReader> proxySettings;                // null: the platform's
    std::optional<std::shared_ptr<ProxySettingsWriter>> proxyWriter;   // unset: the platform's (null: none)
    std::optional<std::shared_ptr<DesktopProxySettings>> desktopProxy; // unset: the platform's (null: none)
    QString proxyGuardProgram; // the executable to start in guard mode; empty: no guard (the host
                               // names itself, in-process tests run without one)
    std::shared_ptr<AutostartEntry> autostart; // null: the platform's
    QString autostartProgram;                  // the program the entry starts; empty: this executable
};

class AppRoot : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(velmora::Navigator *navigator READ navigator CONSTANT)
    Q_PROPERTY(QString displayName READ displayName CONSTANT)
    Q_PROPERTY(velmora::MessageBar *messageBar READ messageBar CONSTANT)
    Q_PROPERTY(velmora::DialogService *dialogs READ dialogs CONSTANT)
public:
    explicit AppRoot(AppRootConfig config, QObject *parent = nullptr);
    ~AppRoot() override;

    // QML lookups of AppRoot, AuthProvider and VPNProvider find this root's objects on the engine.
    void attachTo(QQmlEngine *engine);
    static AppRoot *forEngine(QQmlEngine *engine);
    static AppRoot *create(QQmlEngine *qmlEngine, QJSEngine *);

    static QString displayName() { return QStringLiteral("Velmora加速器"); }

    const DeploymentSettings &settings() const { return m_config.settings; }
    Preferences &preferences();
    ProtectedStore &protectedStore();
    ApiDomainPool &domainPool();
    ApiClient &apiClient();
    Navigator *navigator();
    MessageBar *messageBar();
    DialogService *dialogs();
    UrlLauncher &urlLauncher();
    // The system proxy with the user's own values and the guard; the core host switches it.
    SystemProxy &systemProxy();
    // The start-up switches: the autostart entry and the auto-connect after start-up.
    StartupOptions &startupOptions();
    AuthProvider *authProvider();
    VPNProvider *vpnProvider();
    // The core host, created on first use; the tunnel holder is its only client.
    CoreHost *coreHost();

    // The build part of the application version, read once at start-up; absent when unreadable.
    std::optional<QString> buildNumber() const { return m_buildNumber; }
    void setBuildNumber(std::optional<QString> buildNumber) { m_buildNumber = std::move(buildNumber); }

    // After the first frame: creates the account and tunnel holders (the tunnel's follows the account
    // from then on: its subscription, its refreshes, its sign-out).
    void onFirstFrame();
    // Back in the foreground: the tunnel state is re-read from the core host.
    void onApplicationStateChanged(Qt::ApplicationState state);

private:
    // A failed check of the running tunnel: the cause on the message bar, with a way out.
    void reportTunnelHealth();
    AppRootConfig m_config;
    std::unique_ptr<Preferences> m_preferences;
    std::unique_ptr<SystemProxy> m_systemProxy;
    std::unique_ptr<StartupOptions> m_startupOptions;
    ApiDomainPool *m_domainPool = nullptr;
    ApiClient *m_apiClient = nullptr;
    Navigator *m_navigator = nullptr;
    MessageBar *m_messageBar = nullptr;
    DialogService *m_dialogs = nullptr;
    AuthProvider *m_authProvider = nullptr;
    VPNProvider *m_vpnProvider = nullptr;
    CoreHost *m_coreHost = nullptr;
    std::optional<QString> m_buildNumber;
    Qt::ApplicationState m_applicationState = Qt::ApplicationInactive;
};

} // namespace velmora
