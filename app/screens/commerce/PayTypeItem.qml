import QtQuick
import Velmora

// A payment type on the plan recharge page's chooser: its icon, its label and a round mark, the chosen
// one highlighted.
ChoiceButton {
    id: item
    property string iconSource
    property bool chosen: false

    hoverEnabled: true
    ringRadius: Theme.radius150
    checked: chosen
    implicitHeight: 48

    background: Rectangle {
        radius: Theme.radius150
        color: item.chosen ? Theme.tint(Theme.accent, Theme.alpha12) : item.hovered ? Theme.surfaceRaised : Theme.fillFaint
        border.color: item.chosen ? Theme.accent : Theme.border
        border.width: item.chosen ? Theme.strokeEmphasis : Theme.strokeHairline
    }
    contentItem: Item {
        PayIcon {
            id: picture
            anchors.left: parent.left
            anchors.leftMargin: Theme.space175
            anchors.verticalCenter: parent.verticalCenter
            source: item.iconSource
        }
        Text {
            anchors.left: picture.right
            anchors.leftMargin: Theme.space125
            anchors.right: mark.left
            anchors.rightMargin: Theme.space125
            anchors.verticalCenter: parent.verticalCenter
            textFormat: Text.PlainText
            text: item.text
            color: Theme.text
            font.pixelSize: Theme.fontBody
            font.weight: item.chosen ? Theme.weightBold : Theme.weightRegular
            elide: Text.ElideRight
        }
        Rectangle {
            id: mark
            anchors.right: parent.right
            anchors.rightMargin: Theme.space175
            anchors.verticalCenter: parent.verticalCenter
            width: 18
            height: 18
            radius: height / 2
            color: "transparent"
            border.width: Theme.strokeHeavy
            border.color: item.chosen ? Theme.accent : Theme.textDim
            Rectangle {
                anchors.centerIn: parent
                visible: item.chosen
                width: 8
                height: 8
                radius: Theme.radius050
                color: Theme.accent
            }
        }
    }
}
