#pragma once
// How other screens open the in-app web page: the navigator arguments of WebPageScreen, and the
// page's reading of its ordered parameters.
//
//   root->navigator()->push(Navigator::Screen::WebPageScreen,
//                           WebPage::arguments(WebPage::customerServiceAsset(), title, true, parameters));

#include "core/packageinfo.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace velmora {

// Name and value pairs in the order the caller gives them.
using WebPageParameters = QList<QPair<QString, QString>>;

namespace WebPage {

// The asset key of the customer-service chat page.
QString customerServiceAsset();

// The arguments of Navigator::push(Navigator::Screen::WebPageScreen, …): "address" (remote mode: the
// page address; local-asset mode: the asset key), "title", "localAsset" and "parameters" (a list of
// two-element string lists [name, value], in order; remote mode: merged into the query, local-asset
// mode: injected into the page).
QVariantMap arguments(const QString &address, const QString &title, bool localAsset = false,
                      const WebPageParameters &parameters = {});

// The customer-service chat page, titled "在线客服", told (in this order) "app_account" = `account`
// when it is not empty, "app_version" = version + " (" + build number + ")" and "platform" = "windows".
QVariantMap customerService(const PackageInfo &package, const QString &account = {});

// The parameters as the page receives them: a list of [name, value] pairs (string lists, variant lists
// or a JavaScript array of arrays). A plain map is taken too, in its key order. Anything else: none.
WebPageParameters parametersFrom(const QVariant &value);

} // namespace WebPage
} // namespace velmora
