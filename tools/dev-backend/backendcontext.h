#pragma once

// What every route module of the development backend shares: the profile, the options given on the
// command line, the account store, the signature verifier, and the helpers for API routes, bearer
// tokens and the backend's own addresses.

#include "accountstore.h"
#include "cryptohelpers.h"
#include "devprofile.h"

#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponse>
#include <functional>
#include <memory>

struct BackendOptions
{
    qint64 trialMinutes = qint64{3} * 24 * 60; // trial length of new accounts
    int latestBuild = 110;                     // build number the version check offers
    QStringList hostList;                      // domains of the host list; empty: the default list
    QStringList extraNodes;                    // vless:// links served first in every subscription
    qint64 clockOffsetSeconds = 0;             // shift of the Date header's clock against the machine's
};

class BackendContext final
{
public:
    BackendContext(DevProfile profile, std::unique_ptr<SignatureVerifier> verifier, BackendOptions options);

    const DevProfile &profile() const { return m_profile; }
    const BackendOptions &options() const { return m_options; }
    const SignatureVerifier &verifier() const { return *m_verifier; }
    AccountStore &accounts() { return m_accounts; }

    // The address the backend listens on, "http://127.0.0.1:<port>"; set once listening.
    QString selfUrl() const { return m_selfUrl; }
    void setSelfUrl(const QString &url) { m_selfUrl = url; }
    // Scheme, host and port the request was sent to (its Host header), else `selfUrl()`. Addresses the
    // backend hands out (subscription, payment page, pictures) use it, so they follow the domain in use.
    QString baseUrl(const QHttpServerRequest &request) const;

    // The account of the request's bearer token, or nullptr.
    Account *signedInAccount(const QHttpServerRequest &request);
    // The envelope for a request without a valid bearer token: code 401 in a 2xx reply.
    static QHttpServerResponse loginRequired(const QHttpServerRequest &request);

private:
    DevProfile m_profile;
    std::unique_ptr<SignatureVerifier> m_verifier;
    BackendOptions m_options;
    AccountStore m_accounts;
    QString m_selfUrl;
};

using ApiHandler = std::function<QHttpServerResponse(const QHttpServerRequest &request)>;

// Registers an API endpoint at "/server/app" + `path`. A request with another HTTP method gets a
// failure envelope (code 405).
void addApiRoute(QHttpServer &server, const QString &path, QHttpServerRequest::Method method,
                 ApiHandler handler);

// Registers a handler for an exact path (regular-expression characters in it are escaped).
void addExactRoute(QHttpServer &server, const QString &path, ApiHandler handler);
