#pragma once

// The encrypted host list "qrv_host.txt" at the paths of the profile's two host-list locations:
// Base64(IV) ":" Base64(AES-256-CTR of the PKCS#7-padded UTF-8 text "domain1,domain2,..."), keyed with
// the UTF-8 bytes of the profile's host-list key. Every reply uses a fresh random IV.

#include <QByteArray>
#include <QStringList>

class BackendContext;
class QHttpServer;

// The domains the list publishes: the option's list when given; otherwise the profile's default API
// domain, followed by the backend's own address when that differs (for example with "--port 0").
QStringList publishedDomains(const BackendContext &context);

// One encrypted host-list file for the domains.
QByteArray encryptHostList(const QByteArray &key, const QStringList &domains);

void addHostListRoutes(QHttpServer &server, const BackendContext &context);
