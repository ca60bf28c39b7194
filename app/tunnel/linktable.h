#pragma once
// The links of the last decoded subscription: node name -> vless:// link, in the order in which each
// name first appeared. The links are kept as UTF-8 slices of one text (the decoded subscription itself
// when the table was read from one), not as a string each.

#include "tunnel/nameindex.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace velmora {

class LinkTable final
{
public:
    LinkTable() = default;
    // An empty table over `utf8`, whose slices insertSlice takes as links.
    explicit LinkTable(QByteArray utf8);

    // A name already present keeps its position and gets the new link.
    void insert(const QString &name, const QString &link);
    // The same with the link given as `size` bytes of the table's text from `offset`.
    void insertSlice(const QString &name, qsizetype offset, qsizetype size);
    // Room for `count` names without growing.
    void reserve(qsizetype count);
    // Lets go of the text no link uses once that is most of it (skipped lines, replaced links).
    void squeeze();

    bool contains(const QString &name) const { return m_index.find(name, m_names) >= 0; }
    std::optional<QString> link(const QString &name) const;
    // Names in table order.
    const QStringList &names() const { return m_names; }
    qsizetype size() const { return m_names.size(); }
    bool isEmpty() const { return m_names.isEmpty(); }

    // The same names in the same order with the same links.
    bool operator==(const LinkTable &other) const;

private:
    struct Slice
    {
        qsizetype offset = 0;
        qsizetype size = 0;
    };
    QByteArrayView bytesOf(const Slice &slice) const
    {
        return QByteArrayView(m_text).sliced(slice.offset, slice.size);
    }

    QByteArray m_text;
    QStringList m_names;
    QList<Slice> m_slices; // the link of each name, in table order
    NameIndex m_index;
};

} // namespace velmora
