// The node list as the node selection page draws it: groups by country code in first-occurrence order
// with their titles, and the list model's rows, sections and selection mark.
#include "screens/main/nodegroups.h"
#include "screens/main/nodelistmodel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace velmora;

namespace {

// Fills in only the name, the country code read from it and the flag for that code, so the groups
// expected below depend on countryCodeFor() as much as on groupNodes().
QList<ServerNode> nodesNamed(const QStringList &names)
{
    QList<ServerNode> nodes;
    for (const QString &name : names) {
        const QString code = ServerNode::countryCodeFor(name);
        nodes.append(ServerNode{name, code, ServerNode::flagFor(code)});
    }
    return nodes;
}

// "title: name, name | title: name", the groups as a person reads them.
QString describe(const QList<NodeGroup> &groups, const QList<ServerNode> &nodes)
{
    QStringList parts;
    for (const NodeGroup &group : groups) {
        QStringList names;
        // Members are indices into the list that was grouped, not copies of nodes, so `nodes` must
        // be that same list in the same order.
        for (int member : group.members)
            names.append(nodes.at(member).name);
        parts.append(group.title + QStringLiteral(": ") + names.join(QStringLiteral(", ")));
    }
    return parts.join(QStringLiteral(" | "));
}

QStringList rowNames(const NodeListModel &model)
{
    QStringList names;
    for (int row = 0; row < model.rowCount(); ++row)
        names.append(model.nodeAt(row)->name);
    return names;
}

// Collects every marked row instead of stopping at the first, so a stale second mark fails a
// comparison just as a missing one does.
QList<int> selectedRows(const NodeListModel &model)
{
    QList<int> rows;
    for (int row = 0; row < model.rowCount(); ++row)
        if (model.data(model.index(row), NodeListModel::SelectedRole).toBool())
            rows.append(row);
    return rows;
}

} // namespace

// Each slot builds its own nodes and model and the class holds no state, so the tests can run
// alone or in any order. Qt Test feeds a slot from the one with the same name plus "_data".
class TestNodeSelectionGroups : public QObject
{
    Q_OBJECT

private slots:
    void groupsInFirstOccurrenceOrder_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("groups");
        // The first name opens the 香港 group, the second opens 美国, and the third goes back to the
        // first: members 0 and 2, then 1.
        QTest::newRow("a code seen again joins its group")
            << QStringList{QStringLiteral("香港 01"), QStringLiteral("美国 02"), QStringLiteral("香港 03")}
            << QStringLiteral("🇭🇰 香港: 香港 01, 香港 03 | 🇺🇸 美国: 美国 02");
        // A group's place is set by its first member alone: GB leads because of index 0, though
        // its other member is at index 5. Mars (4) and Moon (6) share UN in the same way.
        QTest::newRow("named regions and codes without a name")
            << QStringList{QStringLiteral("英国 伦敦"),
                           "Tokyo JP",
                           QStringLiteral("新加坡 1"),
                           QStringLiteral("德国 2"),
                           "Mars",
                           "London GB 2",
                           "Moon"}
            << QStringLiteral("GB: 英国 伦敦, London GB 2 | 🇯🇵 日本: Tokyo JP | 🇸🇬 新加坡: 新加坡 1 | "
                              "🇩🇪 德国: 德国 2 | UN: Mars, Moon");
        QTest::newRow("one region") << QStringList{"HK 1", "HK 2"} << QStringLiteral("🇭🇰 香港: HK 1, HK 2");
        // No nodes must give no groups at all; a group without members would still print its title
        // and a colon.
        QTest::newRow("no nodes") << QStringList{} << QString();
    }
    void groupsInFirstOccurrenceOrder()
    {
        QFETCH(QStringList, names);
        QFETCH(QString, groups);
        const QList<ServerNode> nodes = nodesNamed(names);
        QCOMPARE(describe(groupNodes(nodes), nodes), groups);
    }

    void titlesOfCodes_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("title");
        QTest::newRow("HK") << "HK" << QStringLiteral("🇭🇰 香港");
        QTest::newRow("SG") << "SG" << QStringLiteral("🇸🇬 新加坡");
        QTest::newRow("JP") << "JP" << QStringLiteral("🇯🇵 日本");
        QTest::newRow("US") << "US" << QStringLiteral("🇺🇸 美国");
        QTest::newRow("UK") << "UK" << QStringLiteral("🇬🇧 英国");
        QTest::newRow("DE") << "DE" << QStringLiteral("🇩🇪 德国");
        // Only UK has a named title. Names with 英国 get the code GB, which is why the grouping case
        // above expects the bare "GB".
        QTest::newRow("GB is its own code") << "GB" << QStringLiteral("GB");
        QTest::newRow("UN") << "UN" << QStringLiteral("UN");
        // The lookup is case-sensitive, and a code it does not know comes back unchanged.
        QTest::newRow("lower case is not a region") << "hk" << QStringLiteral("hk");
    }
    void titlesOfCodes()
    {
        QFETCH(QString, code);
        QFETCH(QString, title);
        QCOMPARE(nodeGroupTitle(code), title);
    }

    void rowsFollowTheGroupsAndMarkTheSelectedName()
    {
        NodeListModel model;
        // Attached before the first show() so that it checks the model's signals during that
        // change too; QtTest mode turns a broken model rule into a test failure.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        const QList<ServerNode> nodes = nodesNamed(
            {QStringLiteral("香港 01"), QStringLiteral("美国 02"), QStringLiteral("香港 03"), "Mars"});
        // The selection is given by name. 香港 03 is index 2 in this list but lands on row 1 once
        // grouped.
        model.show(nodes, QStringLiteral("香港 03"));

        QCOMPARE(rowNames(model), (QStringList{QStringLiteral("香港 01"), QStringLiteral("香港 03"),
                                               QStringLiteral("美国 02"), "Mars"}));
        QStringList sections;
        for (int row = 0; row < model.rowCount(); ++row)
            sections.append(model.data(model.index(row), NodeListModel::GroupTitleRole).toString());
        // Every row carries its group's title, and equal titles are adjacent, so a view that
        // sections by this role starts each heading once.
        QCOMPARE(sections, (QStringList{QStringLiteral("🇭🇰 香港"), QStringLiteral("🇭🇰 香港"),
                                        QStringLiteral("🇺🇸 美国"), "UN"}));
        // Row 3 is Mars, whose code is UN: it gets the globe for a flag, and signal 3 although no
        // latency was ever measured for it.
        QCOMPARE(model.data(model.index(3), NodeListModel::FlagRole).toString(), QStringLiteral("🌐"));
        QCOMPARE(model.data(model.index(3), NodeListModel::SignalRole).toInt(), 3);
        QCOMPARE(selectedRows(model), QList<int>{1});
        // One past the end and a negative row both give an empty result, which callers must test
        // before dereferencing.
        QVERIFY(!model.nodeAt(4));
        QVERIFY(!model.nodeAt(-1));
        const QHash<int, QByteArray> roles = model.roleNames();
        // QML delegates reach roles by these strings, so a renamed role breaks them without any
        // compile error.
        QCOMPARE(roles.value(NodeListModel::GroupTitleRole), QByteArray("groupTitle"));
        QCOMPARE(roles.value(NodeListModel::SelectedRole), QByteArray("selected"));
    }

    void anUnchangedListOnlyMovesTheMark()
    {
        NodeListModel model;
        const QList<ServerNode> nodes =
            nodesNamed({QStringLiteral("香港 01"), QStringLiteral("美国 02"), QStringLiteral("香港 03")});
        model.show(nodes, QStringLiteral("香港 01"));
        // The spies start after the first show(), so its own layout is not counted.
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);

        // The holder notifies for many reasons; a list that is the same (even as a fresh copy) keeps the
        // view's items, and a new selection redraws only the two rows it concerns.
        model.show(
            nodesNamed({QStringLiteral("香港 01"), QStringLiteral("美国 02"), QStringLiteral("香港 03")}),
            QStringLiteral("香港 01"));
        QCOMPARE(resets.size(), 0);
        QCOMPARE(changes.size(), 0);
        model.show(nodes, QStringLiteral("美国 02"));
        QCOMPARE(resets.size(), 0);
        QCOMPARE(changes.size(), 2);
        // The row losing the mark is signalled first, then the one gaining it: 美国 02 is index 1 in
        // the list but row 2, behind both 香港 nodes.
        QCOMPARE(changes.at(0).at(0).toModelIndex().row(), 0);
        QCOMPARE(changes.at(1).at(0).toModelIndex().row(), 2);
        // Argument 2 of dataChanged is the list of roles; naming only the mark tells views that
        // nothing else in the row changed.
        QCOMPARE(changes.at(1).at(2).value<QList<int>>(), QList<int>{NodeListModel::SelectedRole});
        QCOMPARE(selectedRows(model), QList<int>{2});

        // Nothing selected marks no row; a changed list is laid out again.
        model.show(nodes, QString());
        QVERIFY(selectedRows(model).isEmpty());
        model.show(nodesNamed({QStringLiteral("美国 02")}), QStringLiteral("美国 02"));
        // Counted since the spies began, so this single reset also shows that clearing the
        // selection just before caused none.
        QCOMPARE(resets.size(), 1);
        QCOMPARE(rowNames(model), QStringList{QStringLiteral("美国 02")});
        QCOMPARE(selectedRows(model), QList<int>{0});
    }
};

// The grouping and the model need no window, so a core application is enough.
QTEST_GUILESS_MAIN(TestNodeSelectionGroups)
#include "tst_nodeselectiongroups.moc"
