/*
 * Keeps encrypted texts in one JSON object on disk, one entry per key. Nothing is cached: a read,
 * write or removal loads the file again, and a change goes back as a whole through save. On the
 * way in a text becomes UTF-8, then ciphertext, then Base64; reading reverses this. The coroutines
 * contain no co_await, so load, change and save run without giving way to another task.
 */
#include "platform/windows/dpapiprotectedstore.h"

#include "base/log.h"
#include "platform/windows/dpapi.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>

namespace velmora {

DpapiProtectedStore::DpapiProtectedStore(QString filePath)
    : m_filePath(std::move(filePath))
{}

// A file that does not exist yet gives an empty object, so the first write starts from no entries.
QJsonObject DpapiProtectedStore::load() const
{
    QFile file(m_filePath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

namespace {

// One line naming what failed, never the value.
void logFailure(const char *operation, const QString &key, const QString &error)
{
    logLine(QStringLiteral("安全存储%1失败 (%2): %3").arg(QString::fromUtf8(operation), key, error));
}

} // namespace

bool DpapiProtectedStore::save(const QJsonObject &values, const char *operation, const QString &key) const
{
    QDir().mkpath(QFileInfo(m_filePath).absolutePath());
    QSaveFile file(m_filePath);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(QJsonDocument(values).toJson(QJsonDocument::Compact));
        // commit also fails when the write before it did, so that result needs no check of its
        // own; without a commit the old file stays.
        if (file.commit())
            return true;
    }
    logFailure(operation, key, file.errorString());
    return false;
}

QCoro::Task<std::optional<QString>> DpapiProtectedStore::read(QString key)
{
    const QJsonValue stored = load().value(key);
    // A key that is not there ends here too, without a log line.
    if (!stored.isString())
        co_return std::nullopt;
    const QByteArray encrypted = QByteArray::fromBase64(stored.toString().toLatin1());
    const auto plain = win::unprotectForUser(win::Bytes(encrypted.begin(), encrypted.end()));
    if (!plain) {
        logFailure("读取", key, QStringLiteral("CryptUnprotectData refused the stored value"));
        co_return std::nullopt;
    }
    co_return QString::fromUtf8(reinterpret_cast<const char *>(plain->data()), qsizetype(plain->size()));
}

QCoro::Task<bool> DpapiProtectedStore::write(QString key, QString value)
{
    const QByteArray utf8 = value.toUtf8();
    // Encrypted before the file is loaded, so a refusal leaves the stored values untouched.
    const auto encrypted = win::protectForUser(win::Bytes(utf8.begin(), utf8.end()));
    if (!encrypted) {
        logFailure("写入", key, QStringLiteral("CryptProtectData failed"));
        co_return false;
    }
    QJsonObject values = load();
    const QByteArray bytes(reinterpret_cast<const char *>(encrypted->data()), qsizetype(encrypted->size()));
    values.insert(key, QString::fromLatin1(bytes.toBase64()));
    co_return save(values, "写入", key);
}

QCoro::Task<bool> DpapiProtectedStore::remove(QString key)
{
    QJsonObject values = load();
    if (!values.contains(key))
        co_return true;
    values.remove(key);
    co_return save(values, "删除", key);
}

} // namespace velmora
