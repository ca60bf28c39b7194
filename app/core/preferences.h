#pragma once
// The per-user preference store: a typed key-value map (booleans, 64-bit integers, texts, lists of
// texts) kept in one JSON file. Every change is written atomically before the call returns, so a
// crash mid-write leaves the previous file intact. A corrupt file counts as empty and is kept aside.

#include <QHash>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <optional>

namespace velmora {

class Preferences final
{
public:
    explicit Preferences(QString filePath);

    // The file in the per-user application-data folder.
    static QString defaultFilePath();
    // "accessToken", "refreshToken", "savedPassword": these live only in the protected store.
    static bool isProtectedKey(const QString &key);

    QString filePath() const { return m_filePath; }

    // A key that was never written, was removed, or holds another type reads as absent.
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
    void load();
    bool set(const QString &key, const QJsonValue &value);
    bool save() const;

    QString m_filePath;
    QHash<QString, QJsonValue> m_values;
};

} // namespace velmora
