import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora

// Draws the one open dialog of the root's dialog service: a title, a text, smaller detail lines and a
// red warning when given, and its buttons, the last one confirming (red when it is a dangerous
// choice), or a spinner for a progress dialog.
PopupFrame {
    id: popup
    property DialogService service: AppRoot.dialogs

    objectName: service.name
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(380, parent ? parent.width - 48 : 380)
    visible: service.open
    // Escape counts as a tap beside it. A dialog a tap beside it cannot close takes Escape as its first
    // button ("稍后再说"), the keyboard's cancel; a progress has no buttons and ignores it.
    closePolicy: service.dismissable ? Popup.CloseOnPressOutside | Popup.CloseOnEscape : Popup.NoAutoClose
    onClosed: if (service.open)
        service.dismiss()

    // The confirming button has the focus, as a dialog's default button; for a dangerous choice "取消".
    initialFocus: () => buttons.count > 0 ? buttons.itemAt(popup.service.dangerConfirm ? 0 : buttons.count - 1) : null
    panelRadius: Theme.radius200

    contentItem: ColumnLayout {
        spacing: Theme.space200
        Keys.onEscapePressed: event => {
            if (!popup.service.dismissable && !popup.service.busy && popup.service.buttons.length > 0)
                popup.service.choose(0);
            else
                event.accepted = false; // the popup's own Escape handling closes a dismissable dialog
        }
        Accessible.role: Accessible.Dialog
        Accessible.name: popup.service.title.length > 0 ? popup.service.title : popup.service.text
        Text {
            visible: text.length > 0
            Layout.fillWidth: true
            textFormat: Text.PlainText
            text: popup.service.title
            color: Theme.text
            font.pixelSize: Theme.fontTitle
            font.weight: Theme.weightBold
            wrapMode: Text.Wrap
        }
        RowLayout {
            spacing: Theme.space175
            Layout.fillWidth: true
            // A plain accent arc: the style's spinner fades in and reads faintly on the dark surface.
            Canvas {
                id: spinner
                visible: popup.service.busy
                Layout.preferredWidth: 32
                Layout.preferredHeight: 32
                onPaint: {
                    const ctx = getContext("2d");
                    ctx.reset();
                    ctx.lineWidth = 3;
                    ctx.lineCap = "round";
                    ctx.strokeStyle = Theme.border;
                    ctx.beginPath();
                    ctx.arc(width / 2, height / 2, width / 2 - 2, 0, 2 * Math.PI);
                    ctx.stroke();
                    ctx.strokeStyle = Theme.accent;
                    ctx.beginPath();
                    ctx.arc(width / 2, height / 2, width / 2 - 2, 0, Math.PI * 0.55);
                    ctx.stroke();
                }
                RotationAnimator on rotation  {
                    from: 0
                    to: 360
                    duration: 900
                    loops: Animation.Infinite
                    running: spinner.visible
                }
            }
            Text {
                Layout.fillWidth: true
                textFormat: Text.PlainText
                text: popup.service.text
                color: Theme.textSecondary
                font.pixelSize: Theme.fontBody
                wrapMode: Text.Wrap
                lineHeight: 1.2
            }
        }
        ColumnLayout {
            visible: popup.service.details.length > 0 || popup.service.warning.length > 0
            Layout.fillWidth: true
            Layout.topMargin: -Theme.space075
            spacing: Theme.space075
            Repeater {
                model: popup.service.details
                delegate: Text {
                    required property string modelData
                    Layout.fillWidth: true
                    textFormat: Text.PlainText
                    text: modelData
                    color: Theme.textSecondary
                    font.pixelSize: Theme.fontSmall
                    wrapMode: Text.Wrap
                }
            }
            Text {
                objectName: "dialogWarning"
                visible: text.length > 0
                Layout.fillWidth: true
                Layout.topMargin: Theme.space050
                textFormat: Text.PlainText
                text: popup.service.warning
                color: Theme.danger
                font.pixelSize: Theme.fontSmall
                font.weight: Theme.weightBold
                wrapMode: Text.Wrap
            }
        }
        RowLayout {
            visible: popup.service.buttons.length > 0
            Layout.alignment: Qt.AlignRight
            spacing: Theme.space125
            Repeater {
                id: buttons
                model: popup.service.buttons
                delegate: Button {
                    id: choice
                    required property int index
                    required property string modelData
                    readonly property bool confirming: index === popup.service.buttons.length - 1
                    text: modelData
                    Accessible.name: modelData
                    onClicked: popup.service.choose(index)
                    FocusRing {
                        controlRadius: Theme.radius125
                    }
                    contentItem: Text {
                        textFormat: Text.PlainText
                        text: parent.text
                        color: parent.confirming ? Theme.text : Theme.textSecondary
                        font.pixelSize: Theme.fontBody
                        font.weight: parent.confirming ? Theme.weightBold : Theme.weightRegular
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                    background: Rectangle {
                        implicitWidth: 88
                        implicitHeight: 38
                        radius: Theme.radius125
                        color: !parent.confirming ? Theme.surfaceRaised : popup.service.dangerConfirm ? Theme.danger : Theme.accentDeep
                    }
                }
            }
        }
    }
}
