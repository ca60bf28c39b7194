import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora

// A new password for the account of an e-mail address, with a code sent to it; back to the sign-in
// screen on success. The controller checks, calls and navigates; this page draws and forwards taps.
Rectangle {
    id: page
    property string screenName: "ResetPasswordScreen"
    color: Theme.background

    ResetPasswordController {
        id: controller
    }
    PageFocus {
        page: page
        initial: emailField.field
    }

    Rectangle {
        anchors.horizontalCenter: parent.horizontalCenter
        y: -height * 0.55
        width: parent.width * 0.9
        height: 420
        radius: height / 2
        opacity: 0.16
        gradient: Gradient {
            GradientStop {
                position: 0
                color: Theme.accentDeep
            }
            GradientStop {
                position: 1
                color: "transparent"
            }
        }
    }

    PageHeader {
        id: header
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        title: "忘记密码"
    }

    Flickable {
        id: flick
        anchors.top: header.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        clip: true
        contentWidth: width
        contentHeight: panel.height + 56
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {
        }

        // The form sits on a raised panel in the middle of the window, 24 points from its edges at least.
        Rectangle {
            id: panel
            x: (flick.width - width) / 2
            y: 28
            width: Math.min(flick.width - 48, 524)
            height: form.implicitHeight + 64
            radius: Theme.radius250
            color: Theme.surfaceGlass
            border.color: Theme.border
        }

        ColumnLayout {
            id: form
            x: panel.x + 32
            y: panel.y + 32
            width: panel.width - 64
            spacing: Theme.space175

            FormField {
                id: emailField
                onAccepted: controller.submit()
                Layout.fillWidth: true
                fieldName: "emailField"
                label: "邮箱"
                iconPath: AccountIcons.mail
                inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                text: controller.email
                errorText: controller.emailError
                onEdited: text => controller.email = text
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: Theme.space125
                FormField {
                    onAccepted: controller.submit()
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignTop
                    fieldName: "codeField"
                    label: "验证码"
                    iconPath: AccountIcons.code
                    inputMethodHints: Qt.ImhDigitsOnly
                    text: controller.code
                    errorText: controller.codeError
                    onEdited: text => controller.code = text
                }
                SendCodeButton {
                    objectName: "sendCodeButton"
                    Layout.alignment: Qt.AlignTop
                    Layout.preferredWidth: 120
                    Layout.preferredHeight: 56
                    text: controller.sendFace
                    enabled: controller.sendEnabled
                    spinning: controller.sendingCode
                    onClicked: controller.sendCode()
                }
            }

            FormField {
                onAccepted: controller.submit()
                Layout.fillWidth: true
                fieldName: "newPasswordField"
                label: "新密码"
                iconPath: AccountIcons.lock
                concealed: controller.passwordHidden
                revealable: true
                text: controller.newPassword
                errorText: controller.newPasswordError
                onEdited: text => controller.newPassword = text
                onRevealToggled: controller.passwordHidden = !controller.passwordHidden
            }

            SubmitButton {
                objectName: "resetButton"
                Layout.fillWidth: true
                Layout.topMargin: Theme.space075
                Layout.preferredHeight: 50
                text: "重置密码"
                busy: controller.busy
                spinnerName: "resetSpinner"
                onClicked: controller.submit()
            }
        }
    }
}
