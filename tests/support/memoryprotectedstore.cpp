/*
 * Implements the protected store on a shared in-memory map; the coroutines finish without waiting
 * for anything.
 */
#include "memoryprotectedstore.h"

namespace velmora::test {

MemoryProtectedStore::MemoryProtectedStore(std::shared_ptr<Contents> contents)
    : m_contents(std::move(contents))
{}

QCoro::Task<std::optional<QString>> MemoryProtectedStore::read(QString key)
{
    // Keeps a missing key apart from a stored empty value.
    if (!m_contents->contains(key))
        co_return std::nullopt;
    co_return m_contents->value(key);
}

QCoro::Task<bool> MemoryProtectedStore::write(QString key, QString value)
{
    m_contents->insert(key, value);
    co_return true;
}

QCoro::Task<bool> MemoryProtectedStore::remove(QString key)
{
    // Removing an absent key also reports success.
    m_contents->remove(key);
    co_return true;
}

} // namespace velmora::test
