/*
 * Produces the customer-service page as one HTML string. build() loads the asset, fills in the
 * service settings and then adds the page parameters as a script in the head. An asset that can't
 * be loaded gives the built-in failure page instead, so the caller gets a page to display either
 * way.
 */
#include "screens/web/customerservicepage.h"

#include "screens/web/scriptsafejson.h"

#include <QFile>
#include <QStringDecoder>

namespace velmora::CustomerServicePage {

namespace {

// The QML module's resources, where the build puts the application's assets.
const QString kAssetRoot = QStringLiteral(":/qt/qml/Velmora/");

} // namespace

std::optional<QString> loadAsset(const QString &assetKey)
{
    if (assetKey.isEmpty())
        return std::nullopt;
    QFile file(kAssetRoot + assetKey);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Stateless makes a character cut off at the end of the file count as an error instead of
    // being kept for a next call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(file.readAll());
    // Asked only after the conversion to QString above, since the decoder does its work there.
    if (utf8.hasError())
        return std::nullopt;
    return text;
}

QString withService(const QString &assetText, const DeploymentSettings &settings)
{
    QString baseUrl = settings.customerServiceBaseUrl;
    // The loop removes all trailing slashes, so "base//" becomes "base" and a path can be joined
    // with a single slash.
    while (baseUrl.endsWith(u'/'))
        baseUrl.chop(1);
    const QString service =
        scriptSafeJson({{QStringLiteral("baseUrl"), baseUrl},
                        {QStringLiteral("websiteToken"), settings.customerServiceWebsiteToken}});
    // replace() works in place and assetText is const, hence the copy. Each occurrence of the
    // placeholder is filled in.
    QString text = assetText;
    return text.replace(QLatin1String(kServicePlaceholder), service);
}

QString withParameters(const QString &pageText, const WebPageParameters &parameters)
{
    static const QString headEnd = QStringLiteral("</head>");
    const qsizetype at = pageText.indexOf(headEnd);
    // Without parameters, or without a lowercase closing head tag to anchor the script, the page
    // stays as it was.
    if (parameters.isEmpty() || at < 0)
        return pageText;
    const QString script = QStringLiteral("      <script>\n        window._chatwootQueryParams = ") +
                           scriptSafeJson(parameters) + QStringLiteral(";\n      </script>\n    ");
    QString text = pageText;
    // Inserted just before the first closing head tag, so the variable is set before the scripts
    // in the body run.
    return text.insert(at, script);
}

QString failurePage()
{
    return QStringLiteral(R"(<!DOCTYPE html>
<html>
<head>
  <meta charset="UTF-8">
  <title>加载失败</title>
  <style>
    body {
      margin: 0;
      height: 100vh;
      display: flex;
      align-items: center;
      justify-content: center;
      background: #1A1A2E;
      color: white;
      font-family: Arial, sans-serif;
    }
    .message { text-align: center; }
    .icon { font-size: 48px; }
    .title { font-size: 18px; margin-top: 16px; }
    .hint { font-size: 14px; color: #999; margin-top: 8px; }
  </style>
</head>
<body>
  <div class="message">
    <div class="icon">)") +
           QString(QChar(0x26A0)) + QChar(0xFE0F) + QStringLiteral(R"(</div>
    <div class="title">客服页面加载失败</div>
    <div class="hint">请检查网络连接或联系技术支持</div>
  </div>
</body>
</html>
)");
}

QString build(const QString &assetKey, const WebPageParameters &parameters,
              const DeploymentSettings &settings)
{
    const std::optional<QString> asset = loadAsset(assetKey);
    if (!asset)
        return failurePage();
    // The service goes in first, so a parameter value that happens to contain the placeholder text
    // is not replaced.
    return withParameters(withService(*asset, settings), parameters);
}

} // namespace velmora::CustomerServicePage
