#pragma once
// The per-user preference store: a typed key-value map (booleans, 64-bit integers, texts, lists of
// texts) kept in one JSON file. Every change is written atomically before the call returns, so a
// crash mid-write leaves the previous file intact. A corrupt file counts as empty and is kept aside.

#include "core/preferencekeys.h"

#include <QHash>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <optional>
#include <type_traits>

namespace velmora {

class Preferences final
{
public:
    explicit Preferences(QString filePath);

    // The file in the per-user application-data folder.
    static QString defaultFilePath();
    // The protected store's keys (Pref::accessToken, …): they never reach this file.
    static bool isProtectedKey(const QString &key);

    QString filePath() const { return m_filePath; }

    // A key that was never written, was removed, or holds another type reads as absent.
    template<typename T> std::optional<T> get(const PreferenceKey<T> &key) const;
    // The value, or the key's fallback when absent.
    template<typename T> T value(const PreferenceKey<T> &key) const
    {
        return get(key).value_or(key.fallback);
    }
    // Whether the change reached the disk (the value is visible to later reads in this run either way).
    template<typename T> bool set(const PreferenceKey<T> &key, const T &value);
    template<typename T> bool remove(const PreferenceKey<T> &key) { return remove(key.text()); }

    // The same by name, for tests that look at the stored file as it is; the application uses the keys.
    std::optional<bool> getBool(const QString &key) const;
    std::optional<qint64> getInt(const QString &key) const;
    std::optional<QString> getText(const QString &key) const;
    std::optional<QStringList> getTextList(const QString &key) const;

    // Each returns whether the change reached the disk. The value is visible to later reads in this
    // run either way. Protected keys are refused and never reach the file.
    bool setBool(const QString &key, bool value);
    bool setInt(const QString &key, qint64 value);
    bool setText(const QString &key, const QString &value);
    bool setTextList(const QString &key, const QStringList &value);
    bool remove(const QString &key);

private:
    template<typename T>
    static constexpr bool kStorable = std::is_same_v<T, bool> || std::is_same_v<T, qint64> ||
                                      std::is_same_v<T, QString> || std::is_same_v<T, QStringList>;

    void load();
    bool set(const QString &key, const QJsonValue &value);
    bool save() const;

    QString m_filePath;
    QHash<QString, QJsonValue> m_values;
};

template<typename T> std::optional<T> Preferences::get(const PreferenceKey<T> &key) const
{
    static_assert(kStorable<T>, "preferences hold booleans, integers, texts and lists of texts");
    if constexpr (std::is_same_v<T, bool>)
        return getBool(key.text());
    else if constexpr (std::is_same_v<T, qint64>)
        return getInt(key.text());
    else if constexpr (std::is_same_v<T, QString>)
        return getText(key.text());
    else
        return getTextList(key.text());
}

template<typename T> bool Preferences::set(const PreferenceKey<T> &key, const T &value)
{
    static_assert(kStorable<T>, "preferences hold booleans, integers, texts and lists of texts");
    if constexpr (std::is_same_v<T, bool>)
        return setBool(key.text(), value);
    else if constexpr (std::is_same_v<T, qint64>)
        return setInt(key.text(), value);
    else if constexpr (std::is_same_v<T, QString>)
        return setText(key.text(), value);
    else
        return setTextList(key.text(), value);
}

} // namespace velmora
