/*
 * Keeps a flat map of JSON values in memory and mirrors it to a single file. The constructor fills
 * the map from disk, the getters answer from the map alone, and a setter changes the map first and
 * then rewrites the whole file. The getters check the stored JSON type, so a value of another type
 * reads as absent and is not converted.
 */
#include "core/preferences.h"

#include "base/log.h"
#include "platform/privatefiles.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>

#include <limits>

namespace velmora {

Preferences::Preferences(QString filePath)
    : m_filePath(std::move(filePath))
{
    load();
}

QString Preferences::defaultFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
           QLatin1String("/preferences.json");
}

bool Preferences::isProtectedKey(const QString &key)
{
    // The setters ask this through set(), which refuses before it touches the map, so a refused
    // value is not visible to later reads either.
    return key == Pref::accessToken.text() || key == Pref::refreshToken.text() ||
           key == Pref::savedPassword.text();
}

void Preferences::load()
{
    QFile file(m_filePath);
    if (!file.exists())
        return;
    // The parse error starts out as "no error" and stays so when the file cannot be opened; the
    // empty document then fails the isObject() test below, as does a file whose root is an array.
    QJsonParseError error{};
    QJsonDocument doc;
    if (file.open(QIODevice::ReadOnly))
        doc = QJsonDocument::fromJson(file.readAll(), &error);
    // Closed before the rename further down, because Windows does not rename a file that is still
    // open.
    file.close();
    if (doc.isObject() && error.error == QJsonParseError::NoError) {
        const QJsonObject object = doc.object();
        for (auto it = object.begin(); it != object.end(); ++it)
            m_values.insert(it.key(), it.value());
        return;
    }
    // Unreadable or corrupt: start empty, but keep the old file for inspection instead of letting the
    // next write replace it silently.
    const QString aside = m_filePath + QLatin1String(".corrupt-") +
                          QDateTime::currentDateTimeUtc().toString(QLatin1String("yyyyMMddHHmmss"));
    const bool kept = QFile::rename(m_filePath, aside);
    logLine(QLatin1String("Preferences unreadable, starting empty; ") +
            (kept ? QLatin1String("kept as ") + aside : QLatin1String("could not move it aside")));
}

std::optional<bool> Preferences::getBool(const QString &key) const
{
    const QJsonValue v = m_values.value(key);
    return v.isBool() ? std::optional(v.toBool()) : std::nullopt;
}

std::optional<qint64> Preferences::getInt(const QString &key) const
{
    const QJsonValue v = m_values.value(key);
    if (!v.isDouble())
        return std::nullopt;
    // The smallest qint64 doubles as the "not an integer" marker. A stored 1.5 yields the marker
    // but differs from it as a double, so it reads as absent; a genuinely stored minimum compares
    // equal and is returned.
    const qint64 n = v.toInteger(std::numeric_limits<qint64>::min());
    if (n == std::numeric_limits<qint64>::min() && v.toDouble() != static_cast<double>(n))
        return std::nullopt; // a fraction: not an integer
    return n;
}

std::optional<QString> Preferences::getText(const QString &key) const
{
    const QJsonValue v = m_values.value(key);
    return v.isString() ? std::optional(v.toString()) : std::nullopt;
}

std::optional<QStringList> Preferences::getTextList(const QString &key) const
{
    const QJsonValue v = m_values.value(key);
    if (!v.isArray())
        return std::nullopt;
    QStringList list;
    for (const QJsonValue &item : v.toArray()) {
        // One item that is not a text makes the whole list absent, so callers never get a
        // shortened list. An empty array is a valid, empty list.
        if (!item.isString())
            return std::nullopt;
        list.append(item.toString());
    }
    return list;
}

bool Preferences::setBool(const QString &key, bool value)
{
    return set(key, QJsonValue(value));
}

bool Preferences::setInt(const QString &key, qint64 value)
{
    return set(key, QJsonValue(value));
}

bool Preferences::setText(const QString &key, const QString &value)
{
    return set(key, QJsonValue(value));
}

bool Preferences::setTextList(const QString &key, const QStringList &value)
{
    return set(key, QJsonValue(QJsonArray::fromStringList(value)));
}

bool Preferences::remove(const QString &key)
{
    // Removing a key that is not there succeeds without writing the file.
    if (m_values.remove(key) == 0)
        return true;
    return save();
}

bool Preferences::set(const QString &key, const QJsonValue &value)
{
    if (isProtectedKey(key))
        return false;
    m_values.insert(key, value);
    return save();
}

bool Preferences::save() const
{
    QJsonObject object;
    for (auto it = m_values.begin(); it != m_values.end(); ++it)
        object.insert(it.key(), it.value());
    // The file carries the subscription address with its token and the account: the owner's alone.
    PrivateFiles::makeFolder(QFileInfo(m_filePath).absolutePath());
    QSaveFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Restricted before the first byte is written, so the contents never sit in a file with wider
    // access.
    PrivateFiles::restrict(file);
    file.write(QJsonDocument(object).toJson(QJsonDocument::Indented));
    // The write above is not checked by itself: commit() returns false after a failed write and
    // leaves the previous file in place.
    return file.commit();
}

} // namespace velmora
