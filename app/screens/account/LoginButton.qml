import QtQuick
import QtQuick.Controls
import Velmora

// The full-width sign-in button: a blue gradient with the label, or a small white spinner in its place
// while busy (and then disabled).
Button {
    id: button
    property bool busy: false

    enabled: !busy
    implicitHeight: 50
    hoverEnabled: true
    Accessible.name: text
    Accessible.description: busy ? "正在处理" : ""

    FocusRing {
        controlRadius: 14
        // Still shown while the spinner turns, so the focus is not lost from sight.
        visible: button.visualFocus
    }

    background: Rectangle {
        radius: 14
        opacity: button.busy ? 0.75 : 1
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: button.down ? "#0284C7" : "#0EA5E9" }
            GradientStop { position: 1; color: button.down ? "#1D4ED8" : "#2563EB" }
        }
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: Qt.rgba(1, 1, 1, button.hovered && !button.down ? 0.08 : 0)
        }
    }

    contentItem: Item {
        Text {
            anchors.centerIn: parent
            visible: !button.busy
            textFormat: Text.PlainText
            text: button.text
            color: Theme.text
            font.pixelSize: Theme.fontBody + 2
            font.bold: true
            font.letterSpacing: 2
        }
        BusyIndicator {
            objectName: "signInSpinner"
            anchors.centerIn: parent
            visible: button.busy
            running: visible
            implicitWidth: 30
            implicitHeight: 30
            palette.dark: "#FFFFFF"
        }
    }
}
