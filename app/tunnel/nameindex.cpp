/*
 * Maps names to list positions by linear probing over stored hashes, while the names themselves
 * stay in the caller's list. Lookup and insertion share one probe, which ends at the matching slot
 * or the first empty one. Insertion makes room first, so an empty slot is there to stop the probe.
 * The caller must append a newly recorded name before the next call, since later probes read the
 * list at that place.
 */
#include "tunnel/nameindex.h"

#include <QHashFunctions>
#include <algorithm>
#include <bit>
#include <utility>

namespace velmora {

namespace {

std::uint32_t hashOf(QStringView name)
{
    return std::uint32_t(qHash(name, QHashSeed::globalSeed()));
}

} // namespace

qsizetype NameIndex::find(QStringView name, const QStringList &names) const
{
    if (m_slots.isEmpty())
        return -1;
    const Slot &slot = m_slots[slotOf(name, hashOf(name), names)];
    return qsizetype(slot.place) - 1;
}

qsizetype NameIndex::findOrAdd(QStringView name, const QStringList &names)
{
    // With 16 slots the eighth name still fits (8 * 2 = 16); the ninth doubles the table to 32.
    if ((m_count + 1) * 2 > m_slots.size())
        grow(std::max<qsizetype>(16, m_slots.size() * 2));
    const std::uint32_t hash = hashOf(name);
    Slot &slot = m_slots[slotOf(name, hash, names)];
    if (slot.place == 0) {
        slot = {hash, std::uint32_t(names.size() + 1)};
        ++m_count;
    }
    return qsizetype(slot.place) - 1;
}

void NameIndex::reserve(qsizetype count)
{
    const qsizetype capacity = qsizetype(std::bit_ceil(std::size_t(std::max<qsizetype>(count, 8)) * 2));
    if (capacity > m_slots.size())
        grow(capacity);
}

qsizetype NameIndex::slotOf(QStringView name, std::uint32_t hash, const QStringList &names) const
{
    const qsizetype mask = m_slots.size() - 1;
    for (qsizetype at = hash & mask;; at = (at + 1) & mask) {
        const Slot &slot = m_slots[at];
        if (slot.place == 0 || (slot.hash == hash && names[slot.place - 1] == name))
            return at;
    }
}

void NameIndex::grow(qsizetype capacity)
{
    const QList<Slot> old = std::exchange(m_slots, QList<Slot>(capacity));
    Slot *table = m_slots.data();
    const qsizetype mask = capacity - 1;
    for (const Slot &slot : old) {
        if (slot.place == 0)
            continue;
        // The stored hash is enough to place an entry again, so growing reads no names.
        qsizetype at = slot.hash & mask;
        while (table[at].place != 0)
            at = (at + 1) & mask;
        table[at] = slot;
    }
}

} // namespace velmora
