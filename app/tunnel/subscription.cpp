#include "tunnel/subscription.h"

#include "tunnel/servernode.h"
#include "tunnel/vlessnode.h"

#include <QStringDecoder>

namespace velmora {

namespace {

bool isBase64Character(char16_t c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'+' ||
           c == u'/' || c == u'-' || c == u'_';
}

// Padding is required: whole groups of four, at most two '=' and only at the very end.
bool hasBase64Shape(QStringView text)
{
    if (text.size() % 4 != 0)
        return false;
    qsizetype padding = 0;
    while (padding < 2 && padding < text.size() && text[text.size() - 1 - padding] == u'=')
        ++padding;
    for (qsizetype i = 0; i < text.size() - padding; ++i) {
        if (!isBase64Character(text[i].unicode()))
            return false;
    }
    return true;
}

} // namespace

QByteArray Subscription::charsetOf(const QByteArray &contentType)
{
    const QList<QByteArray> parts = contentType.split(';');
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QByteArray parameter = parts[i].trimmed();
        const qsizetype equals = parameter.indexOf('=');
        if (equals < 0 || parameter.left(equals).trimmed().toLower() != "charset")
            continue;
        QByteArray value = parameter.mid(equals + 1).trimmed();
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
            value = value.mid(1, value.size() - 2);
        return value;
    }
    return {};
}

std::optional<QString> Subscription::bodyText(const QByteArray &body, const QByteArray &contentType)
{
    const QByteArray charset = charsetOf(contentType);
    QStringDecoder decoder(charset.isEmpty() ? "ISO-8859-1" : charset.constData());
    if (!decoder.isValid())
        decoder = QStringDecoder(QStringConverter::Latin1);
    QString text = decoder.decode(body);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

std::optional<QString> Subscription::decodeBase64Text(QStringView text)
{
    if (!hasBase64Shape(text))
        return std::nullopt;
    const QByteArray ascii = text.toLatin1();
    // Each alphabet on its own; Qt's strict mode rejects characters of the other one.
    auto result = QByteArray::fromBase64Encoding(ascii, QByteArray::Base64Encoding |
                                                            QByteArray::AbortOnBase64DecodingErrors);
    if (!result)
        result = QByteArray::fromBase64Encoding(ascii, QByteArray::Base64UrlEncoding |
                                                           QByteArray::AbortOnBase64DecodingErrors);
    if (!result)
        return std::nullopt;
    QStringDecoder utf8(QStringConverter::Utf8);
    QString decoded = utf8.decode(result.decoded);
    if (utf8.hasError())
        return std::nullopt;
    return decoded;
}

QString Subscription::documentText(const QString &text)
{
    std::optional<QString> decoded = decodeBase64Text(text);
    return decoded ? *decoded : text;
}

LinkTable Subscription::parseLinks(QStringView document)
{
    LinkTable links;
    for (QStringView piece : document.tokenize(u'\n')) {
        const QStringView line = piece.trimmed(); // also drops the '\r' of Windows line ends
        if (!line.startsWith(u"vless://"))
            continue;
        const std::optional<VlessNode> node = VlessNode::parse(line);
        if (!node || !node->name)
            continue;
        links.insert(*node->name, line.toString());
    }
    return links;
}

std::optional<QString> Subscription::currentNodeAfterFetch(const LinkTable &links,
                                                           const std::optional<QString> &savedName,
                                                           const std::optional<QString> &previousCurrent)
{
    if (savedName && links.contains(*savedName))
        return savedName;
    if (!links.isEmpty())
        return links.names().first();
    return previousCurrent;
}

QList<QVariantMap> Subscription::nodeList(const LinkTable &links)
{
    QList<QVariantMap> list;
    list.reserve(links.size());
    for (const QString &name : links.names())
        list.append({{QStringLiteral("name"), name},
                     {QStringLiteral("countryCode"), ServerNode::countryCodeFor(name)}});
    return list;
}

} // namespace velmora
