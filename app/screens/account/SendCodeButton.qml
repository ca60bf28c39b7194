import QtQuick
import QtQuick.Controls
import Velmora

// The button beside a code field: its face ("发送验证码", "60s", …) or a small white spinner while the
// code is being requested. Counting down, it turns into a quiet outlined chip.
Button {
    id: button
    property bool spinning: false
    readonly property bool counting: /^\d+s$/.test(text)

    implicitWidth: 120
    implicitHeight: 56
    hoverEnabled: true
    Accessible.name: counting ? "重新发送验证码，剩余" + text : text
    Accessible.description: spinning ? "正在发送" : ""

    FocusRing {
        controlRadius: 14
    }

    background: Rectangle {
        radius: 14
        color: !button.enabled && !button.spinning ? Qt.rgba(1, 1, 1, 0.05) : button.down ? Theme.accentDeep : Qt.rgba(0.13, 0.83, 0.93, button.hovered ? 0.22 : 0.14)
        border.width: 1
        border.color: !button.enabled && !button.spinning ? Theme.border : Qt.rgba(0.13, 0.83, 0.93, 0.55)
    }

    contentItem: Item {
        Text {
            anchors.centerIn: parent
            width: parent.width
            visible: !button.spinning
            textFormat: Text.PlainText
            text: button.text
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            color: button.enabled ? Theme.accent : Theme.textSecondary
            font.pixelSize: Theme.fontBody - (button.counting ? 0 : 1)
            font.bold: true
        }
        BusyIndicator {
            objectName: button.objectName + "Spinner"
            anchors.centerIn: parent
            visible: button.spinning
            running: visible
            implicitWidth: 24
            implicitHeight: 24
            palette.dark: Theme.white
        }
    }
}
