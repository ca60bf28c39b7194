import QtQuick
import QtQuick.Controls
import Velmora

// The full-width submit button of the sign-in and account forms: a blue gradient with the label, or a
// small white spinner (named `spinnerName`) in its place while busy (and then disabled).
Button {
    id: button
    property bool busy: false
    property string spinnerName
    property int spinnerSize: 26

    enabled: !busy
    implicitHeight: 50
    hoverEnabled: true
    Accessible.name: text
    Accessible.description: busy ? "正在处理" : ""

    FocusRing {
        controlRadius: Theme.radius175
        // Still shown while the spinner turns, so the focus is not lost from sight.
        visible: button.visualFocus
    }

    background: Rectangle {
        radius: Theme.radius175
        opacity: button.busy ? 0.75 : 1
        gradient: BlueGradient {
            from: button.down ? Theme.accentPressed : Theme.accentDeep
            to: button.down ? Theme.gradientEndPressed : Theme.gradientEnd
        }
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: button.hovered && !button.down ? Theme.fillHoverStrong : "transparent"
        }
    }

    contentItem: Item {
        Text {
            anchors.centerIn: parent
            visible: !button.busy
            textFormat: Text.PlainText
            text: button.text
            color: Theme.text
            font.pixelSize: Theme.fontLead
            font.weight: Theme.weightBold
            font.letterSpacing: 2
        }
        BusyIndicator {
            objectName: button.spinnerName
            anchors.centerIn: parent
            visible: button.busy
            running: visible
            implicitWidth: button.spinnerSize
            implicitHeight: button.spinnerSize
            palette.dark: Theme.text
        }
    }
}
