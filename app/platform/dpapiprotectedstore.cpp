/*
 * Keeps named values as one JSON object in a file, each value encrypted through
 * win::protectForUser() and stored as base64 text, the keys in the clear. Nothing is held between
 * calls: read() loads the file and decrypts one entry, while write() and remove() load the whole
 * object, change one entry and save all of it again.
 */
#include "platform/dpapiprotectedstore.h"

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

QJsonObject DpapiProtectedStore::load() const
{
    QFile file(m_filePath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Text that does not parse gives a null document, whose object() is empty, so the result is
    // then the same as for a missing file.
    return QJsonDocument::fromJson(file.readAll()).object();
}

bool DpapiProtectedStore::save(const QJsonObject &values) const
{
    QDir().mkpath(QFileInfo(m_filePath).absolutePath());
    // QSaveFile writes to a temporary file and commit() renames it over the old one, so a failed
    // save leaves the previous content.
    QSaveFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QJsonDocument(values).toJson(QJsonDocument::Compact));
    return file.commit();
}

QCoro::Task<std::optional<QString>> DpapiProtectedStore::read(QString key)
{
    const QJsonValue stored = load().value(key);
    // A missing key gives an undefined value, which is not a string either.
    if (!stored.isString())
        co_return std::nullopt;
    const QByteArray encrypted = QByteArray::fromBase64(stored.toString().toLatin1());
    const auto plain = win::unprotectForUser(win::Bytes(encrypted.begin(), encrypted.end()));
    if (!plain)
        co_return std::nullopt;
    co_return QString::fromUtf8(reinterpret_cast<const char *>(plain->data()), qsizetype(plain->size()));
}

QCoro::Task<bool> DpapiProtectedStore::write(QString key, QString value)
{
    const QByteArray utf8 = value.toUtf8();
    const auto encrypted = win::protectForUser(win::Bytes(utf8.begin(), utf8.end()));
    if (!encrypted)
        co_return false;
    QJsonObject values = load();
    const QByteArray bytes(reinterpret_cast<const char *>(encrypted->data()), qsizetype(encrypted->size()));
    values.insert(key, QString::fromLatin1(bytes.toBase64()));
    co_return save(values);
}

QCoro::Task<bool> DpapiProtectedStore::remove(QString key)
{
    QJsonObject values = load();
    // A key that is not there counts as removed, and the file is not rewritten.
    if (!values.contains(key))
        co_return true;
    values.remove(key);
    co_return save(values);
}

} // namespace velmora
