#pragma once

// The subscription document of each account at "/sub/<token>": Base64 (one line, padded) of vless://
// links with REALITY parameters, one per line, the node name in the fragment. The links given with
// --node (real servers, for example a local one) come first.

#include <QString>
#include <QStringList>

class BackendContext;
class QHttpServer;

// The links of one account's subscription, in order.
QStringList subscriptionLinks(qint64 userId);

void addSubscriptionRoute(QHttpServer &server, BackendContext &context);
