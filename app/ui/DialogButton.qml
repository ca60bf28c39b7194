import QtQuick
import Velmora

// A dialog's button: plain, or filled with `fill` (white text), with an optional icon before the text.
// `outlined` is the look of the activity sheet and the update dialog: the plain face framed, both faces
// lit on hover, the text always bold, and a width of its own.
TapButton {
    id: button
    property bool filled: false
    property color fill: Theme.accentDeep
    property string glyph
    property real glyphStroke: 2
    property bool outlined: false

    implicitHeight: 44
    hoverEnabled: true

    background: Rectangle {
        radius: Theme.radius150
        color: button.filled ? (button.down ? Qt.darker(button.fill, 1.2) : button.outlined && button.hovered ? Qt.lighter(button.fill, 1.12) : button.fill) : button.outlined ? (button.down ? Theme.border : button.hovered ? Theme.surfaceHover : Theme.surfaceRaised) : (button.down || button.hovered ? Theme.border : Theme.surfaceRaised)
        border.width: button.outlined ? Theme.strokeHairline : 0
        border.color: button.outlined && !button.filled ? Theme.border : "transparent"
    }
    contentItem: Item {
        implicitWidth: button.outlined ? label.implicitWidth + (icon.visible ? icon.width + 8 : 0) + 32 : 0
        Row {
            anchors.centerIn: parent
            spacing: Theme.space100
            SvgIcon {
                id: icon
                anchors.verticalCenter: parent.verticalCenter
                visible: button.glyph.length > 0
                size: 18
                strokeWidth: button.glyphStroke
                color: Theme.text
                path: button.glyph
            }
            Text {
                id: label
                anchors.verticalCenter: parent.verticalCenter
                textFormat: Text.PlainText
                text: button.text
                color: button.filled ? Theme.text : Theme.textSecondary
                font.pixelSize: Theme.fontBody
                font.weight: (button.filled || button.outlined) ? Theme.weightBold : Theme.weightRegular
            }
        }
    }
}
