import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora

// The home form reached after registration: the activity banner, the remaining-time card, the connect
// button, the server with its latency, the routing mode, and the bar "首页", "套餐", "设置".
Rectangle {
    id: page
    property string screenName: "HomeScreen"
    color: Theme.background
    readonly property color remainingColor: Theme.hue(controller.remainingHue)

    function handleBack() {
        return controller.handleBack();
    }

    HomeController {
        id: controller
        form: HomeForm.Home
        onLeaveApplicationRequested: page.Window.window.showMinimized()
    }
    Component.onCompleted: Qt.callLater(controller.start)
    PageFocus {
        page: page
        initial: connectButton
    }

    Item {
        anchors.fill: parent
        visible: controller.signedIn

        Flickable {
            id: content
            objectName: "homeContent"
            anchors.top: parent.top
            anchors.bottom: tabs.top
            anchors.left: parent.left
            anchors.right: parent.right
            clip: true
            contentWidth: width
            contentHeight: Math.max(height, column.implicitHeight + 40)
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {
            }

            // Fills the height when there is room (the spacers share it); scrolls when there is not.
            ColumnLayout {
                id: column
                x: (content.width - width) / 2
                y: 20
                width: Math.min(content.width - 48, 560)
                height: content.contentHeight - 40
                spacing: Theme.space175

                // Activity banner.
                TapButton {
                    objectName: "activityEntry"
                    Layout.fillWidth: true
                    Layout.preferredHeight: 54
                    ringRadius: Theme.radius175
                    Accessible.name: "活动"
                    Accessible.description: "HOT"
                    onClicked: controller.tapActivity()
                    background: Rectangle {
                        radius: Theme.radius175
                        gradient: Gradient {
                            orientation: Gradient.Horizontal
                            GradientStop {
                                position: 0
                                color: Theme.violet
                            }
                            GradientStop {
                                position: 1
                                color: Theme.pink
                            }
                        }
                    }
                    contentItem: RowLayout {
                        spacing: Theme.space125
                        Item {
                            Layout.preferredWidth: 8
                        }
                        LineGlyph {
                            path: Icons.gift
                            color: Theme.text
                            size: 22
                        }
                        Text {
                            text: "活动"
                            color: Theme.text
                            font.pixelSize: Theme.fontBodyLarge
                            font.weight: Theme.weightBold
                        }
                        Rectangle {
                            width: hot.implicitWidth + 12
                            height: 20
                            radius: Theme.radius125
                            color: Theme.danger
                            Text {
                                id: hot
                                anchors.centerIn: parent
                                text: "HOT"
                                color: Theme.text
                                font.pixelSize: Theme.fontMicro
                                font.weight: Theme.weightBold
                            }
                        }
                        Item {
                            Layout.fillWidth: true
                        }
                        LineGlyph {
                            path: Icons.chevron
                            color: Theme.text
                            size: 18
                        }
                        Item {
                            Layout.preferredWidth: 4
                        }
                    }
                }

                // Remaining-time card; tapping it refreshes the time.
                TapButton {
                    id: remainingCard
                    objectName: "remainingTimeBlock"
                    Layout.fillWidth: true
                    Layout.preferredHeight: 78
                    ringRadius: Theme.radius175
                    Accessible.name: controller.remainingText
                    Accessible.description: (controller.expiryLine.length > 0 ? controller.expiryLine + "，" : "") + "点我刷新时间"
                    onClicked: controller.refresh()
                    background: Rectangle {
                        radius: Theme.radius175
                        color: remainingCard.down ? Theme.surfaceRaised : Theme.surface
                        border.color: Theme.border
                    }
                    contentItem: RowLayout {
                        spacing: Theme.space175
                        Item {
                            Layout.preferredWidth: 4
                        }
                        Rectangle {
                            Layout.preferredWidth: 42
                            Layout.preferredHeight: 42
                            radius: width / 2
                            color: Theme.tint(page.remainingColor, Theme.alpha15)
                            LineGlyph {
                                anchors.centerIn: parent
                                path: Icons.clock
                                color: page.remainingColor
                                size: 22
                            }
                        }
                        Column {
                            Layout.fillWidth: true
                            spacing: Theme.space050
                            Text {
                                objectName: "remainingText"
                                textFormat: Text.PlainText
                                text: controller.remainingText
                                color: page.remainingColor
                                font.pixelSize: Theme.fontTitle
                                font.weight: Theme.weightBold
                            }
                            Text {
                                objectName: "expiryLine"
                                visible: text.length > 0
                                textFormat: Text.PlainText
                                text: controller.expiryLine
                                color: Theme.textSecondary
                                font.pixelSize: Theme.fontSmall
                            }
                        }
                        Text {
                            text: "(点我刷新时间)"
                            color: Theme.textDim
                            font.pixelSize: Theme.fontSmall
                        }
                        Item {
                            Layout.preferredWidth: 4
                        }
                    }
                }

                Item {
                    Layout.fillHeight: true
                    Layout.minimumHeight: 28
                }
                ConnectButton {
                    id: connectButton
                    Layout.alignment: Qt.AlignHCenter
                    diameter: 170
                    label: controller.buttonLabel
                    tint: Theme.hue(controller.buttonHue)
                    busy: controller.buttonBusy
                    spinnerWhenBusy: true
                    message: controller.errorMessage
                    onTapped: controller.tapConnect()
                }
                TunnelStatus {
                    Layout.alignment: Qt.AlignHCenter
                    Layout.topMargin: Theme.space400
                    shown: controller.connected
                    healthText: controller.healthText
                    healthProblem: controller.healthProblem
                    downloadSpeed: controller.downloadSpeed
                    uploadSpeed: controller.uploadSpeed
                    sessionTraffic: controller.sessionTraffic
                }
                Item {
                    Layout.fillHeight: true
                    Layout.minimumHeight: 28
                }
                NodeEntry {
                    Layout.fillWidth: true
                    flag: controller.nodeFlag
                    name: controller.nodeName
                    hasNode: controller.hasNode
                    showLatency: true
                    latencyText: controller.latencyText
                    signalColor: Theme.hue(controller.signalHue)
                    signalLevel: controller.signalLevel
                    signalText: controller.signalText
                    onTapped: controller.tapNode()
                }
                ModeSelector {
                    Layout.fillWidth: true
                    globalMode: controller.globalMode
                    recommendSmart: true
                    onModeTapped: global => controller.tapMode(global)
                }
                Item {
                    Layout.preferredHeight: 6
                }
            }
        }

        HomeTabBar {
            id: tabs
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            firstLabel: "首页"
            onTabTapped: index => controller.tapTab(index)
        }
    }

    UpdateDialog {
        dialogController: controller.updateDialog
    }
}
