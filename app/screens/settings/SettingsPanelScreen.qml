import QtQuick
import QtQuick.Layouts
import Velmora

// The settings panel of the main form, centred and at most 400 wide on a dark blue gradient: the
// account card with its badge, six tiles, the two start-up switches, the sign-out button, the deletion
// link and the version line.
Rectangle {
    id: page
    objectName: "SettingsPanelScreen"
    property string screenName: "SettingsPanelScreen"
    gradient: Gradient {
        GradientStop {
            position: 0.0
            color: Theme.backdropGlow
        }
        GradientStop {
            position: 1.0
            color: Theme.background
        }
    }

    SettingsPanelController {
        id: panel
    }
    PageFocus {
        page: page
        initial: sourceTile
    }

    Flickable {
        id: area
        anchors.fill: parent
        contentWidth: width
        contentHeight: content.y + content.height + 28
        boundsBehavior: Flickable.StopAtBounds

        ColumnLayout {
            id: content
            y: Math.max(20, (area.height - height) / 2 - 10)
            width: Math.min(400, area.width - 40)
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 0

            BackButton {
                id: back
                Layout.leftMargin: -Theme.space100
            }

            // The account card.
            Rectangle {
                objectName: "accountCard"
                Layout.fillWidth: true
                Layout.topMargin: Theme.space100
                implicitHeight: card.implicitHeight + 40
                radius: Theme.radius250
                color: Theme.fillSubtle
                border.color: Theme.borderSubtle

                Column {
                    id: card
                    anchors.centerIn: parent
                    width: parent.width - 32
                    spacing: Theme.space125
                    Rectangle {
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: 72
                        height: 72
                        radius: width / 2
                        gradient: Gradient {
                            GradientStop {
                                position: 0.0
                                color: Theme.accent
                            }
                            GradientStop {
                                position: 1.0
                                color: Theme.blue
                            }
                        }
                        LineGlyph {
                            anchors.centerIn: parent
                            size: 36
                            color: Theme.text
                            path: SettingsIcons.person
                        }
                    }
                    Text {
                        objectName: "accountName"
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        textFormat: Text.PlainText
                        text: panel.accountName
                        color: Theme.text
                        font.pixelSize: Theme.fontSubtitle
                        font.weight: Theme.weightBold
                        elide: Text.ElideMiddle
                    }
                    Rectangle {
                        anchors.horizontalCenter: parent.horizontalCenter
                        readonly property color tone: panel.isMember ? Theme.success : Theme.orange
                        width: badgeText.implicitWidth + 24
                        height: 26
                        radius: height / 2
                        color: Theme.tint(tone, Theme.alpha16)
                        border.color: Theme.tint(tone, Theme.alpha50)
                        Text {
                            id: badgeText
                            objectName: "memberBadge"
                            anchors.centerIn: parent
                            textFormat: Text.PlainText
                            text: panel.badge
                            color: parent.tone
                            font.pixelSize: Theme.fontSmall
                            font.weight: Theme.weightBold
                        }
                    }
                }
            }

            GridLayout {
                Layout.fillWidth: true
                Layout.topMargin: Theme.space250
                columns: 3
                rowSpacing: Theme.space150
                columnSpacing: Theme.space150
                SettingsTile {
                    id: sourceTile
                    objectName: "sourceTile"
                    Layout.fillWidth: true
                    text: "网络地址切换"
                    glyph: SettingsIcons.swap
                    tint: Theme.cyan
                    onClicked: panel.openSources()
                }
                SettingsTile {
                    objectName: "customerServiceTile"
                    Layout.fillWidth: true
                    text: "在线客服"
                    glyph: SettingsIcons.headset
                    tint: Theme.blue
                    onClicked: panel.openCustomerService()
                }
                SettingsTile {
                    objectName: "lossPreventionTile"
                    Layout.fillWidth: true
                    text: "防丢失"
                    glyph: SettingsIcons.shield
                    tint: Theme.warning
                    onClicked: panel.openLossPrevention()
                }
                SettingsTile {
                    objectName: "shareTile"
                    Layout.fillWidth: true
                    text: "分享应用"
                    glyph: SettingsIcons.share
                    tint: Theme.success
                    onClicked: panel.openShare()
                }
                SettingsTile {
                    objectName: "termsTile"
                    Layout.fillWidth: true
                    text: "服务条款"
                    glyph: SettingsIcons.document
                    tint: Theme.grey
                    onClicked: panel.openTerms()
                }
                SettingsTile {
                    objectName: "privacyTile"
                    Layout.fillWidth: true
                    text: "隐私协议"
                    glyph: SettingsIcons.lock
                    tint: Theme.grey
                    onClicked: panel.openPrivacyPolicy()
                }
            }

            // The two start-up switches side by side, in one card under the tiles.
            Rectangle {
                objectName: "startupCard"
                Layout.fillWidth: true
                Layout.topMargin: Theme.space150
                Layout.preferredHeight: 56
                radius: Theme.radius175
                color: Theme.surface
                border.color: Theme.border
                Row {
                    anchors.fill: parent
                    SettingsSwitchRow {
                        width: parent.width / 2
                        compact: true
                        switchName: "autostartSwitch"
                        glyph: SettingsIcons.power
                        title: "开机启动"
                        subtitle: "登录系统后自动启动，窗口最小化"
                        checked: panel.autostart
                        onToggled: on => panel.setAutostart(on)
                    }
                    Rectangle {
                        width: 1
                        height: parent.height - 20
                        anchors.verticalCenter: parent.verticalCenter
                        color: Theme.border
                    }
                    SettingsSwitchRow {
                        width: parent.width / 2 - 1
                        compact: true
                        switchName: "autoConnectSwitch"
                        glyph: SettingsIcons.bolt
                        title: "启动后自动连接"
                        subtitle: "启动后以上次的节点和模式自动连接"
                        checked: panel.autoConnect
                        onToggled: on => panel.setAutoConnect(on)
                    }
                }
            }

            TapButton {
                id: signOut
                objectName: "signOutButton"
                Layout.fillWidth: true
                Layout.topMargin: Theme.space300
                Layout.preferredHeight: 48
                text: "退出登录"
                hoverEnabled: true
                onClicked: panel.askSignOut()
                background: Rectangle {
                    radius: Theme.radius175
                    color: signOut.down ? Theme.tint(Theme.danger, Theme.alpha18) : signOut.hovered ? Theme.tint(Theme.danger, Theme.alpha08) : "transparent"
                    border.color: Theme.danger
                    border.width: Theme.strokeEmphasis
                }
                contentItem: Item {
                    Row {
                        anchors.centerIn: parent
                        spacing: Theme.space100
                        LineGlyph {
                            anchors.verticalCenter: parent.verticalCenter
                            size: 20
                            color: Theme.danger
                            path: SettingsIcons.signOut
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            textFormat: Text.PlainText
                            text: signOut.text
                            color: Theme.danger
                            font.pixelSize: Theme.fontBody
                            font.weight: Theme.weightBold
                        }
                    }
                }
            }

            TapButton {
                id: deleteAccount
                objectName: "deleteAccountButton"
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: Theme.space175
                text: "注销账号"
                hoverEnabled: true
                onClicked: panel.askDeleteAccount()
                background: Item {
                }
                contentItem: Text {
                    textFormat: Text.PlainText
                    text: deleteAccount.text
                    color: deleteAccount.hovered ? Theme.textSecondary : Theme.textDim
                    font.pixelSize: Theme.fontSmall
                    font.underline: deleteAccount.hovered
                    padding: Theme.space075
                }
            }

            Text {
                objectName: "versionLine"
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: Theme.space075
                textFormat: Text.PlainText
                text: panel.versionLine
                color: Theme.textDim
                font.pixelSize: Theme.fontCaption
            }
        }
    }

    SourceDialog {
        controller: panel
    }
    LossPreventionDialog {
        controller: panel
        note: "请截屏保存此页面，防止丢失联系方式"
        noteTint: Theme.orange
    }
    ShareDialog {
        controller: panel
        intro: "推荐给朋友，复制邀请链接："
        note: "邀请用户首充月卡以上，赠送邀请人10天会员时长"
        stackedButtons: false
    }
}
