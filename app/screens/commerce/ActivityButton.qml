import QtQuick
import QtQuick.Controls
import Velmora

// A wide button of the details sheet and the update dialog: filled in the accent colour when it is the
// main action, quiet otherwise, with an optional line icon before the label.
TapButton {
    id: button
    property bool primary: false
    property string iconPath
    property color fill: Theme.accentDeep

    implicitHeight: 46
    hoverEnabled: true

    background: Rectangle {
        radius: 12
        color: button.primary ? (button.down ? Qt.darker(button.fill, 1.2) : button.hovered ? Qt.lighter(button.fill, 1.12) : button.fill)
                              : (button.down ? Theme.border : button.hovered ? "#222C4A" : Theme.surfaceRaised)
        border.color: button.primary ? "transparent" : Theme.border
    }
    contentItem: Item {
        implicitWidth: label.implicitWidth + (icon.visible ? icon.width + 8 : 0) + 32
        Row {
            anchors.centerIn: parent
            spacing: 8
            SvgIcon {
                id: icon
                anchors.verticalCenter: parent.verticalCenter
                visible: button.iconPath.length > 0
                size: 18
                strokeWidth: 2.2
                color: Theme.text
                path: button.iconPath
            }
            Text {
                id: label
                anchors.verticalCenter: parent.verticalCenter
                textFormat: Text.PlainText
                text: button.text
                color: button.primary ? Theme.text : Theme.textSecondary
                font.pixelSize: Theme.fontBody
                font.bold: true
            }
        }
    }
}
