#include "platform/linux/keychainprotectedstore.h"

#include <QCoroSignal>
#include <qt6keychain/keychain.h>

namespace velmora {

namespace {

// Runs a keychain job to its end and gives its error code.
QCoro::Task<QKeychain::Error> finish(QKeychain::Job *job)
{
    job->setAutoDelete(false);
    job->setInsecureFallback(false); // never fall back to storing secrets in the clear
    job->start();
    co_await qCoro(job, &QKeychain::Job::finished);
    const QKeychain::Error error = job->error();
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
    if ((co_await finish(job)) != QKeychain::NoError)
        co_return std::nullopt;
    co_return job->textData(); // the job is deleted later, on the next turn of the event loop
}

QCoro::Task<bool> KeychainProtectedStore::write(QString key, QString value)
{
    auto *job = new QKeychain::WritePasswordJob(m_service);
    job->setKey(key);
    job->setTextData(value);
    co_return (co_await finish(job)) == QKeychain::NoError;
}

QCoro::Task<bool> KeychainProtectedStore::remove(QString key)
{
    auto *job = new QKeychain::DeletePasswordJob(m_service);
    job->setKey(key);
    const QKeychain::Error error = co_await finish(job);
    co_return error == QKeychain::NoError || error == QKeychain::EntryNotFound;
}

} // namespace velmora
