#include "tunnel/linktable.h"

namespace velmora {

void LinkTable::insert(const QString &name, const QString &link)
{
    auto found = m_links.find(name);
    if (found != m_links.end()) {
        *found = link;
        return;
    }
    m_names.append(name);
    m_links.insert(name, link);
}

std::optional<QString> LinkTable::link(const QString &name) const
{
    const auto found = m_links.constFind(name);
    if (found == m_links.constEnd())
        return std::nullopt;
    return *found;
}

} // namespace velmora
