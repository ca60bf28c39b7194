import QtQuick
import QtQuick.Controls
import Velmora

// The grouped node list under the "自动选择最快节点" entry. Only the rows on screen exist as items;
// pulling the list down past its top and letting go asks for a reload.
Item {
    id: root
    property NodeSelectionController controller
    readonly property real pullThreshold: 72
    readonly property real pull: Math.max(0, -list.verticalOvershoot)
    // The cards' column, centred; the list itself spans the page so the wheel works anywhere.
    readonly property real columnWidth: Math.min(width - 48, 760)
    // The row Tab reaches: the selected node's, else the first.
    readonly property Item currentRow: list.currentItem

    function showSelection() {
        const selected = root.controller ? root.controller.nodes.selectedRow() : -1;
        list.currentIndex = selected >= 0 ? selected : 0;
    }

    ListView {
        id: list
        objectName: "nodeList"
        anchors.fill: parent

        model: root.controller ? root.controller.nodes : null
        Accessible.role: Accessible.List
        Accessible.name: "节点列表"
        // The rows move the focus themselves; the list only keeps its current row in view.
        keyNavigationEnabled: false
        highlightFollowsCurrentItem: false
        onCountChanged: Qt.callLater(root.showSelection)
        Connections {
            target: list.model
            ignoreUnknownSignals: true
            function onModelReset() {
                Qt.callLater(root.showSelection);
            }
        }
        reuseItems: true
        clip: true
        spacing: Theme.space100
        topMargin: Theme.space050
        bottomMargin: Theme.space400
        boundsBehavior: Flickable.DragAndOvershootBounds
        onDragEnded: if (root.pull >= root.pullThreshold && root.controller)
            root.controller.reload()

        header: Item {
            width: root.width
            height: 76
            FastestNodeEntry {
                anchors.horizontalCenter: parent.horizontalCenter
                y: 4
                width: root.columnWidth
                measuring: root.controller ? root.controller.measuring : false
                onClicked: root.controller.chooseFastest()
            }
        }

        section.property: "groupTitle"
        section.criteria: ViewSection.FullString
        section.delegate: NodeGroupHeader {
            width: root.width
            cardWidth: root.columnWidth
        }
        delegate: NodeRow {
            width: root.width
            cardWidth: root.columnWidth
            onTapped: index => root.controller.choose(index)
        }

        ScrollBar.vertical: ScrollBar {
            objectName: "nodeScrollBar"
            policy: ScrollBar.AsNeeded
        }
    }

    // Grows and turns while the list is pulled down; full once a release would reload.
    SvgIcon {
        objectName: "pullIndicator"
        anchors.horizontalCenter: parent.horizontalCenter
        y: Math.min(root.pull, root.pullThreshold) / 2 - height / 2 + 4
        visible: root.pull > 0
        opacity: Math.min(1, root.pull / root.pullThreshold)
        rotation: root.pull * 4
        size: 22
        color: root.pull >= root.pullThreshold ? Theme.accent : Theme.grey
        path: "M20 12 A8 8 0 1 1 16 5.07 M12.1 6.1 L16 5.07 L15 1.2"
    }
}
