import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora

// A dialog button: plain, or filled with `fill` (white bold text), with an optional icon before the text.
TapButton {
    id: button
    property bool filled: false
    property color fill: Theme.accentDeep
    property string glyph

    Layout.fillWidth: true
    implicitHeight: 44
    hoverEnabled: true

    background: Rectangle {
        radius: 12
        color: button.filled ? (button.down ? Qt.darker(button.fill, 1.2) : button.fill)
                             : (button.down || button.hovered ? Theme.border : Theme.surfaceRaised)
    }
    contentItem: Item {
        Row {
            anchors.centerIn: parent
            spacing: 8
            SvgIcon {
                visible: button.glyph.length > 0
                anchors.verticalCenter: parent.verticalCenter
                size: 18
                color: Theme.text
                path: button.glyph
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                textFormat: Text.PlainText
                text: button.text
                color: button.filled ? Theme.text : Theme.textSecondary
                font.pixelSize: Theme.fontBody
                font.bold: button.filled
            }
        }
    }
}
