// The node list and selection of the tunnel holder.
#include "base/log.h"
#include "core/preferences.h"
#include "tunnel/corehost.h"
#include "tunnel/vpnprovider.h"

#include <algorithm>

namespace velmora {

namespace {

// The result points into the given list, or is null when no name matches. It holds only until that
// list changes, so a caller that keeps the node must copy it.
const ServerNode *findByName(const QList<ServerNode> &nodes, const QString &name)
{
    const auto found = std::find_if(nodes.cbegin(), nodes.cend(),
                                    [&name](const ServerNode &node) { return node.name == name; });
    return found == nodes.cend() ? nullptr : &*found;
}
} // namespace

// False can mean a load already in progress, an empty link table or an exception. With an empty
// table, m_nodes and the selection stay as they were.
QCoro::Task<bool> VPNProvider::loadNodes()
{
    if (m_loadingNodes)
        co_return false;
    m_loadingNodes = true;
    notify();
    logLine(QStringLiteral("=== 获取节点列表（调用原生方法）==="));
    try {
        // The link table itself rather than its node list: the same names and codes, without a map per
        // node.
        const LinkTable &links = m_context.core.links();
        if (links.isEmpty()) {
            logLine(QStringLiteral("获取节点列表为空"));
            m_loadingNodes = false;
            notify();
            co_return false;
        }
        m_nodes = ServerNode::listFromLinks(links, m_nodes);
        logLine(QStringLiteral("成功加载 ") + QString::number(m_nodes.size()) + QStringLiteral(" 个节点"));

        // Without a selection, the saved name wins if the list still has it, otherwise the first
        // node is taken. With nodes A, B and C, a saved "B" selects B, while a saved "X" or none
        // selects A.
        if (!m_selectedNode) {
            const QString saved = m_context.preferences.value(Pref::selectedNodeName);
            logLine(QStringLiteral("上次保存的节点: ") + saved);
            const ServerNode *restored = saved.isEmpty() ? nullptr : findByName(m_nodes, saved);
            if (restored) {
                // The selection is a copy, not a reference into m_nodes, which is why
                // applyLatencies() updates it separately.
                m_selectedNode = *restored;
                logLine(QStringLiteral("已恢复选中节点: ") + saved);
            } else {
                if (!saved.isEmpty())
                    logLine(QStringLiteral("保存的节点已不存在，使用第一个节点"));
                m_selectedNode = m_nodes.first();
            }
        } else if (!findByName(m_nodes, m_selectedNode->name)) {
            logLine(QStringLiteral("当前选中节点 ") + m_selectedNode->name +
                    QStringLiteral(" 已不在最新节点列表中"));
            // A selected node that vanished is not replaced in this load; m_needsReselect records
            // the loss until clearNeedsReselect(). The next load finds no selection and goes
            // through the restore branch above.
            m_selectedNode.reset();
            m_needsReselect = true;
        }
        // Each way out after the flag was set has to clear it, or the guard at the top would
        // refuse later loads.
        m_loadingNodes = false;
        notify();
        co_return true;
    } catch (const std::exception &error) {
        logLine(QStringLiteral("获取节点列表异常: ") + QString::fromUtf8(error.what()));
        m_loadingNodes = false;
        notify();
        co_return false;
    }
}

// Changes the selection in memory only: the saved name is not written here and a running tunnel is
// not switched.
void VPNProvider::selectServer(const ServerNode &node)
{
    logLine(QStringLiteral("=== selectServer 被调用 ==="));
    logLine(QStringLiteral("当前选中: ") + (m_selectedNode ? m_selectedNode->name : QStringLiteral("null")));
    logLine(QStringLiteral("新选择: ") + node.name);
    m_selectedNode = node;
    notify();
}

QCoro::Task<> VPNProvider::clearSelectedNode()
{
    logLine(QStringLiteral("=== clearSelectedNode: 清空已选节点 ==="));
    m_selectedNode.reset();
    // The saved name must go as well, or the next loadNodes() would find no selection and restore
    // the same node.
    m_context.preferences.remove(Pref::selectedNodeName);
    notify();
    co_return;
}

void VPNProvider::clearNeedsReselect()
{
    if (!m_needsReselect)
        return;
    m_needsReselect = false;
    notify();
}

} // namespace velmora
