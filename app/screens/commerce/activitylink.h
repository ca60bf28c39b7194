#pragma once
// Opening an activity's link from the activity centre. The address comes from the backend, so only web
// pages (http, https) are handed to the browser; anything else counts as "cannot be opened".

#include <QString>

namespace velmora {

class AppRoot;

namespace ActivityLink {

// Opens `address` in the browser; red bar "无法打开链接" when it cannot be opened, "打开链接失败: " and
// the reason when it does not parse as an address.
void open(AppRoot &root, const QString &address);

} // namespace ActivityLink

} // namespace velmora
