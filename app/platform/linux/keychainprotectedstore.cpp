#include "platform/linux/keychainprotectedstore.h"

#include "base/log.h"

#include <QCoroSignal>
#include <qt6keychain/keychain.h>

namespace velmora {

namespace {

// Runs a keychain job to its end and gives its error code. A failure is logged with the store's own
// error text (a machine without a Secret Service says so there), never with a value; a missing entry
// is no failure when `missingIsFine`.
QCoro::Task<QKeychain::Error> finish(QKeychain::Job *job, const char *operation, bool missingIsFine)
{
    job->setAutoDelete(false);
    job->setInsecureFallback(false); // never fall back to storing secrets in the clear
    job->start();
    co_await qCoro(job, &QKeychain::Job::finished);
    const QKeychain::Error error = job->error();
    if (error != QKeychain::NoError && !(missingIsFine && error == QKeychain::EntryNotFound))
        logLine(QStringLiteral("安全存储%1失败 (%2): %3")
                    .arg(QString::fromUtf8(operation), job->key(), job->errorString()));
    job->deleteLater();
    co_return error;
}

} // namespace

KeychainProtectedStore::KeychainProtectedStore(QString service)
    : m_service(std::move(service))
{}

QCoro::Task<std::optional<QString>> KeychainProtectedStore::read(QString key)
{
    auto *job = new QKeychain::ReadPasswordJob(m_service);
    job->setKey(key);
    if ((co_await finish(job, "读取", true)) != QKeychain::NoError)
        co_return std::nullopt;
    co_return job->textData(); // the job is deleted later, on the next turn of the event loop
}

QCoro::Task<bool> KeychainProtectedStore::write(QString key, QString value)
{
    auto *job = new QKeychain::WritePasswordJob(m_service);
    job->setKey(key);
    job->setTextData(value);
    co_return (co_await finish(job, "写入", false)) == QKeychain::NoError;
}

QCoro::Task<bool> KeychainProtectedStore::remove(QString key)
{
    auto *job = new QKeychain::DeletePasswordJob(m_service);
    job->setKey(key);
    const QKeychain::Error error = co_await finish(job, "删除", true);
    co_return error == QKeychain::NoError || error == QKeychain::EntryNotFound;
}

} // namespace velmora
