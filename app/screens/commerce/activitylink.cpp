#include "screens/commerce/activitylink.h"

#include "platform/urllauncher.h"
#include "root/approot.h"
#include "ui/messagebar.h"

#include <QUrl>
#include <stdexcept>

namespace velmora::ActivityLink {

namespace {

constexpr double kBarSeconds = 3;

QUrl parse(const QString &address)
{
    const QUrl url(address.trimmed(), QUrl::TolerantMode);
    if (!url.isValid())
        throw std::invalid_argument(url.errorString().toStdString());
    return url;
}

} // namespace

void open(AppRoot &root, const QString &address)
{
    try {
        if (!root.urlLauncher().openWebAddress(parse(address)))
            root.messageBar()->show(QStringLiteral("无法打开链接"), MessageBar::Tone::Danger, kBarSeconds);
    } catch (const std::exception &error) {
        root.messageBar()->show(QStringLiteral("打开链接失败: ") + QString::fromUtf8(error.what()),
                                MessageBar::Tone::Danger, kBarSeconds);
    }
}

} // namespace velmora::ActivityLink
