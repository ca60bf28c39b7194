import QtQuick
import Velmora

// A payment type on the plan recharge page's chooser: its icon, its label and a round mark, the chosen
// one highlighted.
ChoiceButton {
    id: item
    property string iconSource
    property bool chosen: false

    hoverEnabled: true
    ringRadius: 12
    checked: chosen
    implicitHeight: 48

    background: Rectangle {
        radius: 12
        color: item.chosen ? Qt.rgba(0.13, 0.83, 0.93, 0.12) : item.hovered ? Theme.surfaceRaised : Qt.rgba(1, 1, 1, 0.03)
        border.color: item.chosen ? Theme.accent : Theme.border
        border.width: item.chosen ? 1.5 : 1
    }
    contentItem: Item {
        PayIcon {
            id: picture
            anchors.left: parent.left
            anchors.leftMargin: 14
            anchors.verticalCenter: parent.verticalCenter
            source: item.iconSource
        }
        Text {
            anchors.left: picture.right
            anchors.leftMargin: 10
            anchors.right: mark.left
            anchors.rightMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            textFormat: Text.PlainText
            text: item.text
            color: Theme.text
            font.pixelSize: Theme.fontBody
            font.bold: item.chosen
            elide: Text.ElideRight
        }
        Rectangle {
            id: mark
            anchors.right: parent.right
            anchors.rightMargin: 14
            anchors.verticalCenter: parent.verticalCenter
            width: 18
            height: 18
            radius: 9
            color: "transparent"
            border.width: 2
            border.color: item.chosen ? Theme.accent : Theme.textDim
            Rectangle {
                anchors.centerIn: parent
                visible: item.chosen
                width: 8
                height: 8
                radius: 4
                color: Theme.accent
            }
        }
    }
}
