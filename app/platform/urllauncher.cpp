#include "platform/urllauncher.h"

#include "base/log.h"

#ifdef Q_OS_WIN
#include <QDesktopServices>
#else
#include <QProcess>
#endif

namespace velmora {

bool UrlLauncher::isWebAddress(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() && (scheme == u"http" || scheme == u"https");
}

bool UrlLauncher::openWebAddress(const QUrl &url)
{
    return isWebAddress(url) && open(url);
}

bool UrlLauncher::open(const QUrl &url)
{
#ifdef Q_OS_WIN
    return QDesktopServices::openUrl(url);
#else
    // Detached: the browser outlives nothing of ours and is never waited for. The address is one
    // argument, never parsed by a shell.
    const bool started =
        QProcess::startDetached(QStringLiteral("xdg-open"), {url.toString(QUrl::FullyEncoded)});
    if (!started)
        logLine(QStringLiteral("无法启动 xdg-open"));
    return started;
#endif
}

} // namespace velmora
