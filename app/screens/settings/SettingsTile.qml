import QtQuick
import Velmora

// A tile of the settings panel: a rounded tinted square with a round icon and its label under it.
TapButton {
    id: tile
    property string glyph
    property color tint: Theme.accent

    implicitHeight: 104
    hoverEnabled: true
    ringRadius: 16

    background: Rectangle {
        radius: 16
        color: Qt.rgba(tile.tint.r, tile.tint.g, tile.tint.b, tile.down ? 0.22 : tile.hovered ? 0.16 : 0.1)
        border.color: Qt.rgba(tile.tint.r, tile.tint.g, tile.tint.b, 0.25)
    }
    contentItem: Item {
        Column {
            anchors.centerIn: parent
            spacing: 10
            Rectangle {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 44
                height: 44
                radius: 22
                color: Qt.rgba(tile.tint.r, tile.tint.g, tile.tint.b, 0.2)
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
