import QtQuick
import QtQuick.Layouts
import Velmora

// The selected node as a tappable card: flag, name (or the prompt to choose one), optionally latency
// and signal bars, and a chevron. Highlighted in green while the tunnel runs (main form). A screen
// reader hears the node's name and its signal.
TapButton {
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
    property string signalText
    signal tapped

    implicitWidth: 440
    implicitHeight: 64
    leftPadding: Theme.space225
    rightPadding: Theme.space175
    ringRadius: Theme.radius175
    onClicked: tapped()
    Accessible.name: hasNode ? "当前节点 " + name + (showLatency ? "，延迟 " + latencyText : "") : name
    Accessible.description: hasNode ? signalText : "点击选择一个节点"
    background: Rectangle {
        radius: Theme.radius175
        color: entry.down ? Theme.surfaceRaised : Theme.surface
        border.color: entry.highlighted ? Theme.success : Theme.border
        border.width: entry.highlighted ? Theme.strokeHeavy : Theme.strokeHairline
    }

    contentItem: RowLayout {
        spacing: Theme.space175
        Text {
            textFormat: Text.PlainText
            text: entry.flag
            font.pixelSize: Theme.fontFigure
            Accessible.ignored: true
        }
        Column {
            Layout.fillWidth: true
            spacing: Theme.space025
            Text {
                width: parent.width
                textFormat: Text.PlainText
                text: entry.name
                color: entry.hasNode ? Theme.text : Theme.textSecondary
                font.pixelSize: Theme.fontBodyLarge
                font.weight: entry.hasNode ? Theme.weightBold : Theme.weightRegular
                elide: Text.ElideRight
            }
            Text {
                visible: !entry.hasNode || !entry.showLatency
                textFormat: Text.PlainText
                text: entry.hasNode ? "当前节点" : "点击选择一个节点"
                color: Theme.textDim
                font.pixelSize: Theme.fontCaption
            }
        }
        Row {
            visible: entry.showLatency && entry.hasNode
            spacing: Theme.space100
            Text {
                anchors.verticalCenter: parent.verticalCenter
                textFormat: Text.PlainText
                text: entry.latencyText
                color: entry.signalColor
                font.pixelSize: Theme.fontSmall
            }
            Row {
                anchors.verticalCenter: parent.verticalCenter
                spacing: Theme.space025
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
        LineGlyph {
            path: Icons.chevron
            color: Theme.textDim
            size: 18
        }
    }
}
