import QtQuick
import QtQuick.Layouts
import Velmora

// The main home form: remaining time and activities at the top, the connect button, the node and the
// routing mode, and the bar "加速", "套餐", "设置".
Rectangle {
    id: page
    property string screenName: "AccelerateHomeScreen"
    color: Theme.background

    function handleBack() { return controller.handleBack() }

    HomeController {
        id: controller
        mainForm: true
        onLeaveApplicationRequested: page.Window.window.showMinimized()
    }
    Component.onCompleted: Qt.callLater(controller.start)

    Item {
        anchors.fill: parent
        visible: controller.signedIn

        RowLayout {
            id: header
            anchors.top: parent.top
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.margins: 24
            spacing: 12

            BrandBadge {
                size: 40
            }
            Text {
                text: "Velmora加速器"
                color: Theme.text
                font.pixelSize: Theme.fontTitle
                font.bold: true
            }
            Item { Layout.fillWidth: true }

            Text {
                objectName: "rechargeHint"
                visible: controller.expired
                text: "←充值后点击刷新时间"
                color: Theme.danger
                font.pixelSize: Theme.fontSmall
                Layout.rightMargin: 0
                Layout.alignment: Qt.AlignVCenter
            }
            // Remaining-time chip, next to the activity chip.
            Rectangle {
                objectName: "remainingTimeBlock"
                Layout.preferredHeight: 38
                Layout.preferredWidth: chipRow.implicitWidth + 28
                radius: 19
                color: remainingTap.pressed ? Theme.surfaceRaised : Theme.surface
                border.color: Qt.rgba(controller.remainingColor.r, controller.remainingColor.g,
                                      controller.remainingColor.b, 0.55)
                Row {
                    id: chipRow
                    anchors.centerIn: parent
                    spacing: 8
                    SvgIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        path: Icons.clock
                        color: controller.remainingColor
                        size: 18
                    }
                    Text {
                        objectName: "remainingText"
                        anchors.verticalCenter: parent.verticalCenter
                        text: controller.remainingText
                        color: controller.remainingColor
                        font.pixelSize: Theme.fontBody
                        font.bold: true
                    }
                }
                MouseArea {
                    id: remainingTap
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: controller.refresh()
                }
            }
            Rectangle {
                objectName: "activityEntry"
                Layout.preferredHeight: 38
                Layout.preferredWidth: activityRow.implicitWidth + 28
                radius: 19
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0; color: "#F97316" }
                    GradientStop { position: 1; color: "#EF4444" }
                }
                Row {
                    id: activityRow
                    anchors.centerIn: parent
                    spacing: 6
                    SvgIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        path: Icons.gift
                        color: Theme.text
                        size: 18
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "活动"
                        color: Theme.text
                        font.pixelSize: Theme.fontBody
                        font.bold: true
                    }
                }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: controller.tapActivity()
                }
            }
        }

        ColumnLayout {
            anchors.top: header.bottom
            anchors.bottom: tabs.top
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 0

            Item { Layout.fillHeight: true }
            ConnectButton {
                Layout.alignment: Qt.AlignHCenter
                diameter: 190
                label: controller.buttonLabel
                tint: controller.buttonColor
                busy: controller.buttonBusy
                onTapped: controller.tapConnect()
            }
            Item { Layout.preferredHeight: 44 }
            NodeEntry {
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredWidth: 440
                flag: controller.nodeFlag
                name: controller.nodeName
                hasNode: controller.hasNode
                highlighted: controller.connected
                onTapped: controller.tapNode()
            }
            Item { Layout.preferredHeight: 14 }
            ModeSelector {
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredWidth: 440
                globalMode: controller.globalMode
                onModeTapped: global => controller.tapMode(global)
            }
            Item { Layout.fillHeight: true }
        }

        HomeTabBar {
            id: tabs
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            firstLabel: "加速"
            onTabTapped: index => controller.tapTab(index)
        }
    }
}
