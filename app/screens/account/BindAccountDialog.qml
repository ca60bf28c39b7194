import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora

// "绑定账号": turns the guest account into a regular one with an e-mail address, a password and a code.
// A plan screen declares one with its `form` (HomeForm.Home on the account card, HomeForm.Accelerate in the header) and
// calls show(); it draws over whatever page declares it. The controller holds the state and decides.
PopupFrame {
    id: dialog
    objectName: "BindAccountDialog"
    property alias form: controller.form
    readonly property alias controller: controller
    readonly property bool card: controller.form === HomeForm.Home

    // Opens the dialog with fresh, empty texts.
    function show() {
        controller.open();
    }

    BindAccountController {
        id: controller
    }

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(card ? 440 : 400, parent ? parent.width - 48 : 440)
    height: Math.min(implicitHeight, parent ? parent.height - 48 : implicitHeight)
    visible: controller.opened
    // A binding under way cannot be walked away from; otherwise a tap beside the dialog closes it.
    closePolicy: controller.binding ? Popup.NoAutoClose : Popup.CloseOnPressOutside | Popup.CloseOnEscape
    onClosed: controller.dismissed()
    padding: 0

    initialFocus: accountField.field
    scrim: Theme.scrimDeep
    // The card form carries the brand stripe along its top edge.
    panelData: Rectangle {
        visible: dialog.card
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.topMargin: Theme.strokeHairline
        anchors.leftMargin: Theme.space275
        anchors.rightMargin: Theme.space275
        height: 3
        radius: height / 2
        gradient: BlueGradient {
        }
    }

    contentItem: ColumnLayout {
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: Theme.space300
            Layout.leftMargin: Theme.space300
            Layout.rightMargin: Theme.space300
            spacing: Theme.space150
            Rectangle {
                Layout.preferredWidth: 40
                Layout.preferredHeight: 40
                radius: Theme.radius150
                color: Theme.tint(Theme.accent, Theme.alpha14)
                SvgIcon {
                    anchors.centerIn: parent
                    path: AccountIcons.link
                    size: 22
                    color: Theme.accent
                }
            }
            Text {
                objectName: "bindTitle"
                Layout.fillWidth: true
                text: "绑定账号"
                color: Theme.text
                font.pixelSize: Theme.fontTitle
                font.weight: Theme.weightBold
            }
        }

        Flickable {
            id: body
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredHeight: fields.implicitHeight + 40
            Layout.minimumHeight: 80
            contentWidth: width
            contentHeight: fields.implicitHeight + 40
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {
            }

            ColumnLayout {
                id: fields
                x: 24
                y: 20
                width: body.width - 48
                spacing: Theme.space150

                FormField {
                    id: accountField
                    onAccepted: controller.confirm()
                    inPopup: true
                    Layout.fillWidth: true
                    fieldName: "bindAccountField"
                    boxHeight: 52
                    label: controller.accountLabel
                    iconPath: dialog.card ? AccountIcons.person : AccountIcons.mail
                    inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                    text: controller.account
                    onEdited: text => controller.account = text
                }
                FormField {
                    onAccepted: controller.confirm()
                    inPopup: true
                    Layout.fillWidth: true
                    fieldName: "bindPasswordField"
                    boxHeight: 52
                    label: "密码"
                    iconPath: AccountIcons.lock
                    concealed: true
                    text: controller.password
                    onEdited: text => controller.password = text
                }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: Theme.space125
                    FormField {
                        onAccepted: controller.confirm()
                        inPopup: true
                        Layout.fillWidth: true
                        fieldName: "bindCodeField"
                        boxHeight: 52
                        label: "验证码"
                        iconPath: AccountIcons.code
                        inputMethodHints: Qt.ImhDigitsOnly
                        text: controller.code
                        onEdited: text => controller.code = text
                    }
                    SendCodeButton {
                        objectName: "bindSendCodeButton"
                        Layout.preferredWidth: dialog.card ? 120 : 76
                        Layout.preferredHeight: dialog.card ? 48 : 52
                        text: controller.sendFace
                        enabled: controller.sendEnabled
                        spinning: controller.sendSpinner
                        onClicked: controller.sendCode()
                    }
                }
            }
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: Theme.border
            opacity: 0.7
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: Theme.space200
            Layout.leftMargin: Theme.space300
            Layout.rightMargin: Theme.space300
            spacing: Theme.space125
            Item {
                Layout.fillWidth: true
            }
            Button {
                id: cancel
                objectName: "bindCancelButton"
                text: "取消"
                Accessible.name: text
                enabled: !controller.binding
                hoverEnabled: true
                onClicked: controller.cancel()
                contentItem: Text {
                    textFormat: Text.PlainText
                    text: cancel.text
                    color: cancel.enabled ? Theme.textSecondary : Theme.textDim
                    font.pixelSize: Theme.fontBody
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                FocusRing {
                    controlRadius: Theme.radius150
                }
                background: Rectangle {
                    implicitWidth: 92
                    implicitHeight: 42
                    radius: Theme.radius150
                    color: cancel.hovered && cancel.enabled ? Theme.surfaceRaised : Theme.fillSubtle
                    border.color: Theme.border
                }
            }
            SubmitButton {
                objectName: "bindConfirmButton"
                Layout.preferredWidth: dialog.card ? 132 : 104
                Layout.preferredHeight: 42
                text: controller.confirmText
                busy: controller.binding
                spinnerName: "bindSpinner"
                onClicked: controller.confirm()
            }
        }
    }
}
