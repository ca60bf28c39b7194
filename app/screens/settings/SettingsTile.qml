import QtQuick
import Velmora

// A tile of the settings panel: a rounded tinted square with a round icon and its label under it.
TapButton {
    id: tile
    property string glyph
    property color tint: Theme.accent

    implicitHeight: 104
    hoverEnabled: true
    ringRadius: Theme.radius200

    background: Rectangle {
        radius: Theme.radius200
        color: Theme.tint(tile.tint, tile.down ? Theme.alpha22 : tile.hovered ? Theme.alpha16 : Theme.alpha10)
        border.color: Theme.tint(tile.tint, Theme.alpha25)
    }
    contentItem: Item {
        Column {
            anchors.centerIn: parent
            spacing: Theme.space125
            Rectangle {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 44
                height: 44
                radius: width / 2
                color: Theme.tint(tile.tint, Theme.alpha20)
                LineGlyph {
                    anchors.centerIn: parent
                    size: 22
                    color: tile.tint
                    path: tile.glyph
                }
            }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                textFormat: Text.PlainText
                text: tile.text
                color: Theme.text
                font.pixelSize: Theme.fontSmall
            }
        }
    }
}
