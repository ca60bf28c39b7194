import QtQuick
import Velmora

// A tappable text: the accent colour, brighter while hovered, optionally underlined.
Text {
    id: link
    signal tapped()

    color: area.containsMouse ? Theme.text : Theme.accent
    font.pixelSize: Theme.fontSmall + 1
    Behavior on color { ColorAnimation { duration: 100 } }

    MouseArea {
        id: area
        anchors.fill: parent
        anchors.margins: -4
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: link.tapped()
    }
}
