/*
 * Builds a handful of fixed Chinese HTML pages and a small script, and registers a route for each.
 * The page functions supply only a title and an inner fragment, and one shared template wraps
 * them. Paths and link targets come from the context's profile, so the links on the index and the
 * registered routes have to be derived from the same addresses. All HTML is rendered once, while
 * the routes are being added; requests then get that stored text, and a later change to the
 * profile does not show.
 */
#include "sitepages.h"

#include "backendcontext.h"

#include <QMap>

namespace {

// Wraps a fragment in the shared document. Both arguments go in as markup without escaping, so a
// caller must escape any value it did not write itself.
QString page(const QString &title, const QString &body)
{
    // The title fills both %1 places. The two-argument arg() replaces all markers in a single
    // pass, so a percent sequence inside the body, such as "%20" in a link, is not taken for
    // another marker.
    return QStringLiteral("<!DOCTYPE html>\n<html lang=\"zh-CN\"><head><meta charset=\"utf-8\">"
                          "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
                          "<title>%1</title><style>body{font-family:sans-serif;max-width:760px;margin:0 auto;"
                          "padding:24px;line-height:1.7;background:#1A1A2E;color:#eee}a{color:#4FC3F7}"
                          "h1{font-size:24px}h2{font-size:18px;margin-top:24px}</style></head><body>"
                          "<h1>%1</h1>%2<p style=\"color:#888;margin-top:40px\">Velmora加速器 · 开发环境</p>"
                          "</body></html>\n")
        .arg(title, body);
}

QString termsPage()
{
    return page(
        QStringLiteral("服务条款"),
        QStringLiteral("<p>欢迎使用Velmora加速器（以下简称“本服务”）。使用本服务即表示您同意以下条款。</p>"
                       "<h2>一、服务内容</h2><p>本服务为用户提供网络加速服务，具体内容以应用内展示为准。</p>"
                       "<h2>二、用户义务</h2><p>您应遵守所在地法律法规，不得利用本服务从事任何违法活动。</p>"
                       "<h2>三、会员与付费</h2><p>会员时长自支付成功后开始计算，已开通的套餐不支持退款。</p>"
                       "<h2>四、服务变更</h2><p>我们可能根据运营需要调整服务内容，并以公告形式通知。</p>"
                       "<h2>五、免责声明</h2><p>因不可抗力导致的服务中断，我们不承担责任。</p>"));
}

QString privacyPage()
{
    return page(
        QStringLiteral("隐私政策"),
        QStringLiteral(
            "<p>我们重视您的隐私。本政策说明我们收集哪些信息以及如何使用。</p>"
            "<h2>一、我们收集的信息</h2><p>设备标识、设备型号、系统版本，以及您主动提供的邮箱地址。</p>"
            "<h2>二、信息的使用</h2><p>用于账号注册与登录、会员服务、故障排查与安全防护。</p>"
            "<h2>三、信息的保护</h2><p>密码仅以摘要形式传输和保存，我们不记录您的访问内容。</p>"
            "<h2>四、您的权利</h2><p>您可以在应用内注销账号，注销后相关数据将被删除。</p>"));
}

QString downloadPage(const BackendContext &context)
{
    // The link leads to the download page's own address with the query removed. Escaping keeps
    // characters such as "&" and quotes from breaking the href attribute.
    return page(QStringLiteral("下载Velmora加速器"),
                QStringLiteral("<p>安全快速的网络加速服务。</p>"
                               "<p><a href=\"%1\">Windows 版下载</a>（开发环境无安装包）</p>")
                    .arg(context.profile().downloadPageUrl.toString(QUrl::RemoveQuery).toHtmlEscaped()));
}

QString indexPage(const BackendContext &context)
{
    const DevProfile &profile = context.profile();
    // resolved() replaces whatever follows the last slash of the support address, while
    // addSitePages appends the file name to the path. The two agree only when that path ends in a
    // slash: "/help/" gives "/help/terms.html" both ways, but "/help" would give "/terms.html"
    // here and "/helpterms.html" there.
    return page(QStringLiteral("Velmora加速器"),
                QStringLiteral("<p>安全快速的网络加速服务。</p><ul>"
                               "<li><a href=\"%1\">下载</a></li><li><a href=\"%2\">服务条款</a></li>"
                               "<li><a href=\"%3\">隐私政策</a></li></ul>")
                    .arg(profile.downloadPageUrl.toString().toHtmlEscaped(),
                         profile.supportSiteUrl.resolved(QUrl(QStringLiteral("terms.html")))
                             .toString()
                             .toHtmlEscaped(),
                         profile.supportSiteUrl.resolved(QUrl(QStringLiteral("privacy-policy.html")))
                             .toString()
                             .toHtmlEscaped()));
}

// Stands in for the chat service's loader script: `chatwootSDK.run` shows a small notice box instead of
// a real chat, and `$chatwoot` accepts the usual calls.
const char chatScript[] = R"JS((function () {
  var noop = function () {};
  window.$chatwoot = { setUser: noop, setCustomAttributes: noop, setLocale: noop, toggle: noop, reset: noop };
  window.chatwootSDK = {
    run: function (options) {
      var box = document.createElement('div');
      box.id = 'dev-chat';
      box.style.cssText = 'position:fixed;right:16px;bottom:16px;padding:16px;border-radius:12px;' +
        'background:#2A2A4A;color:#fff;font:14px sans-serif;max-width:280px';
      box.textContent = '开发环境客服（模拟）：已连接 ' + ((options && options.websiteToken) || '');
      document.body.appendChild(box);
      window.dispatchEvent(new Event('chatwoot:ready'));
    }
  };
})();
)JS";

} // namespace

void addSitePages(QHttpServer &server, const BackendContext &context)
{
    const DevProfile &profile = context.profile();
    QMap<QString, QString> pages; // path → HTML; one entry per path even when addresses share it
    // insert() replaces an existing entry, so the order matters when profile addresses share a
    // path: the later page wins. A main site at "/" simply stores the index again.
    pages.insert(QStringLiteral("/"), indexPage(context));
    pages.insert(profile.mainSiteUrl.path(), indexPage(context));
    pages.insert(profile.downloadPageUrl.path(), downloadPage(context));
    pages.insert(profile.supportSiteUrl.path() + QStringLiteral("terms.html"), termsPage());
    pages.insert(profile.supportSiteUrl.path() + QStringLiteral("privacy-policy.html"), privacyPage());
    // The privacy policy has a site address of its own; if its path equals the support site's,
    // this overwrites the entry with the same text.
    pages.insert(profile.privacyPolicySiteUrl.path() + QStringLiteral("privacy-policy.html"), privacyPage());

    for (auto it = pages.cbegin(); it != pages.cend(); ++it) {
        const QByteArray html = it.value().toUtf8();
        // The handler holds its own copy of the bytes because it runs long after this function's
        // map is gone.
        addExactRoute(server, it.key(), [html](const QHttpServerRequest &) {
            return QHttpServerResponse(QByteArrayLiteral("text/html; charset=utf-8"), html);
        });
    }

    // Dropping one trailing slash avoids a double one in the joined path: "/chat/" and "/chat"
    // both give "/chat/packs/js/sdk.js", and "/" gives "/packs/js/sdk.js".
    QString chatPath = profile.customerServiceUrl.path();
    if (chatPath.endsWith(u'/'))
        chatPath.chop(1);
    // Nothing needs capturing, since the script has static storage.
    addExactRoute(server, chatPath + QStringLiteral("/packs/js/sdk.js"), [](const QHttpServerRequest &) {
        return QHttpServerResponse(QByteArrayLiteral("application/javascript; charset=utf-8"),
                                   QByteArray(chatScript));
    });
}
