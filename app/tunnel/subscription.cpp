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

// Whole groups of four with at most two '=' at the very end, or the same without its padding (a
// last group of two or three characters).
bool hasBase64Shape(QStringView text)
{
    qsizetype padding = 0;
    while (padding < 2 && padding < text.size() && text[text.size() - 1 - padding] == u'=')
        ++padding;
    if (padding > 0 ? text.size() % 4 != 0 : text.size() % 4 == 1)
        return false;
    for (qsizetype i = 0; i < text.size() - padding; ++i) {
        if (!isBase64Character(text[i].unicode()))
            return false;
    }
    return true;
}

QString withoutByteOrderMark(QString text)
{
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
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
    // Without a charset most servers still send UTF-8; bytes that are not UTF-8 are read as Latin-1.
    if (charset.isEmpty())
        return withoutByteOrderMark(body.isValidUtf8() ? QString::fromUtf8(body) : QString::fromLatin1(body));
    // Stateless: a sequence cut off at the end of the body is an error, not a state kept for more.
    QStringDecoder decoder(charset.constData(), QStringConverter::Flag::Stateless);
    if (!decoder.isValid())
        decoder = QStringDecoder(QStringConverter::Latin1);
    QString text = decoder.decode(body);
    if (decoder.hasError())
        return std::nullopt;
    return withoutByteOrderMark(std::move(text));
}

std::optional<QString> Subscription::decodeBase64Text(QStringView text)
{
    if (!hasBase64Shape(text))
        return std::nullopt;
    QByteArray ascii = text.toLatin1();
    if (ascii.size() % 4 != 0)
        ascii.append(4 - ascii.size() % 4, '=');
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
    std::optional<QString> decoded = decodeBase64Text(withoutByteOrderMark(text).trimmed());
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
