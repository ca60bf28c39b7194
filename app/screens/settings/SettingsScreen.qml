import QtQuick
import QtQuick.Controls
import Velmora

// The settings page of the home form: titled sections of rows (error, account, start-up, loss prevention, help,
// API source, account security, about, legal terms), each row opening a dialog or a page.
Rectangle {
    id: page
    objectName: "SettingsScreen"
    property string screenName: "SettingsScreen"
    color: Theme.background

    SettingsController {
        id: settings
    }
    PageFocus {
        page: page
        initial: () => settings.showsError ? clearErrorRow : signOutRow
    }

    // Not clipped (the row icons are drawn shapes): the list scrolls under the opaque title bar.
    Flickable {
        id: list
        objectName: "settingsList"
        anchors.top: header.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        contentWidth: width
        contentHeight: sections.height + 56
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {
        }

        Column {
            id: sections
            y: 24
            width: Math.min(720, list.width - 48)
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: Theme.space300

            SettingsSection {
                objectName: "errorSection"
                width: parent.width
                visible: settings.showsError
                title: "错误处理"
                SettingsRow {
                    id: clearErrorRow
                    objectName: "clearErrorRow"
                    glyph: SettingsIcons.warning
                    iconColor: Theme.yellow
                    text: "清除错误"
                    subtitle: settings.errorMessage
                    onClicked: settings.clearError()
                }
            }

            SettingsSection {
                width: parent.width
                title: "账户"
                SettingsInfoRow {
                    objectName: "accountRow"
                    glyph: SettingsIcons.person
                    label: "账号"
                    value: settings.accountName
                }
                SettingsRow {
                    id: signOutRow
                    objectName: "signOutRow"
                    divided: true
                    glyph: SettingsIcons.signOut
                    iconColor: Theme.danger
                    text: "退出登录"
                    subtitle: "退出当前账户"
                    onClicked: settings.askSignOut()
                }
            }

            SettingsSection {
                objectName: "startupSection"
                width: parent.width
                title: "启动"
                SettingsSwitchRow {
                    switchName: "autostartSwitch"
                    glyph: SettingsIcons.power
                    title: "开机启动"
                    subtitle: "登录系统后自动启动，窗口最小化"
                    checked: settings.autostart
                    onToggled: on => settings.setAutostart(on)
                }
                SettingsSwitchRow {
                    switchName: "autoConnectSwitch"
                    divided: true
                    glyph: SettingsIcons.bolt
                    title: "启动后自动连接"
                    subtitle: "启动后以上次的节点和模式自动连接"
                    checked: settings.autoConnect
                    onToggled: on => settings.setAutoConnect(on)
                }
            }

            SettingsSection {
                width: parent.width
                title: "防丢失"
                SettingsRow {
                    objectName: "lossPreventionRow"
                    glyph: SettingsIcons.shield
                    text: "防丢失页面"
                    subtitle: "保存官方网址，防止找不到应用"
                    onClicked: settings.openLossPrevention()
                }
                SettingsRow {
                    objectName: "shareRow"
                    divided: true
                    glyph: SettingsIcons.share
                    iconColor: Theme.success
                    text: "分享应用"
                    subtitle: "推荐给朋友，一起享受高速网络"
                    onClicked: settings.openShare()
                }
            }

            SettingsSection {
                width: parent.width
                title: "帮助"
                SettingsRow {
                    objectName: "customerServiceRow"
                    glyph: SettingsIcons.headset
                    iconColor: Theme.blue
                    text: "在线客服"
                    subtitle: "遇到问题？联系我们"
                    onClicked: settings.openCustomerService()
                }
            }

            SettingsSection {
                width: parent.width
                title: "API设置"
                SettingsRow {
                    objectName: "sourceRow"
                    glyph: SettingsIcons.swap
                    iconColor: Theme.cyan
                    text: "源切换"
                    subtitle: settings.currentSource
                    onClicked: settings.openSources()
                }
            }

            SettingsSection {
                width: parent.width
                title: "账号安全"
                SettingsRow {
                    objectName: "deleteAccountRow"
                    glyph: SettingsIcons.trash
                    iconColor: Theme.danger
                    text: "注销账号"
                    subtitle: "永久删除账号所有信息"
                    onClicked: settings.askDeleteAccount()
                }
            }

            SettingsSection {
                width: parent.width
                title: "关于"
                SettingsInfoRow {
                    objectName: "versionRow"
                    glyph: SettingsIcons.tag
                    iconColor: Theme.grey
                    label: "版本"
                    value: settings.versionText
                }
            }

            SettingsSection {
                width: parent.width
                title: "法律条款"
                SettingsRow {
                    objectName: "termsRow"
                    glyph: SettingsIcons.document
                    iconColor: Theme.grey
                    text: "服务条款"
                    subtitle: "查看应用使用协议"
                    onClicked: settings.openTerms()
                }
                SettingsRow {
                    objectName: "privacyRow"
                    divided: true
                    glyph: SettingsIcons.lock
                    iconColor: Theme.grey
                    text: "隐私协议"
                    subtitle: "查看隐私保护政策"
                    onClicked: settings.openPrivacyPolicy()
                }
            }
        }
    }

    Rectangle {
        anchors.fill: header
        color: Theme.background
    }
    PageHeader {
        id: header
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        title: "设置"
    }

    LossPreventionDialog {
        controller: settings
        intro: "请保存以下信息，以便随时找到我们："
        note: "建议截图保存"
    }
    ShareDialog {
        controller: settings
        intro: "分享给朋友，一起享受高速网络体验"
    }
    SourceDialog {
        controller: settings
        intro: "选择线路源，网络异常时可尝试切换"
        note: "网络请求失败时会自动切换源"
    }
}
