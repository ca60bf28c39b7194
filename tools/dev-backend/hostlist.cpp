/*
 * Publishes the encrypted domain list: a request picks the domains, encrypts them under a new IV
 * and returns the text. The domains are worked out per request because main sets the self address
 * only after listening.
 */
#include "hostlist.h"

#include "backendcontext.h"
#include "cryptohelpers.h"

#include <QRandomGenerator>

QStringList publishedDomains(const BackendContext &context)
{
    if (!context.options().hostList.isEmpty())
        return context.options().hostList;
    QStringList domains{context.profile().apiDefaultDomain.toString(QUrl::StripTrailingSlash)};
    if (!context.selfUrl().isEmpty() && !domains.contains(context.selfUrl()))
        domains.append(context.selfUrl());
    return domains;
}

QByteArray encryptHostList(const QByteArray &key, const QStringList &domains)
{
    QByteArray iv(16, Qt::Uninitialized);
    // Four 32-bit words fill the 16 bytes; repeating an IV under the same key would repeat the CTR
    // keystream.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(iv.data()), 4);
    const QByteArray ciphertext = encryptAes256CtrPadded(key, iv, domains.join(u',').toUtf8());
    return iv.toBase64() + ':' + ciphertext.toBase64();
}

void addHostListRoutes(QHttpServer &server, const BackendContext &context)
{
    QStringList paths;
    for (const QUrl &location : context.profile().hostListUrls) {
        // Locations that differ only in host share a path, which is registered once.
        if (!paths.contains(location.path()))
            paths.append(location.path());
    }
    for (const QString &path : std::as_const(paths)) {
        addExactRoute(server, path, [&context](const QHttpServerRequest &) {
            return QHttpServerResponse(
                QByteArrayLiteral("text/plain"),
                encryptHostList(context.profile().hostListKey, publishedDomains(context)));
        });
    }
}
