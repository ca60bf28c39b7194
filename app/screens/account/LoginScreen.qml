import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora

// The sign-in page: the round brand badge, the name and the slogan, then a card with the account and
// password fields, the default password, "记住密码" with "忘记密码？", the agreement and the sign-in
// button, and under it "新用户注册 | 在线客服". One scrolling column, no title bar, no back button.
Rectangle {
    id: page
    property string screenName: "LoginScreen"

    readonly property string personIcon: "M12 4 A4 4 0 1 1 11.99 4 M4.5 20.5 C5.5 16 8.5 14.5 12 14.5 C15.5 14.5 18.5 16 19.5 20.5"
    readonly property string lockIcon: "M5.5 11 L18.5 11 L18.5 20.5 L5.5 20.5 Z M8.5 11 L8.5 7.5 A3.5 3.5 0 0 1 15.5 7.5 L15.5 11 M12 14.5 L12 17"
    readonly property string eyeIcon: "M2.5 12 C5 7 8.5 5.5 12 5.5 C15.5 5.5 19 7 21.5 12 C19 17 15.5 18.5 12 18.5 C8.5 18.5 5 17 2.5 12 Z M12 9 A3 3 0 1 1 11.99 9"
    readonly property string eyeOffIcon: eyeIcon + " M4 4 L20 20"
    readonly property string infoIcon: "M12 3 A9 9 0 1 1 11.99 3 M12 11 L12 16.5 M12 7.5 L12 7.6"

    gradient: Gradient {
        GradientStop {
            position: 0.0
            color: Theme.backdropTop
        }
        GradientStop {
            position: 0.5
            color: Theme.backdropMiddle
        }
        GradientStop {
            position: 1.0
            color: Theme.backdropBottom
        }
    }

    LoginController {
        id: controller
    }
    PageFocus {
        page: page
        initial: accountField.field
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height, column.implicitHeight + 48)
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {
        }

        ColumnLayout {
            id: column
            width: Math.min(scroller.width - 48, 440)
            x: (scroller.width - width) / 2
            y: Math.max(24, (scroller.height - implicitHeight) / 2)
            spacing: 0

            Item {
                Layout.preferredHeight: page.height * 0.05
            }

            // The round badge in a faint cyan halo.
            Item {
                Layout.alignment: Qt.AlignHCenter
                implicitWidth: 120
                implicitHeight: 120
                Repeater {
                    model: [196, 160]
                    Rectangle {
                        required property int modelData
                        anchors.centerIn: parent
                        width: modelData
                        height: modelData
                        radius: modelData / 2
                        color: Theme.accent
                        opacity: 0.05
                    }
                }
                BrandBadge {
                    anchors.centerIn: parent
                    size: 120
                    radius: width / 2
                    border.width: 4
                    border.color: Theme.tint(Theme.text, Theme.alpha14)
                }
            }
            Text {
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: Theme.space175
                text: "Velmora加速器"
                color: Theme.text
                font.pixelSize: Theme.fontHero
                font.weight: Theme.weightBold
            }
            Text {
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: Theme.space075
                text: "安全快速的网络加速服务"
                color: Theme.textSecondary
                font.pixelSize: Theme.fontBody
            }

            Rectangle {
                Layout.fillWidth: true
                Layout.topMargin: Theme.space250
                implicitHeight: form.implicitHeight + 48
                radius: Theme.radius250
                color: Theme.surfaceGlassDense
                border.color: Theme.border

                ColumnLayout {
                    id: form
                    anchors.fill: parent
                    anchors.margins: Theme.space300
                    spacing: Theme.space150

                    FormField {
                        id: accountField
                        captionTop: 8
                        textBottomPadding: Theme.space075
                        iconShowsError: false
                        Layout.fillWidth: true
                        fieldName: "accountField"
                        label: "邮箱/ID"
                        iconPath: page.personIcon
                        text: controller.account
                        errorText: controller.accountError
                        onEdited: text => controller.editAccount(text)
                        onAccepted: controller.signIn()
                    }
                    FormField {
                        captionTop: 8
                        textBottomPadding: Theme.space075
                        iconShowsError: false
                        Layout.fillWidth: true
                        fieldName: "passwordField"
                        label: "密码"
                        iconPath: page.lockIcon
                        text: controller.password
                        errorText: controller.passwordError
                        concealed: controller.passwordHidden
                        onEdited: text => controller.editPassword(text)
                        onAccepted: controller.signIn()

                        TapButton {
                            id: eye
                            objectName: "passwordVisibilityButton"
                            width: 40
                            height: 40
                            anchors.verticalCenter: parent.verticalCenter
                            ringRadius: Theme.radius125
                            Accessible.name: controller.passwordHidden ? "显示密码" : "隐藏密码"
                            onClicked: controller.togglePasswordHidden()
                            background: Rectangle {
                                radius: Theme.radius125
                                color: eye.hovered ? Theme.fillHoverStrong : "transparent"
                            }
                            contentItem: Item {
                                LineGlyph {
                                    anchors.centerIn: parent
                                    path: controller.passwordHidden ? page.eyeIcon : page.eyeOffIcon
                                    size: 20
                                    strokeWidth: Theme.iconStrokeLight
                                    color: eye.hovered ? Theme.text : Theme.textSecondary
                                }
                            }
                        }
                    }

                    Row {
                        spacing: Theme.space075
                        LineGlyph {
                            anchors.verticalCenter: parent.verticalCenter
                            path: page.infoIcon
                            size: 16
                            strokeWidth: Theme.iconStrokeLight
                            color: Theme.textDim
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: "默认密码："
                            color: Theme.textDim
                            font.pixelSize: Theme.fontSmall
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            textFormat: Text.PlainText
                            text: controller.defaultPassword
                            color: Theme.textSecondary
                            font.pixelSize: Theme.fontSmall
                            font.weight: Theme.weightBold
                        }
                    }

                    RowLayout {
                        Layout.fillWidth: true
                        LoginCheckBox {
                            objectName: "rememberPasswordBox"
                            text: "记住密码"
                            checked: controller.rememberPassword
                            onToggled: controller.rememberPassword = checked
                        }
                        Item {
                            Layout.fillWidth: true
                        }
                        LoginTextLink {
                            text: "忘记密码？"
                            onTapped: controller.openForgotPassword()
                        }
                    }

                    LoginAgreement {
                        Layout.fillWidth: true
                        checked: controller.agreedToTerms
                        onToggled: checked => controller.agreedToTerms = checked
                        onTermsTapped: controller.openTerms()
                        onPrivacyTapped: controller.openPrivacyPolicy()
                    }

                    SubmitButton {
                        spinnerName: "signInSpinner"
                        spinnerSize: 30
                        Layout.fillWidth: true
                        Layout.topMargin: Theme.space050
                        text: "登录"
                        busy: controller.busy
                        onClicked: controller.signIn()
                    }
                }
            }

            Row {
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: Theme.space225
                spacing: Theme.space175
                LoginTextLink {
                    text: "新用户注册"
                    onTapped: controller.openRegistration()
                }
                Text {
                    text: "|"
                    color: Theme.grey
                    opacity: 0.6
                    font.pixelSize: Theme.fontLabel
                }
                LoginTextLink {
                    text: "在线客服"
                    onTapped: controller.openCustomerService()
                }
            }

            Item {
                Layout.preferredHeight: page.height * 0.05
            }
        }
    }
}
