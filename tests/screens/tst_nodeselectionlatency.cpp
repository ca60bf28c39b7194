// Latency results reaching the node list, on a real root with real connects on loopback: each row
// takes its own node's figure when the groups interleave, a batch changes neighbouring rows in one
// signal and never resets the list, and results that come after a reload reordered the list still
// find their nodes.
#include "nodeselectionrig.h"
#include "screens/main/nodeselectioncontroller.h"
#include "silentport.h"
#include "tunnel/latencytester.h"
#include "tunnel/vpnprovider.h"

#include <QCoroTask>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

using namespace velmora;

namespace {

// A loopback port where nothing listens.
QString closedServer()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    return QStringLiteral("127.0.0.1:%1").arg(server.serverPort());
}

// The rows each dataChanged of `spy` covered, as [first, last] pairs.
QList<QPair<int, int>> changedRanges(const QSignalSpy &spy)
{
    QList<QPair<int, int>> ranges;
    for (const QList<QVariant> &arguments : spy)
        ranges.append({arguments.at(0).toModelIndex().row(), arguments.at(1).toModelIndex().row()});
    return ranges;
}

} // namespace

class TestNodeSelectionLatency : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::NodeSelectionRig> m_rig;
    QTcpServer m_listening;

    VPNProvider &vpn() { return *m_rig->root().vpnProvider(); }
    QString listeningServer() const { return QStringLiteral("127.0.0.1:%1").arg(m_listening.serverPort()); }

    std::unique_ptr<NodeSelectionController> openPage()
    {
        auto controller = std::make_unique<NodeSelectionController>();
        controller->setRoot(&m_rig->root());
        return controller;
    }
    static QString latencyTextOf(NodeSelectionController &controller, const QString &name)
    {
        NodeListModel &rows = *controller.nodes();
        for (int row = 0; row < rows.rowCount(); ++row) {
            if (rows.nodeAt(row)->name == name)
                return rows.data(rows.index(row), NodeListModel::LatencyTextRole).toString();
        }
        return {};
    }
    static int latencyOf(const QList<ServerNode> &nodes, const QString &name)
    {
        for (const ServerNode &node : nodes) {
            if (node.name == name)
                return node.latency;
        }
        return 0;
    }

private slots:
    void init()
    {
        QVERIFY(m_listening.listen(QHostAddress::LocalHost));
        m_rig = std::make_unique<test::NodeSelectionRig>();
    }

    void cleanup()
    {
        m_rig.reset();
        m_listening.close();
    }

    // Hong Kong and Tokyo alternate in the subscription, so each group's rows are every other node.
    // The run's results come in one batch: the rows, all changed, change in one signal, every row
    // with the figure of its own node.
    void interleavedGroupsTakeTheirOwnFigures()
    {
        const int pairs = 20;
        const QString closed = closedServer();
        QStringList names;
        QStringList servers;
        for (int n = 0; n < pairs; ++n) {
            names << QStringLiteral("香港 %1").arg(2 * n, 2, 10, QLatin1Char('0'))
                  << QStringLiteral("日本 %1").arg(2 * n + 1, 2, 10, QLatin1Char('0'));
            servers << listeningServer() << closed;
        }
        m_rig->serveNodes(names, servers);
        m_rig->fetchSubscription();
        QVERIFY(QCoro::waitFor(vpn().loadNodes()));
        // One batch for the whole run: it is handed over as the run ends.
        vpn().latencyTester().setLimits({std::chrono::milliseconds(3000), 16, std::chrono::minutes(10)});
        std::unique_ptr<NodeSelectionController> controller = openPage();
        QSignalSpy resets(controller->nodes(), &QAbstractItemModel::modelReset);
        QSignalSpy changes(controller->nodes(), &QAbstractItemModel::dataChanged);

        controller->measure();
        QTRY_VERIFY(!vpn().isMeasuring());
        QCOMPARE(resets.size(), 0);
        QCOMPARE(changedRanges(changes), (QList<QPair<int, int>>{{0, 2 * pairs - 1}}));
        const QList<int> roles = changes.at(0).at(2).value<QList<int>>();
        QVERIFY(roles.contains(NodeListModel::LatencyTextRole) && roles.contains(NodeListModel::SignalRole));
        NodeListModel &rows = *controller->nodes();
        for (int row = 0; row < rows.rowCount(); ++row) {
            const ServerNode shown = *rows.nodeAt(row);
            const bool hongKong = shown.name.startsWith(QStringLiteral("香港"));
            QCOMPARE(row < pairs, hongKong);
            const QString text = rows.data(rows.index(row), NodeListModel::LatencyTextRole).toString();
            if (hongKong) {
                QVERIFY2(shown.latency >= 1 && text == QString::number(shown.latency) + QStringLiteral("ms"),
                         qPrintable(shown.name + QLatin1Char(' ') + text));
            } else {
                QCOMPARE(text, QStringLiteral("超时"));
                QCOMPARE(shown.signal, 1);
            }
            QCOMPARE(shown.latency, latencyOf(vpn().nodes(), shown.name));
        }
    }

    // The list is reloaded in another order while a node still waits: its result, coming after, goes
    // to that node by name, not to the node now standing where it stood.
    void aResultAfterAReorderingReloadFindsItsNode()
    {
        const QString silentName = QStringLiteral("日本 慢");
        const QString fast = QStringLiteral("香港 快");
        const QString closed = QStringLiteral("美国 关");
        test::SilentPort silent;
        QVERIFY(silent.port() != 0);
        const QString silentServer = QStringLiteral("127.0.0.1:%1").arg(silent.port());
        const QString closedAt = closedServer();
        m_rig->serveNodes({silentName, fast, closed}, {silentServer, listeningServer(), closedAt});
        m_rig->fetchSubscription();
        QVERIFY(QCoro::waitFor(vpn().loadNodes()));
        vpn().latencyTester().setLimits({std::chrono::milliseconds(1500), 16, std::chrono::milliseconds(20)});
        std::unique_ptr<NodeSelectionController> controller = openPage();

        controller->measure();
        QTRY_VERIFY(latencyOf(vpn().nodes(), fast) >= 1 &&
                    latencyOf(vpn().nodes(), closed) == ServerNode::kTimedOut);
        QVERIFY(vpn().isMeasuring());
        m_rig->serveNodes({fast, closed, silentName}, {listeningServer(), closedAt, silentServer});
        m_rig->fetchSubscription();
        QVERIFY(QCoro::waitFor(vpn().loadNodes()));
        QVERIFY(vpn().isMeasuring());
        QCOMPARE(vpn().nodes().first().name, fast);
        const int figure = latencyOf(vpn().nodes(), fast);

        QTRY_VERIFY_WITH_TIMEOUT(!vpn().isMeasuring(), 10000);
        QCOMPARE(latencyOf(vpn().nodes(), silentName), ServerNode::kTimedOut);
        QCOMPARE(latencyOf(vpn().nodes(), fast), figure);
        QCOMPARE(latencyTextOf(*controller, silentName), QStringLiteral("超时"));
        QCOMPARE(latencyTextOf(*controller, fast), QString::number(figure) + QStringLiteral("ms"));
    }
};

QTEST_GUILESS_MAIN(TestNodeSelectionLatency)
#include "tst_nodeselectionlatency.moc"
