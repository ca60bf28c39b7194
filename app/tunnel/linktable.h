#pragma once
// The links of the last decoded subscription: node name -> vless:// link, in the order in which each
// name first appeared. A table read from a document's bytes keeps its links as slices of that one
// UTF-8 buffer rather than as a string each.

#include "tunnel/nameindex.h"

#include <QByteArray>
#include <QByteArrayView>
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
    // The same with the link given as `size` bytes of the table's UTF-8 from `offset`.
    void insertSlice(const QString &name, qsizetype offset, qsizetype size);
    // Room for `count` names without growing.
    void reserve(qsizetype count);
    // Lets go of the UTF-8 no link uses once that is most of it (skipped lines, replaced links).
    void squeeze();

    bool contains(const QString &name) const { return indexOf(name) >= 0; }
    // The place of `name` in names(); -1 when it is not there.
    qsizetype indexOf(const QString &name) const { return m_index.find(name, m_names); }
    std::optional<QString> link(const QString &name) const;
    // Names in table order.
    const QStringList &names() const { return m_names; }
    qsizetype size() const { return m_names.size(); }
    bool isEmpty() const { return m_names.isEmpty(); }

    // The same names in the same order with the same links.
    bool operator==(const LinkTable &other) const;

private:
    // Where a name's link is: `size` bytes of m_utf8 from `offset`, or (size < 0) m_texts[offset].
    struct Place
    {
        qsizetype offset = 0;
        qsizetype size = 0;
    };
    void place(const QString &name, Place where);
    QByteArrayView bytesAt(Place where) const
    {
        return QByteArrayView(m_utf8).sliced(where.offset, where.size);
    }
    QString linkAt(Place where) const;

    QByteArray m_utf8;
    QStringList m_texts; // links given as text (insert)
    QStringList m_names;
    QList<Place> m_places; // the link of each name, in table order
    NameIndex m_index;
};

} // namespace velmora
