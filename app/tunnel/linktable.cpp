/*
 * Keeps names and the places of their links in two parallel lists, with an index from name to
 * position. A place refers either to a slice of the UTF-8 buffer or to a stored string, and linkAt
 * turns both into text.
 */
#include "tunnel/linktable.h"

#include "tunnel/utf8text.h"

namespace velmora {

LinkTable::LinkTable(QByteArray utf8)
    : m_utf8(std::move(utf8))
{}

void LinkTable::insert(const QString &name, const QString &link)
{
    // Kept as given: text decoded from other charsets may hold lone surrogates, which UTF-8 cannot.
    m_texts.append(link);
    // The size of -1 marks the offset as a position in m_texts.
    place(name, {m_texts.size() - 1, -1});
}

void LinkTable::insertSlice(const QString &name, qsizetype offset, qsizetype size)
{
    place(name, {offset, size});
}

void LinkTable::place(const QString &name, Place where)
{
    const qsizetype at = m_index.findOrAdd(name, m_names);
    if (at < m_names.size()) {
        // Only the place changes; the bytes of a replaced slice stay in the buffer until squeeze.
        m_places[at] = where;
        return;
    }
    m_names.append(name);
    m_places.append(where);
}

void LinkTable::reserve(qsizetype count)
{
    m_names.reserve(count);
    m_places.reserve(count);
    m_index.reserve(count);
}

// Offsets into the original document no longer fit once this has copied, so slices must be
// inserted before it.
void LinkTable::squeeze()
{
    qsizetype used = 0;
    for (const Place &where : std::as_const(m_places))
        used += std::max<qsizetype>(where.size, 0);
    // Of 1000 bytes, 500 in use keep the buffer as it is, while 499 lead to a copy.
    if (used * 2 >= m_utf8.size())
        return;
    QByteArray utf8;
    utf8.reserve(used);
    for (Place &where : m_places) {
        if (where.size < 0)
            continue;
        // Read before the offset is overwritten; the old buffer stays whole until the loop ends.
        const QByteArrayView bytes = bytesAt(where);
        where.offset = utf8.size();
        utf8.append(bytes);
    }
    m_utf8 = std::move(utf8);
}

QString LinkTable::linkAt(Place where) const
{
    return where.size < 0 ? m_texts[where.offset] : textOfUtf8(bytesAt(where));
}

std::optional<QString> LinkTable::link(const QString &name) const
{
    const qsizetype at = m_index.find(name, m_names);
    if (at < 0)
        return std::nullopt;
    return linkAt(m_places[at]);
}

bool LinkTable::operator==(const LinkTable &other) const
{
    if (m_names != other.m_names)
        return false;
    for (qsizetype i = 0; i < m_places.size(); ++i) {
        const Place mine = m_places[i];
        const Place theirs = other.m_places[i];
        // Two slices are compared as bytes, without making strings of them; other pairs are
        // compared as text.
        const bool same = mine.size >= 0 && theirs.size >= 0 ? bytesAt(mine) == other.bytesAt(theirs)
                                                             : linkAt(mine) == other.linkAt(theirs);
        if (!same)
            return false;
    }
    return true;
}

} // namespace velmora
