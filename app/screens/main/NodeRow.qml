import QtQuick
import Velmora

// One node of the list, as a card centred in the row: its flag, its name with the signal line under
// it, its latency ("超时" in red for a failed test), and at the right a blue check mark when it is the
// selected node or an empty circle when not. The selected card is tinted blue with a thicker blue
// border. The row is a list item: only the list's current row is reached with Tab, Up and Down move
// between rows (RowButton), Space and Enter choose. A screen reader hears the name, the signal, the
// latency and whether it is the selected node.
RowButton {
    id: row
    required property string name
    required property string flag
    required property int signalLevel
    required property int latency
    required property string latencyText
    required property string signalText
    required property bool selected
    property real cardWidth: width
    signal tapped(int index)

    objectName: "nodeRow_" + index
    height: 68
    showRing: false
    Accessible.name: name
    Accessible.description: signalText + "，" + latencyText + (selected ? "，已选择" : "")
    onClicked: tapped(index)

    Rectangle {
        id: card
        objectName: "nodeCard"
        anchors.horizontalCenter: parent.horizontalCenter
        width: row.cardWidth
        height: parent.height
        radius: Theme.radius175
        color: row.selected ? Theme.tint(Theme.blue, Theme.alpha16) : row.hovered ? Theme.surfaceRaised : Theme.surface
        border.width: row.selected ? Theme.strokeHeavy : Theme.strokeHairline
        border.color: row.selected ? Theme.blue : Theme.border

        Rectangle {
            id: flagBadge
            anchors.left: parent.left
            anchors.leftMargin: Theme.space175
            anchors.verticalCenter: parent.verticalCenter
            width: 42
            height: 42
            radius: Theme.radius150
            color: Theme.fillSubtle
            Text {
                objectName: "nodeFlag"
                anchors.centerIn: parent
                Accessible.ignored: true
                textFormat: Text.PlainText
                text: row.flag
                font.family: "Noto Color Emoji"
                font.pixelSize: Theme.fontHeadline
            }
        }

        Column {
            anchors.left: flagBadge.right
            anchors.leftMargin: Theme.space175
            anchors.right: latencyLabel.left
            anchors.rightMargin: Theme.space175
            anchors.verticalCenter: parent.verticalCenter
            spacing: Theme.space075
            Text {
                objectName: "nodeName"
                width: parent.width
                textFormat: Text.PlainText
                text: row.name
                color: Theme.text
                font.pixelSize: Theme.fontBody
                font.weight: row.selected ? Theme.weightBold : Theme.weightRegular
                elide: Text.ElideRight
            }
            SignalGlyph {
                level: row.signalLevel
            }
        }

        Text {
            id: latencyLabel
            objectName: "nodeLatency"
            anchors.right: mark.left
            anchors.rightMargin: Theme.space200
            anchors.verticalCenter: parent.verticalCenter
            textFormat: Text.PlainText
            text: row.latencyText
            // Not measured grey; a figure in the colour of its level; a failed test red.
            color: row.latency === 0 ? Theme.grey : row.signalLevel === 3 ? Theme.success : row.signalLevel === 2 ? Theme.orange : Theme.danger
            font.pixelSize: Theme.fontSmall
            font.weight: (row.latency !== 0) ? Theme.weightBold : Theme.weightRegular
        }

        Item {
            id: mark
            anchors.right: parent.right
            anchors.rightMargin: Theme.space225
            anchors.verticalCenter: parent.verticalCenter
            width: 24
            height: 24

            Rectangle {
                objectName: "selectedMark"
                visible: row.selected
                anchors.fill: parent
                radius: width / 2
                color: Theme.blue
                // A white tick from two rounded strokes.
                Rectangle {
                    x: 7
                    y: 12.5 - height / 2
                    width: 5
                    height: 2.6
                    radius: height / 2
                    antialiasing: true
                    transformOrigin: Item.Left
                    rotation: 45
                    color: Theme.text
                }
                Rectangle {
                    x: 10.5
                    y: 16 - height / 2
                    width: 10.6
                    height: 2.6
                    radius: height / 2
                    antialiasing: true
                    transformOrigin: Item.Left
                    rotation: -48.8
                    color: Theme.text
                }
            }
            Rectangle {
                objectName: "unselectedMark"
                visible: !row.selected
                anchors.fill: parent
                radius: width / 2
                color: "transparent"
                border.width: Theme.strokeHeavy
                border.color: Theme.blueGrey
            }
        }
    }
    FocusRing {
        control: row
        anchors.fill: card
        controlRadius: card.radius
    }
}
