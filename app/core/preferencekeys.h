#pragma once
// Every key the client keeps between runs, in one list: its store, its type, the value a reader uses
// when it is absent, and who writes it. Code reads and writes the stores only through these names;
// `scripts/lint.sh` refuses a key spelled anywhere else in app/.

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace velmora {

// A key of the preference store holding a T (bool, qint64, QString or QStringList). `fallback` is what
// a reader uses when the key is absent; keys whose absence means something are read as optional.
template<typename T> struct PreferenceKey
{
    const char *name;
    T fallback{};

    QString text() const { return QString::fromLatin1(name); }
};

// A key of the protected store (a text, encrypted at rest by the operating system).
struct ProtectedKey
{
    const char *name;

    QString text() const { return QString::fromLatin1(name); }
};

namespace Pref {

// --- The API domain pool ---
// The last list from the remote host list (absent: the deployment's default list). Remote refresh.
inline const PreferenceKey<QStringList> apiDomains{"api_domains_cache"};
// Position of the domain in use (0 when absent or past the list). Replies, failover, source switch.
inline const PreferenceKey<qint64> apiDomainIndex{"api_domain_index", 0};

// --- The account (AuthProvider) ---
inline const PreferenceKey<bool> isAuthenticated{"isAuthenticated", false}; // login, guest registration
inline const PreferenceKey<bool> isFirstLaunch{"isFirstLaunch", true};      // guest registration sets false
inline const PreferenceKey<QString> userEmail{"userEmail"};                 // login with an e-mail
inline const PreferenceKey<QString> userPhone{"userPhone"}; // never written; removed at logout
inline const PreferenceKey<QString> userId{"userId"};       // login, guest registration
inline const PreferenceKey<bool> rememberPassword{"rememberPassword", false}; // login, guest registration
inline const PreferenceKey<QString> savedAccount{"savedAccount"}; // login, registration, binding, refresh
// The signed-in user's subscription address (a secret): user-information refresh, source switch.
inline const PreferenceKey<QString> subscriptionUrl{"subUrl"};
// The subscription address moved to a manually chosen API domain: source switch.
inline const PreferenceKey<QString> retargetedSubscriptionUrl{"newSubUrl"};
// The user information cached for the next start: user-information refresh.
inline const PreferenceKey<QString> cachedUserId{"cached_userId"};
inline const PreferenceKey<QString> cachedVipExpireTime{"cached_vipExpireTime"};
inline const PreferenceKey<QString> cachedVipLevel{"cached_vipLevel"};
inline const PreferenceKey<QString> cachedUserIdentity{"cached_userIdentity"};
inline const PreferenceKey<QString> cachedUserEmail{"cached_userEmail"};

// --- The tunnel session (VPNProvider) ---
// The node chosen last: after a node switch or connect; removed by the expiry stop.
inline const PreferenceKey<QString> selectedNodeName{"selectedNodeName"};
// The mode of the last successful mode switch, "smart" or "global": read only by auto-connect.
inline const PreferenceKey<QString> lastVpnMode{"lastVpnMode"};

// --- The system proxy (SystemProxy, DesktopProxy) ---
// The user's own registry proxy values while ours are set (a JSON object text): switch-on.
inline const PreferenceKey<QString> savedSystemProxy{"savedSystemProxy"};
// The desktop's own proxy settings while ours are set (a JSON object text): switch-on.
inline const PreferenceKey<QString> savedDesktopProxy{"savedDesktopProxy"};

// --- The start-up switches (StartupOptions) and the login screen ---
inline const PreferenceKey<bool> autostart{"autostart", false};       // the settings pages
inline const PreferenceKey<bool> autoConnect{"autoConnect", false};   // the settings pages
inline const PreferenceKey<bool> agreeToTerms{"agreeToTerms", false}; // every change of the login box

// --- The protected store ---
inline const ProtectedKey accessToken{"accessToken"};     // login, guest registration
inline const ProtectedKey refreshToken{"refreshToken"};   // stored, never used
inline const ProtectedKey savedPassword{"savedPassword"}; // login when remembering, registration, binding

} // namespace Pref

} // namespace velmora
