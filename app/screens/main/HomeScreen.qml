import QtQuick
import QtQuick.Layouts
import Velmora

// The home form reached after registration: the activity banner, the remaining-time card, the connect
// button, the server with its latency, the routing mode, and the bar "首页", "套餐", "设置".
Rectangle {
    id: page
    property string screenName: "HomeScreen"
    color: Theme.background

    function handleBack() { return controller.handleBack() }

    HomeController {
        id: controller
        mainForm: false
        onLeaveApplicationRequested: page.Window.window.showMinimized()
    }
    Component.onCompleted: Qt.callLater(controller.start)

    Item {
        anchors.fill: parent
        visible: controller.signedIn

        ColumnLayout {
            anchors.top: parent.top
            anchors.bottom: tabs.top
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.topMargin: 20
            width: Math.min(parent.width - 48, 560)
            spacing: 14

            // Activity banner.
            Rectangle {
                objectName: "activityEntry"
                Layout.fillWidth: true
                Layout.preferredHeight: 54
                radius: 14
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0; color: "#7C3AED" }
                    GradientStop { position: 1; color: "#DB2777" }
                }
                RowLayout {
                    anchors.fill: parent
                    anchors.leftMargin: 18
                    anchors.rightMargin: 14
                    spacing: 10
                    SvgIcon { path: Icons.gift; color: Theme.text; size: 22 }
                    Text {
                        text: "活动"
                        color: Theme.text
                        font.pixelSize: Theme.fontBody + 1
                        font.bold: true
                    }
                    Rectangle {
                        width: hot.implicitWidth + 12
                        height: 20
                        radius: 10
                        color: Theme.danger
                        Text {
                            id: hot
                            anchors.centerIn: parent
                            text: "HOT"
                            color: Theme.text
                            font.pixelSize: 11
                            font.bold: true
                        }
                    }
                    Item { Layout.fillWidth: true }
                    SvgIcon { path: Icons.chevron; color: Theme.text; size: 18 }
                }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: controller.tapActivity()
                }
            }

            // Remaining-time card.
            Rectangle {
                objectName: "remainingTimeBlock"
                Layout.fillWidth: true
                Layout.preferredHeight: 78
                radius: 14
                color: cardTap.pressed ? Theme.surfaceRaised : Theme.surface
                border.color: Theme.border
                RowLayout {
                    anchors.fill: parent
                    anchors.leftMargin: 18
                    anchors.rightMargin: 18
                    spacing: 14
                    Rectangle {
                        Layout.preferredWidth: 42
                        Layout.preferredHeight: 42
                        radius: 21
                        color: Qt.rgba(controller.remainingColor.r, controller.remainingColor.g,
                                       controller.remainingColor.b, 0.15)
                        SvgIcon {
                            anchors.centerIn: parent
                            path: Icons.clock
                            color: controller.remainingColor
                            size: 22
                        }
                    }
                    Column {
                        Layout.fillWidth: true
                        spacing: 4
                        Text {
                            objectName: "remainingText"
                            text: controller.remainingText
                            color: controller.remainingColor
                            font.pixelSize: Theme.fontTitle
                            font.bold: true
                        }
                        Text {
                            objectName: "expiryLine"
                            visible: text.length > 0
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
                }
                MouseArea {
                    id: cardTap
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: controller.refresh()
                }
            }

            Item { Layout.fillHeight: true }
            ConnectButton {
                Layout.alignment: Qt.AlignHCenter
                diameter: 170
                label: controller.buttonLabel
                tint: controller.buttonColor
                busy: controller.buttonBusy
                spinnerWhenBusy: true
                message: controller.errorMessage
                onTapped: controller.tapConnect()
            }
            Item { Layout.fillHeight: true }
            NodeEntry {
                Layout.fillWidth: true
                flag: controller.nodeFlag
                name: controller.nodeName
                hasNode: controller.hasNode
                showLatency: true
                latencyText: controller.latencyText
                signalColor: controller.signalColor
                signalLevel: controller.signalLevel
                onTapped: controller.tapNode()
            }
            ModeSelector {
                Layout.fillWidth: true
                globalMode: controller.globalMode
                recommendSmart: true
                onModeTapped: global => controller.tapMode(global)
            }
            Item { Layout.preferredHeight: 6 }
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
}
