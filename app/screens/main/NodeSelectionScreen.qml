import QtQuick
import QtQuick.Controls
import Velmora

// The node selection page: the title bar with back, "测速" and refresh, then one of three contents as
// the controller decides: a spinner while the first nodes load, the grouped list, or the empty page.
Rectangle {
    id: page
    objectName: "NodeSelectionScreen"
    property string screenName: "NodeSelectionScreen"
    color: Theme.background

    NodeSelectionController {
        id: nodeSelection
    }
    Component.onCompleted: nodeSelection.open()
    // The current node's row when the list is there, else the empty page's "重新加载".
    PageFocus {
        page: page
        initial: () => nodeList.visible && nodeList.currentRow ? nodeList.currentRow : empty.visible ? empty.firstAction : null
    }

    PageHeader {
        id: header
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        title: "选择节点"

        TapButton {
            id: speedTestButton
            objectName: "speedTestButton"
            height: 40
            width: speedTestRow.implicitWidth + 28
            text: nodeSelection.measuring ? "测速中" : "测速"
            // Kept enabled while it runs, so keyboard focus stays on it; a tap then does nothing.
            enabled: nodeSelection.content === NodeSelectionController.List
            ringRadius: Theme.radius150
            Accessible.name: nodeSelection.measuring ? "正在测速" : "测速"
            Accessible.description: "测量每个节点的延迟"
            onClicked: nodeSelection.measure()
            background: Rectangle {
                radius: Theme.radius150
                color: speedTestButton.down ? Theme.surfaceRaised : speedTestButton.hovered ? Theme.surface : "transparent"
                border.color: Theme.border
            }
            contentItem: Item {
                Row {
                    id: speedTestRow
                    anchors.centerIn: parent
                    spacing: Theme.space075
                    SvgIcon {
                        id: speedTestIcon
                        objectName: "speedTestIcon"
                        anchors.verticalCenter: parent.verticalCenter
                        size: 18
                        strokeWidth: Theme.iconStroke
                        color: nodeSelection.measuring ? Theme.grey : Theme.accent
                        path: "M4 17 A9 9 0 1 1 20 17 M12 13 L16 8.5"
                        RotationAnimation on rotation  {
                            running: nodeSelection.measuring
                            loops: Animation.Infinite
                            from: 0
                            to: 360
                            duration: 1200
                            onStopped: speedTestIcon.rotation = 0
                        }
                    }
                    Text {
                        textFormat: Text.PlainText
                        anchors.verticalCenter: parent.verticalCenter
                        text: speedTestButton.text
                        color: speedTestButton.enabled ? Theme.text : Theme.textSecondary
                        font.pixelSize: Theme.fontBody
                    }
                }
            }
        }

        TapButton {
            id: reloadButton
            objectName: "reloadButton"
            width: 40
            height: 40
            Accessible.name: "刷新节点列表"
            onClicked: nodeSelection.reload()
            background: Rectangle {
                radius: Theme.radius150
                color: reloadButton.down ? Theme.surfaceRaised : reloadButton.hovered ? Theme.surface : "transparent"
                border.color: reloadButton.hovered ? Theme.border : "transparent"
            }
            contentItem: Item {
                SvgIcon {
                    anchors.centerIn: parent
                    size: 20
                    strokeWidth: Theme.iconStrokeBold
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
