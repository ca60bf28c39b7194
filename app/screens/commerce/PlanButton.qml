import QtQuick
import QtQuick.Controls
import Velmora

// The filled button of the plan pages ("立即购买", "重新加载"): the brand gradient when enabled, a flat
// grey face when not.
Button {
    id: button
    property color from: Theme.accent
    property color to: Theme.gradientEnd
    property int fontSize: 17

    implicitHeight: 52
    implicitWidth: Math.max(120, label.implicitWidth + 48)
    hoverEnabled: true
    Accessible.name: text

    FocusRing {
        controlRadius: Theme.radius175
    }

    contentItem: Text {
        id: label
        textFormat: Text.PlainText
        text: button.text
        color: button.enabled ? Theme.text : Theme.textDim
        font.pixelSize: button.fontSize
        font.weight: Theme.weightBold
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    background: Rectangle {
        radius: Theme.radius175
        color: Theme.surfaceRaised
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            visible: button.enabled
            opacity: button.down ? 0.8 : button.hovered ? 0.95 : 1
            gradient: BlueGradient {
                from: button.from
                to: button.to
            }
        }
    }
}
