import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora

// New account from an e-mail address, a code sent to it and a password; signed in on success. The
// controller checks, calls and navigates; this page draws its state and forwards taps.
Rectangle {
    id: page
    property string screenName: "RegisterScreen"
    color: Theme.background

    function handleBack() {
        return controller.handleBack();
    }

    RegisterController {
        id: controller
    }
    PageFocus {
        page: page
        initial: emailField.field
    }

    // A soft glow of the brand colour behind the form.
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
        title: "新用户注册"
        backEnabled: !controller.busy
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
                    Layout.preferredWidth: 128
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
                fieldName: "passwordField"
                label: "密码"
                iconPath: AccountIcons.lock
                concealed: controller.passwordHidden
                revealable: true
                text: controller.password
                errorText: controller.passwordError
                onEdited: text => controller.password = text
                onRevealToggled: controller.passwordHidden = !controller.passwordHidden
            }

            FormField {
                onAccepted: controller.submit()
                Layout.fillWidth: true
                fieldName: "confirmPasswordField"
                label: "确认密码"
                iconPath: AccountIcons.lock
                concealed: controller.confirmationHidden
                revealable: true
                text: controller.confirmation
                errorText: controller.confirmationError
                onEdited: text => controller.confirmation = text
                onRevealToggled: controller.confirmationHidden = !controller.confirmationHidden
            }

            // The agreement box.
            Rectangle {
                Layout.fillWidth: true
                Layout.topMargin: Theme.space025
                implicitHeight: agreements.implicitHeight + 24
                radius: Theme.radius175
                color: Theme.fillFaint
                border.color: Theme.border

                Column {
                    id: agreements
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    anchors.leftMargin: Theme.space150
                    anchors.rightMargin: Theme.space150
                    spacing: Theme.space075
                    RegisterAgreementRow {
                        width: parent.width
                        boxName: "termsBox"
                        link: "《服务条款》"
                        checked: controller.agreedToTerms
                        onToggled: checked => controller.agreedToTerms = checked
                        onOpened: controller.openTerms()
                    }
                    RegisterAgreementRow {
                        width: parent.width
                        boxName: "privacyBox"
                        link: "《隐私政策》"
                        checked: controller.agreedToPrivacy
                        onToggled: checked => controller.agreedToPrivacy = checked
                        onOpened: controller.openPrivacy()
                    }
                }
            }

            SubmitButton {
                objectName: "registerButton"
                Layout.fillWidth: true
                Layout.topMargin: Theme.space075
                Layout.preferredHeight: 50
                text: "注册"
                busy: controller.busy
                spinnerName: "registerSpinner"
                onClicked: controller.submit()
            }
        }
    }
}
