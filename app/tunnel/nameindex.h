#pragma once
// Finds a name's place in a list of distinct names: open addressing over (hash, place) pairs, so a
// probe reads a name only when its hash matches. For tables of many thousands of names, where
// QHash<QString, …> compares (and fetches from memory) a name at every probe.

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <cstdint>

namespace velmora {

class NameIndex final
{
public:
    // The place of `name` in `names`, the list this index was filled for; -1 when it is not there.
    qsizetype find(QStringView name, const QStringList &names) const;
    // The same, but a name not there is recorded at place names.size(), where the caller appends it.
    qsizetype findOrAdd(QStringView name, const QStringList &names);
    // Room for `count` names without growing.
    void reserve(qsizetype count);

private:
    struct Slot
    {
        std::uint32_t hash = 0;
        std::uint32_t place = 0; // the place + 1; 0 for an empty slot
    };
    // The slot holding `name`, or the empty one where it would go.
    qsizetype slotOf(QStringView name, std::uint32_t hash, const QStringList &names) const;
    void grow(qsizetype capacity);

    QList<Slot> m_slots; // a power of two of them, at most half in use
    qsizetype m_count = 0;
};

} // namespace velmora
