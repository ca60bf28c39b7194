import QtQuick
import Velmora

// A tappable text: the accent colour, brighter while hovered, optionally underlined. A link to a screen
// reader; Space and Enter follow it.
TapButton {
    id: link
    signal tapped

    font.pixelSize: Theme.fontLabel
    ringRadius: Theme.radius050
    onClicked: tapped()

    contentItem: Text {
        textFormat: Text.PlainText
        text: link.text
        font: link.font
        color: link.hovered ? Theme.text : Theme.accent
        Behavior on color  {
            ColorAnimation {
                duration: 100
            }
        }
    }
    background: Item {
        // A little more room to hit than the words themselves.
        anchors.fill: parent
        anchors.margins: -Theme.space050
    }
}
