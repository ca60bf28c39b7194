// The node selection page drawn offscreen through the real shell: what a person sees in each of its
// three contents, the selected row's styling, and the taps of the title bar, the empty page, the pull
// and a row. Pictures of each content go to VELMORA_SCREENSHOT_DIR when it is set.
#include "core/clock.h"
#include "core/navigator.h"
#include "nodeselectionrig.h"
#include "quickitems.h"
#include "screenshell.h"
#include "tunnel/vpnprovider.h"

#include <QQuickItem>
#include <QQuickView>
#include <QTcpServer>
#include <QTest>

using namespace velmora;
using Screen = Navigator::Screen;

class TestNodeSelectionScreen : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::NodeSelectionRig> m_rig;
    std::unique_ptr<test::ScreenShell> m_shell;
    QDateTime m_now;
    qint64 m_steadyMs = 0;

    AppRoot &root() { return m_rig->root(); }
    VPNProvider &vpn() { return *root().vpnProvider(); }
    QQuickView &view() { return *m_shell->view(); }

    // Starts the client (it lands on the sign-in page), then opens the node selection page over it.
    QQuickItem *openPage()
    {
        m_shell = std::make_unique<test::ScreenShell>(root(), Screen::LoginScreen);
        return m_shell->start() && m_shell->open(Screen::NodeSelectionScreen) ? m_shell->page() : nullptr;
    }
    static QString textOf(QQuickItem *row, const char *part)
    {
        QQuickItem *item = test::findItem(row, QString::fromLatin1(part));
        return item ? item->property("text").toString() : QString();
    }
    static bool shows(QQuickItem *in, const QString &text)
    {
        return test::findItemByText(in, text) != nullptr;
    }

private slots:
    void init()
    {
        m_rig = std::make_unique<test::NodeSelectionRig>();
        vpn().setTiming(
            {[] { return qint64(0); }, [](std::chrono::milliseconds) -> QCoro::Task<> { co_return; }});
        m_now = QDateTime(QDate(2026, 3, 1), QTime(9, 0));
        Clock::setSource([this] { return m_now; });
        m_steadyMs = 0;
        Clock::setSteadySource([this] { return m_steadyMs; });
    }

    void cleanup()
    {
        m_shell.reset();
        QTRY_VERIFY(!vpn().hasPendingCoreOperations());
        Clock::setSource({});
        Clock::setSteadySource({});
        m_rig.reset();
    }

    void titleBarClosesThePage()
    {
        QQuickItem *page = openPage();
        QVERIFY(page);
        QCOMPARE(textOf(page, "pageTitle"), QStringLiteral("选择节点"));
        QVERIFY(test::findItem(page, QStringLiteral("reloadButton"))->isVisible());
        m_shell->click(test::findItem(page, QStringLiteral("backButton")));
        QTRY_COMPARE(root().navigator()->stack(), QList<Screen>{Screen::LoginScreen});
        QTRY_VERIFY(!test::findItem(view().rootObject(), QStringLiteral("NodeSelectionScreen")));
    }

    void emptyThenLoadingThenSignOut()
    {
        // No subscription: the first reload finds nothing.
        QQuickItem *page = openPage();
        QVERIFY(page);
        QTRY_COMPARE(textOf(view().contentItem(), "messageBarText"), QStringLiteral("获取节点列表失败"));
        for (const QString &text : {QStringLiteral("选择节点"), QStringLiteral("暂无可用节点"),
                                    QStringLiteral("如果持续无法获取，请尝试退出登录重新登录"),
                                    QStringLiteral("重新加载"), QStringLiteral("退出登录")})
            QVERIFY2(shows(page, text), qPrintable(text));
        QQuickItem *spinner = test::findItem(page, QStringLiteral("nodesLoading"));
        QQuickItem *emptyTitle = test::findItem(page, QStringLiteral("emptyTitle"));
        QVERIFY(!spinner->isVisible());
        QVERIFY(!test::findItem(page, QStringLiteral("nodeList"))->isVisible());
        QCOMPARE(test::findItem(page, QStringLiteral("emptyIcon"))->property("color").value<QColor>(),
                 QColor(QStringLiteral("#9CA3AF")));
        QCOMPARE(m_shell->picture(QStringLiteral("node-selection-empty")).pixelColor(4, 300),
                 QColor(QStringLiteral("#0B1020")));

        // The empty page's button reloads once the five seconds have passed; while the load runs on an
        // empty list, the page shows only the spinner.
        m_steadyMs += 6000;
        bool spinnerShown = false;
        bool emptyHidden = false;
        QImage loading;
        QObject watching; // ends the watch with this function
        connect(&vpn(), &VPNProvider::changed, &watching, [&] {
            if (vpn().isLoadingNodes() && vpn().nodeCount() == 0) {
                spinnerShown = spinner->isVisible() && spinner->property("item").value<QObject *>();
                emptyHidden = !emptyTitle->isVisible();
                loading = m_shell->snapshot(QStringLiteral("node-selection-loading"));
            }
        });
        const int loads = m_rig->nodeLoads();
        m_shell->click(test::findItem(page, QStringLiteral("emptyReloadButton")));
        QTRY_COMPARE(m_rig->nodeLoads(), loads + 1);
        QVERIFY(!loading.isNull());
        QVERIFY(spinnerShown);
        QVERIFY(emptyHidden);
        QTRY_VERIFY(emptyTitle->isVisible());

        // "退出登录" asks first; "退出" signs out and leaves only the sign-in page.
        m_shell->click(test::findItem(page, QStringLiteral("signOutButton")));
        QTRY_VERIFY(root().dialogs()->isOpen());
        QQuickItem *scene = view().contentItem();
        QTRY_VERIFY(shows(scene, QStringLiteral("无法获取节点，是否退出登录重新登录？")));
        QVERIFY(shows(scene, QStringLiteral("取消")));
        m_shell->picture(QStringLiteral("node-selection-sign-out"));
        m_shell->click(test::findItemByText(scene, QStringLiteral("退出")));
        QTRY_COMPARE(root().navigator()->stack(), QList<Screen>{Screen::LoginScreen});
        QTRY_VERIFY(!test::findItem(view().rootObject(), QStringLiteral("NodeSelectionScreen")));
        QVERIFY(m_rig->log().contains(QStringLiteral("=== VPNProvider reset ===")));
    }

    void listShowsGroupsAndTheSelectedRow()
    {
        // The first node's server listens on loopback, the others' refuse: opening the page measures.
        QTcpServer listening;
        QVERIFY(listening.listen(QHostAddress::LocalHost));
        m_rig->serveNodes({QStringLiteral("香港 01"), QStringLiteral("美国 02"), QStringLiteral("香港 03"),
                           QStringLiteral("英国 04")},
                          {QStringLiteral("127.0.0.1:%1").arg(listening.serverPort())});
        m_rig->fetchSubscription();
        QQuickItem *page = openPage();
        QVERIFY(page);
        QQuickItem *list = test::findItem(page, QStringLiteral("nodeList"));
        QTRY_VERIFY(list->isVisible());
        QVERIFY(!test::findItem(page, QStringLiteral("nodesLoading"))->isVisible());
        QVERIFY(!test::findItem(page, QStringLiteral("emptyTitle"))->isVisible());
        for (const QString &title :
             {QStringLiteral("🇭🇰 香港"), QStringLiteral("🇺🇸 美国"), QStringLiteral("GB")})
            QVERIFY2(shows(list, title), qPrintable(title));

        QStringList names;
        QList<QQuickItem *> rows;
        for (int n = 0; n < 4; ++n) {
            rows.append(test::findItem(list, QStringLiteral("nodeRow_%1").arg(n)));
            QVERIFY(rows.last());
            names.append(textOf(rows.last(), "nodeName"));
        }
        QCOMPARE(names, (QStringList{QStringLiteral("香港 01"), QStringLiteral("香港 03"),
                                     QStringLiteral("美国 02"), QStringLiteral("英国 04")}));
        QCOMPARE(textOf(rows.at(3), "nodeFlag"), QStringLiteral("🇬🇧"));
        // The figures arrive in place: a quick loopback connect is green, a refused one "超时" in red.
        const auto colourOf = [](QQuickItem *row, const char *name) {
            return test::findItem(row, QLatin1String(name))->property("color").value<QColor>();
        };
        QTRY_COMPARE(textOf(rows.at(1), "nodeLatency"), QStringLiteral("超时"));
        QTRY_VERIFY(textOf(rows.at(0), "nodeLatency").endsWith(QStringLiteral("ms")));
        QVERIFY(textOf(rows.at(0), "nodeLatency") != QStringLiteral("-- ms"));
        QCOMPARE(colourOf(rows.at(0), "signalIcon"), QColor(QStringLiteral("#22C55E")));
        QCOMPARE(colourOf(rows.at(0), "nodeLatency"), QColor(QStringLiteral("#22C55E")));
        QCOMPARE(colourOf(rows.at(1), "nodeLatency"), QColor(QStringLiteral("#EF4444")));
        QCOMPARE(colourOf(rows.at(1), "signalIcon"), QColor(QStringLiteral("#EF4444")));
        QCOMPARE(rows.at(0), test::findItem(list, QStringLiteral("nodeRow_0"))); // the list did not reset
        QVERIFY(test::findItem(list, QStringLiteral("fastestNodeEntry"))->isVisible());
        QCOMPARE(test::findItem(page, QStringLiteral("speedTestButton"))->property("text").toString(),
                 QStringLiteral("测速"));
        // The gauge turned while measuring and stands upright again now that it is over.
        QTRY_COMPARE(test::findItem(page, QStringLiteral("speedTestIcon"))->rotation(), 0.0);
        // Each group's title stands above its first row.
        const auto titleY = [&](const QString &title) {
            return test::findItemByText(list, title)->mapToScene({}).y();
        };
        QVERIFY(titleY(QStringLiteral("🇭🇰 香港")) < rows.at(0)->mapToScene({}).y());
        QVERIFY(titleY(QStringLiteral("🇺🇸 美国")) > rows.at(1)->mapToScene({}).y());
        QVERIFY(titleY(QStringLiteral("🇺🇸 美国")) < rows.at(2)->mapToScene({}).y());

        // The first node is the selection: blue check, blue tint, thicker blue border.
        const auto pen = [](QQuickItem *row) {
            return test::findItem(row, QStringLiteral("nodeCard"))->property("border").value<QObject *>();
        };
        QVERIFY(test::findItem(rows.at(0), QStringLiteral("selectedMark"))->isVisible());
        QVERIFY(!test::findItem(rows.at(0), QStringLiteral("unselectedMark"))->isVisible());
        QVERIFY(!test::findItem(rows.at(1), QStringLiteral("selectedMark"))->isVisible());
        QVERIFY(test::findItem(rows.at(1), QStringLiteral("unselectedMark"))->isVisible());
        QCOMPARE(pen(rows.at(0))->property("color").value<QColor>(), QColor(QStringLiteral("#3B82F6")));
        QVERIFY(pen(rows.at(1))->property("color").value<QColor>() != QColor(QStringLiteral("#3B82F6")));
        QVERIFY(pen(rows.at(0))->property("width").toReal() > pen(rows.at(1))->property("width").toReal());
        const QImage image = m_shell->picture(QStringLiteral("node-selection-list"));
        const auto inside = [&](QQuickItem *row) {
            QQuickItem *card = test::findItem(row, QStringLiteral("nodeCard"));
            return image.pixelColor(card->mapToScene(QPointF(8, card->height() / 2)).toPoint());
        };
        QVERIFY2(inside(rows.at(0)).blue() > inside(rows.at(1)).blue() + 15,
                 "the selected row is tinted blue");

        // Pulled down past the top and let go: a reload (once the five seconds have passed).
        m_steadyMs += 6000;
        const int loads = m_rig->nodeLoads();
        const QPoint start = list->mapToScene(QPointF(list->width() / 2, 80)).toPoint();
        QTest::mousePress(&view(), Qt::LeftButton, {}, start);
        for (int dy = 10; dy <= 220; dy += 10)
            QTest::mouseMove(&view(), start + QPoint(0, dy), 16);
        m_shell->snapshot(QStringLiteral("node-selection-pull"));
        QTest::mouseRelease(&view(), Qt::LeftButton, {}, start + QPoint(0, 220), 16);
        QTRY_COMPARE(m_rig->nodeLoads(), loads + 1);

        // A tap on a row chooses it: the page closes and the tunnel starts on that node.
        QTRY_COMPARE(list->property("verticalOvershoot").toReal(), 0.0);
        m_shell->click(test::findItem(list, QStringLiteral("nodeRow_1")));
        QTRY_COMPARE(root().navigator()->stack(), QList<Screen>{Screen::LoginScreen});
        QCOMPARE(vpn().selectedNodeName(), QStringLiteral("香港 03"));
        QTRY_COMPARE(vpn().state(), VPNProvider::VPNConnectionState::Connected);
        QTRY_COMPARE(m_rig->core().lastServer(), test::NodeSelectionRig::serverOf(2));
    }
};

QTEST_MAIN(TestNodeSelectionScreen)
#include "tst_nodeselectionscreen.moc"
