/*
 * Produces each account's subscription document from a fixed node table and serves it by token. A
 * request looks up the account, puts the configured extra links before the generated ones, and
 * sends the joined list as Base64. Nothing generated is stored: the user's UUID is derived from
 * the user ID and the node parameters from the node names, so the same inputs give the same links
 * after a restart. Accounts differ only in the UUID within the generated links.
 */
#include "subscription.h"

#include "backendcontext.h"

#include <QCryptographicHash>
#include <QUrl>
#include <QUuid>

namespace {

struct NodeSpec
{
    const char *name; // UTF-8
    const char *host; // address as written in a link (IPv6 in brackets)
    int port;
    const char *serverName;
};

// Documentation address ranges: the nodes exist only on paper.
const NodeSpec nodes[] = {
    {"香港 01", "203.0.113.11", 443, "www.microsoft.com"},
    {"香港 02 IPLC", "203.0.113.12", 8443, "www.apple.com"},
    {"日本 东京 01", "203.0.113.21", 443, "www.lovelive-anime.jp"},
    {"美国 洛杉矶 01", "198.51.100.31", 443, "www.amazon.com"},
    {"新加坡 01", "198.51.100.41", 443, "www.cloudflare.com"},
    {"台湾 台北 01", "198.51.100.51", 2053, "www.yahoo.com"},
    {"韩国 首尔 01", "192.0.2.61", 443, "www.samsung.com"},
    {"英国 伦敦 01", "[2001:db8::71]", 443, "www.bbc.com"},
    {"德国 法兰克福 01", "192.0.2.81", 443, "www.dw.com"},
};

// The salt keeps values derived from the same name apart: "pbk:" and "sid:" lead to unrelated
// digests. Renaming a node changes both of its values.
QByteArray nodeDigest(const QByteArray &salt, const char *name)
{
    return QCryptographicHash::hash(salt + name, QCryptographicHash::Sha256);
}

} // namespace

QStringList subscriptionLinks(qint64 userId)
{
    // A version 5 UUID is a hash of namespace and name, not a random value, so changing either
    // string gives every user a new identity.
    const QUuid userUuid =
        QUuid::createUuidV5(QUuid(QStringLiteral("{6ba7b811-9dad-11d1-80b4-00c04fd430c8}")),
                            QStringLiteral("velmora-dev-user-%1").arg(userId));
    QStringList links;
    for (const NodeSpec &node : nodes) {
        // A REALITY public key is 32 bytes in unpadded URL-safe Base64; the short ID is up to 16 hex digits.
        const QByteArray publicKey =
            nodeDigest("pbk:", node.name)
                .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
        // Four bytes become eight hex digits.
        const QByteArray shortId = nodeDigest("sid:", node.name).left(4).toHex();
        links.append(QStringLiteral("vless://%1@%2:%3?encryption=none&flow=xtls-rprx-vision&security=reality"
                                    "&sni=%4&fp=chrome&pbk=%5&sid=%6&spx=%2F&type=tcp&headerType=none#%7")
                         .arg(userUuid.toString(QUuid::WithoutBraces), QLatin1String(node.host))
                         .arg(node.port)
                         .arg(QLatin1String(node.serverName), QLatin1String(publicKey),
                              QLatin1String(shortId),
                              QLatin1String(QUrl::toPercentEncoding(QString::fromUtf8(node.name)))));
    }
    return links;
}

void addSubscriptionRoute(QHttpServer &server, BackendContext &context)
{
    // The handler keeps a reference to the context, which must therefore outlive the server's
    // routes.
    server.route(
        QStringLiteral("/sub/<arg>"), QHttpServerRequest::Method::Get, [&context](const QString &token) {
            // Looked up on each request, so the answer follows the account's current state; an
            // unknown token gets 404.
            const Account *account = context.accounts().findBySubscriptionToken(token);
            if (!account)
                return QHttpServerResponse(QHttpServerResponse::StatusCode::NotFound);
            const QStringList links = context.options().extraNodes + subscriptionLinks(account->userId);
            const QByteArray document = links.join(u'\n').toUtf8().toBase64();
            QHttpServerResponse response(QByteArrayLiteral("text/plain; charset=utf-8"), document);
            // The traffic figures are the same for every account; only expire varies, in seconds
            // since the Unix epoch.
            response.setHeader(QByteArrayLiteral("Subscription-Userinfo"),
                               QStringLiteral("upload=0; download=0; total=107374182400; expire=%1")
                                   .arg(account->expiresAt.toSecsSinceEpoch())
                                   .toLatin1());
            return response;
        });
}
