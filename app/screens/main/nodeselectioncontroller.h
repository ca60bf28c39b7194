#pragma once
// The node selection page's logic: follows the tunnel holder's node list, decides which of the three
// contents the page shows, reloads the list at most once per five seconds, measures the nodes' latency
// (on opening at most once a minute, and on request), applies a chosen node (the tunnel restarts on it
// when running and starts on it when not) or the fastest one, and signs out from the empty list.

#include "screens/main/nodelistmodel.h"
#include "screens/screencontroller.h"
#include "tunnel/servernode.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <chrono>
#include <functional>
#include <optional>

namespace velmora {

class AppRoot;

class NodeSelectionController : public velmora::ScreenController
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Content content READ content NOTIFY contentChanged)
    Q_PROPERTY(velmora::NodeListModel *nodes READ nodes CONSTANT)
    Q_PROPERTY(bool measuring READ measuring NOTIFY measuringChanged)
public:
    enum class Content
    {
        Loading, // a load runs and there is no node yet: a centred spinner
        List,    // the grouped list
        Empty,   // no node and no load: the hint with reload and sign-out
    };
    Q_ENUM(Content)

    // The pause between showing "connecting" and re-reading the tunnel state after a node change.
    using Sleep = std::function<QCoro::Task<>(std::chrono::milliseconds)>;
    static constexpr std::chrono::milliseconds kRestartSettle{2000};
    static constexpr qint64 kReloadIntervalMs = 5000;

    explicit NodeSelectionController(QObject *parent = nullptr);

    void setSleep(Sleep sleep) { m_sleep = std::move(sleep); }

    Content content() const { return m_content; }
    NodeListModel *nodes() { return &m_nodes; }
    bool measuring() const { return m_measuring; }

    // The page's first frame: the reload, then the latency test when the last one is a minute old.
    Q_INVOKABLE void open() { runOpen(); }
    // The header's "测速": measures every node now (joins a run already going).
    Q_INVOKABLE void measure();
    // The list's "自动选择最快节点": the node with the lowest latency, measured first when none is.
    Q_INVOKABLE void chooseFastest() { runChooseFastest(); }

    // The refresh button, the pull on the list, the empty page's button and the page's first frame.
    Q_INVOKABLE void reload() { runReload(); }
    // A tap on a row of the list.
    Q_INVOKABLE void choose(int row);
    // The empty page's "退出登录".
    Q_INVOKABLE void signOut() { runSignOut(); }

    // The same three, awaitable. The task of a choice outlives the page, which it closes.
    QCoro::Task<> runOpen();
    QCoro::Task<> runReload();
    QCoro::Task<> chooseNode(const ServerNode &node);
    QCoro::Task<> runChooseFastest();
    QCoro::Task<> runSignOut();

signals:
    void contentChanged();
    void measuringChanged();

private:
    void rootSet() override;
    void redraw();

    Sleep m_sleep;
    NodeListModel m_nodes;
    Content m_content = Content::Empty;
    bool m_measuring = false;
    std::optional<qint64> m_lastReloadMs; // steady start of the last reload carried out
};

} // namespace velmora
