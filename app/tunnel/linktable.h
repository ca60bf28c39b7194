#pragma once
// The links of the last decoded subscription: node name -> vless:// link, in the order in which each
// name first appeared.

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

namespace velmora {

class LinkTable final
{
public:
    // A name already present keeps its position and gets the new link.
    void insert(const QString &name, const QString &link);

    bool contains(const QString &name) const { return m_links.contains(name); }
    std::optional<QString> link(const QString &name) const;
    // Names in table order.
    const QStringList &names() const { return m_names; }
    qsizetype size() const { return m_names.size(); }
    bool isEmpty() const { return m_names.isEmpty(); }

    bool operator==(const LinkTable &) const = default;

private:
    QStringList m_names;
    QHash<QString, QString> m_links;
};

} // namespace velmora
