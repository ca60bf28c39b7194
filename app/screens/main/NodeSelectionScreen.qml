import QtQuick
import QtQuick.Controls
import Velmora

// The node selection page: the title bar with back and refresh, then one of three contents as the
// controller decides: a spinner while the first nodes load, the grouped list, or the empty page.
Rectangle {
    id: page
    objectName: "NodeSelectionScreen"
    property string screenName: "NodeSelectionScreen"
    color: Theme.background

    NodeSelectionController {
        id: nodeSelection
    }
    Component.onCompleted: nodeSelection.reload()
    // The current node's row when the list is there, else the empty page's "重新加载".
    PageFocus {
        page: page
        initial: () => nodeList.visible && nodeList.currentRow ? nodeList.currentRow
                     : empty.visible ? empty.firstAction : null
    }

    PageHeader {
        id: header
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        title: "选择节点"

        TapButton {
            id: reloadButton
            objectName: "reloadButton"
            width: 40
            height: 40
            Accessible.name: "刷新节点列表"
            onClicked: nodeSelection.reload()
            background: Rectangle {
                radius: 12
                color: reloadButton.down ? Theme.surfaceRaised : reloadButton.hovered ? Theme.surface : "transparent"
                border.color: reloadButton.hovered ? Theme.border : "transparent"
            }
            contentItem: Item {
                SvgIcon {
                    anchors.centerIn: parent
                    size: 20
                    strokeWidth: 2.2
                    color: Theme.text
                    path: "M20 12 A8 8 0 1 1 16 5.07 M12.1 6.1 L16 5.07 L15 1.2"
                }
            }
        }
    }

    Item {
        anchors.top: header.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom

        // Created when needed, already running, so it shows at once without fading in.
        Loader {
            objectName: "nodesLoading"
            anchors.centerIn: parent
            active: nodeSelection.content === NodeSelectionController.Loading
            visible: active
            sourceComponent: BusyIndicator {
                running: true
                palette.dark: Theme.accent
                implicitWidth: 56
                implicitHeight: 56
            }
        }

        NodeList {
            id: nodeList
            anchors.fill: parent
            visible: nodeSelection.content === NodeSelectionController.List
            controller: nodeSelection
        }

        NodesEmptyState {
            id: empty
            objectName: "nodesEmpty"
            anchors.centerIn: parent
            anchors.verticalCenterOffset: -24
            visible: nodeSelection.content === NodeSelectionController.Empty
            onReloadClicked: nodeSelection.reload()
            onSignOutClicked: nodeSelection.signOut()
        }
    }
}
