import QtQuick
import QtQuick.Layouts
import Velmora

// The selected node as a tappable card: flag, name (or the prompt to choose one), optionally latency
// and signal bars, and a chevron. Highlighted in green while the tunnel runs (main form).
Rectangle {
    id: entry
    objectName: "nodeEntry"
    property string flag
    property string name
    property bool hasNode: false
    property bool highlighted: false
    property bool showLatency: false
    property string latencyText
    property color signalColor: Theme.grey
    property int signalLevel: 0
    signal tapped()

    implicitWidth: 440
    implicitHeight: 64
    radius: 14
    color: tap.pressed ? Theme.surfaceRaised : Theme.surface
    border.color: highlighted ? Theme.success : Theme.border
    border.width: highlighted ? 2 : 1

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 18
        anchors.rightMargin: 14
        spacing: 14
        Text {
            text: entry.flag
            font.pixelSize: 26
        }
        Column {
            Layout.fillWidth: true
            spacing: 2
            Text {
                width: parent.width
                text: entry.name
                color: entry.hasNode ? Theme.text : Theme.textSecondary
                font.pixelSize: Theme.fontBody + 1
                font.bold: entry.hasNode
                elide: Text.ElideRight
            }
            Text {
                visible: !entry.hasNode || !entry.showLatency
                text: entry.hasNode ? "当前节点" : "点击选择一个节点"
                color: Theme.textDim
                font.pixelSize: Theme.fontSmall - 1
            }
        }
        Row {
            visible: entry.showLatency && entry.hasNode
            spacing: 8
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: entry.latencyText
                color: entry.signalColor
                font.pixelSize: Theme.fontSmall
            }
            Row {
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2
                Repeater {
                    model: 3
                    Rectangle {
                        required property int index
                        anchors.bottom: parent.bottom
                        width: 4
                        height: 6 + index * 4
                        radius: 1
                        color: index < entry.signalLevel ? entry.signalColor : Theme.border
                    }
                }
            }
        }
        SvgIcon {
            path: Icons.chevron
            color: Theme.textDim
            size: 18
        }
    }
    MouseArea {
        id: tap
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: entry.tapped()
    }
}
