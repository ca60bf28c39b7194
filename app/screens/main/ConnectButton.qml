import QtQuick
import QtQuick.Controls
import Velmora

// The round connect button: an icon above the label in the state's colour, a rotating ring while the
// tunnel is on its way; optionally a spinner in place of the icon and a message under the label. A
// screen reader hears the label (the tunnel's state) and, while busy, that it is working.
TapButton {
    id: button
    objectName: "connectButton"
    property string label
    property color tint: Theme.grey
    property bool busy: false
    property bool spinnerWhenBusy: false
    property string message
    property real diameter: 200
    signal tapped

    implicitWidth: diameter
    implicitHeight: diameter + (message.length > 0 ? messageText.height + 36 : 0)
    onClicked: tapped()
    Accessible.name: label
    Accessible.description: busy ? "正在处理" : message
    // The ring goes round the face.
    showRing: false
    FocusRing {
        control: button
        anchors.fill: face
        controlRadius: face.radius
        anchors.margins: -Theme.space075
    }

    // Soft glow in the state's colour.
    Rectangle {
        anchors.centerIn: face
        width: face.width + 56
        height: width
        radius: width / 2
        color: button.tint
        opacity: 0.08
    }
    Rectangle {
        anchors.centerIn: face
        width: face.width + 26
        height: width
        radius: width / 2
        color: "transparent"
        border.color: button.tint
        border.width: Theme.strokeHeavy
        opacity: 0.25
    }
    // Rotating arc while busy.
    Canvas {
        id: ring
        anchors.centerIn: face
        width: face.width + 26
        height: width
        visible: button.busy
        onPaint: {
            const ctx = getContext("2d");
            ctx.reset();
            ctx.strokeStyle = button.tint;
            ctx.lineWidth = 3;
            ctx.lineCap = "round";
            ctx.beginPath();
            ctx.arc(width / 2, height / 2, width / 2 - 2, 0, Math.PI * 0.6);
            ctx.stroke();
        }
        onVisibleChanged: requestPaint()
        Connections {
            target: button
            function onTintChanged() {
                ring.requestPaint();
            }
        }
        RotationAnimator on rotation  {
            from: 0
            to: 360
            duration: 1100
            loops: Animation.Infinite
            running: button.busy
        }
    }

    Rectangle {
        id: face
        width: button.diameter
        height: width
        radius: width / 2
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: parent.top
        gradient: Gradient {
            GradientStop {
                position: 0
                color: Qt.lighter(Theme.surfaceRaised, 1.25)
            }
            GradientStop {
                position: 1
                color: Theme.surface
            }
        }
        border.color: button.tint
        border.width: 3
        scale: button.down ? 0.97 : 1
        Behavior on scale  {
            NumberAnimation {
                duration: 90
            }
        }

        SequentialAnimation on opacity  {
            running: button.busy
            loops: Animation.Infinite
            alwaysRunToEnd: true
            NumberAnimation {
                to: 0.75
                duration: 600
                easing.type: Easing.InOutSine
            }
            NumberAnimation {
                to: 1
                duration: 600
                easing.type: Easing.InOutSine
            }
        }

        Column {
            anchors.centerIn: parent
            spacing: Theme.space125
            Item {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 56
                height: 56
                LineGlyph {
                    anchors.centerIn: parent
                    visible: !(button.busy && button.spinnerWhenBusy)
                    path: Icons.power
                    color: button.tint
                    size: 56
                    strokeWidth: Theme.iconStrokeBold
                }
                BusyIndicator {
                    anchors.fill: parent
                    visible: button.busy && button.spinnerWhenBusy
                    running: visible
                }
            }
            Text {
                objectName: "connectLabel"
                anchors.horizontalCenter: parent.horizontalCenter
                textFormat: Text.PlainText
                text: button.label
                color: button.tint
                font.pixelSize: Theme.fontTitleLarge
                font.weight: Theme.weightBold
            }
        }
    }

    Text {
        id: messageText
        objectName: "connectMessage"
        visible: button.message.length > 0
        anchors.top: face.bottom
        anchors.topMargin: 36 // clear of the glow
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.max(button.diameter + 80, 280)
        textFormat: Text.PlainText
        text: button.message
        color: Theme.danger
        font.pixelSize: Theme.fontSmall
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        maximumLineCount: 2
        elide: Text.ElideRight
    }
}
