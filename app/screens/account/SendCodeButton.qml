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
        controlRadius: Theme.radius175
    }

    background: Rectangle {
        radius: Theme.radius175
        color: !button.enabled && !button.spinning ? Theme.fillSubtle : button.down ? Theme.accentDeep : Theme.tint(Theme.accent, button.hovered ? Theme.alpha22 : Theme.alpha14)
        border.width: Theme.strokeHairline
        border.color: !button.enabled && !button.spinning ? Theme.border : Theme.tint(Theme.accent, Theme.alpha55)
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
            font.pixelSize: button.counting ? Theme.fontBody : Theme.fontLabel
            font.weight: Theme.weightBold
        }
        BusyIndicator {
            objectName: button.objectName + "Spinner"
            anchors.centerIn: parent
            visible: button.spinning
            running: visible
            implicitWidth: 24
            implicitHeight: 24
            palette.dark: Theme.onBrand
        }
    }
}
