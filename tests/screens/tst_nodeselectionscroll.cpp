// Scrolling the node selection page through 10,000 nodes offscreen: the list keeps only the rows on
// screen as items, reaches the last node, and the time per frame is measured and printed (not
// asserted: it depends on the machine).
#include "core/navigator.h"
#include "hostwindow.h"
#include "nodeselectionrig.h"
#include "quickitems.h"

#include <QElapsedTimer>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <numeric>

using namespace velmora;

namespace {

const int kNodes = 10000;

int rowItems(QQuickItem *item)
{
    int count = item->objectName().startsWith(QLatin1String("nodeRow_")) ? 1 : 0;
    for (QQuickItem *child : item->childItems())
        count += rowItems(child);
    return count;
}

QString summary(QList<double> frames)
{
    std::sort(frames.begin(), frames.end());
    const double mean = std::accumulate(frames.cbegin(), frames.cend(), 0.0) / double(frames.size());
    return QStringLiteral("%1 frames: mean %2 ms, median %3 ms, 95th percentile %4 ms, max %5 ms")
        .arg(frames.size())
        .arg(mean, 0, 'f', 2)
        .arg(frames.at(frames.size() / 2), 0, 'f', 2)
        .arg(frames.at(frames.size() * 95 / 100), 0, 'f', 2)
        .arg(frames.last(), 0, 'f', 2);
}

} // namespace

class TestNodeSelectionScroll : public QObject
{
    Q_OBJECT

public:
    // A frame is drawn as soon as one is asked for, so the time measured is the frame's own work.
    static void initMain() { qputenv("QT_QPA_UPDATE_IDLE_TIME", "0"); }

private slots:
    void scrollsTenThousandNodes()
    {
        test::NodeSelectionRig rig;
        static const QStringList regions{QStringLiteral("香港"),
                                         QStringLiteral("日本"),
                                         QStringLiteral("美国"),
                                         QStringLiteral("新加坡"),
                                         QStringLiteral("英国"),
                                         QStringLiteral("德国"),
                                         "Mars"};
        QStringList names;
        for (int n = 0; n < kNodes; ++n)
            names.append(regions.at(n % regions.size()) +
                         QStringLiteral(" %1").arg(n, 5, 10, QLatin1Char('0')));
        rig.serveNodes(names);
        rig.fetchSubscription();

        HostWindow window;
        QVERIFY(window.start(rig.root()));
        QQuickView &view = *window.view();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QTRY_COMPARE(rig.root().navigator()->current(), Navigator::Screen::LoginScreen);
        rig.root().navigator()->push(Navigator::Screen::NodeSelectionScreen);
        QQuickItem *list = nullptr;
        QTRY_VERIFY((list = test::findItem(view.rootObject(), QStringLiteral("nodeList"))) &&
                    list->isVisible());
        QTRY_COMPARE(list->property("count").toInt(), kNodes);
        QTRY_VERIFY(
            !test::findItem(view.rootObject(), QStringLiteral("pageStack"))->property("busy").toBool());
        QVERIFY(rowItems(list) < 60);

        // A brisk steady scroll: 120 px per frame.
        QList<double> steady;
        QElapsedTimer timer;
        for (int step = 0; step < 600; ++step) {
            QSignalSpy swapped(&view, &QQuickWindow::frameSwapped);
            timer.start();
            list->setProperty("contentY", list->property("contentY").toReal() + 120);
            QVERIFY(swapped.wait(2000));
            steady.append(double(timer.nsecsElapsed()) / 1e6);
        }
        // Jumps to far places, each needing a whole screen of new rows.
        QList<double> jumps;
        for (int step = 1; step <= 40; ++step) {
            QSignalSpy swapped(&view, &QQuickWindow::frameSwapped);
            timer.start();
            QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, step * 241), Q_ARG(int, 1));
            QVERIFY(swapped.wait(2000));
            jumps.append(double(timer.nsecsElapsed()) / 1e6);
        }
        // Printed straight to the output: the rig captures the Qt log.
        std::printf("steady scroll (120 px per frame), %s\nfar jumps, %s\n", qPrintable(summary(steady)),
                    qPrintable(summary(jumps)));

        QMetaObject::invokeMethod(list, "positionViewAtEnd");
        QTRY_VERIFY(test::findItem(list, QStringLiteral("nodeRow_%1").arg(kNodes - 1)));
        QVERIFY(rowItems(list) < 60);
        if (const QByteArray folder = qgetenv("VELMORA_SCREENSHOT_DIR"); !folder.isEmpty())
            view.grabWindow().save(QString::fromLocal8Bit(folder) +
                                   QStringLiteral("/node-selection-10000-end.png"));
    }
};

QTEST_MAIN(TestNodeSelectionScroll)
#include "tst_nodeselectionscroll.moc"
