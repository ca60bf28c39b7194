#include "tunnel/subscription.h"

#include "tunnel/linkreader.h"
#include "tunnel/servernode.h"
#include "tunnel/strictbase64.h"
#include "tunnel/utf8text.h"
#include "tunnel/vlessnode.h"

#include <QStringDecoder>

namespace velmora {

namespace {

QString withoutByteOrderMark(QString text)
{
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

// Reply bytes as UTF-8 text: a buffer and where the text starts in it.
struct Utf8Text
{
    QByteArray bytes;
    qsizetype start = 0;

    QByteArrayView view() const { return QByteArrayView(bytes).sliced(start); }
};

// How parseBody reads a body in its charset: UTF-8 and Latin-1 as bytes, any other charset through
// text as bodyText decodes it (such bodies are rare, and their decoders may leave lone surrogates that
// UTF-8 cannot carry).
enum class Reading
{
    Utf8,
    Latin1,
    Text,
    Invalid, // not valid in the charset named
};

Reading readingOf(const QByteArray &body, const QByteArray &charset)
{
    // Without a charset: UTF-8 when the bytes are, else Latin-1. A name Qt does not know: Latin-1.
    if (charset.isEmpty())
        return body.isValidUtf8() ? Reading::Utf8 : Reading::Latin1;
    if (!QStringDecoder(charset.constData()).isValid())
        return Reading::Latin1;
    const std::optional<QStringConverter::Encoding> encoding =
        QStringConverter::encodingForName(charset.constData());
    if (encoding == QStringConverter::Utf8)
        return body.isValidUtf8() ? Reading::Utf8 : Reading::Invalid;
    return encoding == QStringConverter::Latin1 ? Reading::Latin1 : Reading::Text;
}

// The document as documentText gives it, in UTF-8.
Utf8Text documentUtf8(Utf8Text text)
{
    std::optional<QByteArray> decoded =
        decodeStrictBase64(trimmedUtf8(withoutUtf8ByteOrderMark(text.view())));
    if (!decoded)
        return text;
    if (decoded->isValidUtf8()) {
        // The decoder drops a byte-order mark.
        const qsizetype start = decoded->size() - withoutUtf8ByteOrderMark(*decoded).size();
        return {std::move(*decoded), start};
    }
    // Not quite valid: perhaps a sequence cut off at the very end, which decodeBase64Text's decoder
    // drops. It decides.
    QStringDecoder utf8(QStringConverter::Utf8);
    const QString document = utf8.decode(*decoded);
    if (utf8.hasError())
        return text;
    return {document.toUtf8()};
}

} // namespace

std::optional<LinkTable> Subscription::parseBody(QByteArray body, const QByteArray &contentType)
{
    Utf8Text text;
    switch (readingOf(body, charsetOf(contentType))) {
    case Reading::Utf8: {
        // Qt's decoder drops one byte-order mark, bodyText one more.
        const qsizetype marks = body.size() - withoutUtf8ByteOrderMark(withoutUtf8ByteOrderMark(body)).size();
        text = {std::move(body), marks};
        break;
    }
    case Reading::Latin1:
        text = {utf8OfLatin1(body)};
        body.clear();
        break;
    case Reading::Text: {
        const std::optional<QString> decoded = bodyText(body, contentType);
        if (!decoded)
            return std::nullopt;
        return parseLinks(documentText(*decoded));
    }
    case Reading::Invalid:
        return std::nullopt;
    }
    // The body goes once it is decoded (when the caller handed it over).
    Utf8Text document = documentUtf8(std::move(text));
    return readLinkTable(std::move(document.bytes), document.start);
}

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
    // A character beyond Latin-1 turns into '?', which no alphabet has.
    const std::optional<QByteArray> bytes = decodeStrictBase64(text.toLatin1());
    if (!bytes)
        return std::nullopt;
    QStringDecoder utf8(QStringConverter::Utf8);
    QString decoded = utf8.decode(*bytes);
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
        const std::optional<VlessNode> node = VlessNode::parse(line);
        if (node && node->name)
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
