#include "tunnel/linktable.h"

#include "tunnel/utf8text.h"

namespace velmora {

LinkTable::LinkTable(QByteArray utf8)
    : m_text(std::move(utf8))
{}

void LinkTable::insert(const QString &name, const QString &link)
{
    const QByteArray bytes = link.toUtf8();
    const qsizetype offset = m_text.size();
    m_text.append(bytes);
    insertSlice(name, offset, bytes.size());
}

void LinkTable::insertSlice(const QString &name, qsizetype offset, qsizetype size)
{
    const qsizetype place = m_index.findOrAdd(name, m_names);
    if (place < m_names.size()) {
        m_slices[place] = {offset, size};
        return;
    }
    m_names.append(name);
    m_slices.append({offset, size});
}

void LinkTable::reserve(qsizetype count)
{
    m_names.reserve(count);
    m_slices.reserve(count);
    m_index.reserve(count);
}

void LinkTable::squeeze()
{
    qsizetype used = 0;
    for (const Slice &slice : std::as_const(m_slices))
        used += slice.size;
    if (used * 2 >= m_text.size())
        return;
    QByteArray text;
    text.reserve(used);
    for (Slice &slice : m_slices) {
        const QByteArrayView bytes = bytesOf(slice);
        slice.offset = text.size();
        text.append(bytes);
    }
    m_text = std::move(text);
}

std::optional<QString> LinkTable::link(const QString &name) const
{
    const qsizetype place = m_index.find(name, m_names);
    if (place < 0)
        return std::nullopt;
    return textOfUtf8(bytesOf(m_slices[place]));
}

bool LinkTable::operator==(const LinkTable &other) const
{
    if (m_names != other.m_names)
        return false;
    for (qsizetype i = 0; i < m_slices.size(); ++i) {
        if (bytesOf(m_slices[i]) != other.bytesOf(other.m_slices[i]))
            return false;
    }
    return true;
}

} // namespace velmora
