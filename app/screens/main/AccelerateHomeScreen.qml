import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora

// The main home form: remaining time and activities at the top, the connect button, the node and the
// routing mode, and the bar "加速", "套餐", "设置". The middle scrolls when the window is too low for it.
Rectangle {
    id: page
    property string screenName: "AccelerateHomeScreen"
    color: Theme.background
    readonly property color remainingColor: Theme.hue(controller.remainingHue)

    function handleBack() {
        return controller.handleBack();
    }

    HomeController {
        id: controller
        form: HomeForm.Accelerate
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

        RowLayout {
            id: header
            anchors.top: parent.top
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.margins: Theme.space300
            spacing: Theme.space150

            BrandBadge {
                size: 40
            }
            Text {
                Layout.fillWidth: true
                Layout.minimumWidth: 60
                text: "Velmora加速器"
                color: Theme.text
                font.pixelSize: Theme.fontTitle
                font.weight: Theme.weightBold
                elide: Text.ElideRight
            }

            HomeChip {
                objectName: "activityEntry"
                Accessible.name: "活动"
                fillGradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop {
                        position: 0
                        color: Theme.orange
                    }
                    GradientStop {
                        position: 1
                        color: Theme.danger
                    }
                }
                onClicked: controller.tapActivity()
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
                    font.weight: Theme.weightBold
                }
            }
            // The remaining-time chip; tapping it refreshes the time.
            HomeChip {
                id: remainingChip
                objectName: "remainingTimeBlock"
                edge: Theme.tint(page.remainingColor, Theme.alpha55)
                Accessible.name: controller.remainingText
                Accessible.description: "点击刷新时间"
                onClicked: controller.refresh()
                SvgIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    path: Icons.clock
                    color: page.remainingColor
                    size: 18
                }
                Text {
                    objectName: "remainingText"
                    anchors.verticalCenter: parent.verticalCenter
                    textFormat: Text.PlainText
                    text: controller.remainingText
                    color: page.remainingColor
                    font.pixelSize: Theme.fontBody
                    font.weight: Theme.weightBold
                }
            }
            // After the chip, so its arrow points at it.
            Text {
                objectName: "rechargeHint"
                visible: controller.expired
                text: "←充值后点击刷新时间"
                color: Theme.danger
                font.pixelSize: Theme.fontSmall
                Layout.alignment: Qt.AlignVCenter
            }
        }

        Flickable {
            id: middle
            objectName: "homeContent"
            anchors.top: header.bottom
            anchors.bottom: tabs.top
            anchors.left: parent.left
            anchors.right: parent.right
            clip: true
            contentWidth: width
            contentHeight: Math.max(height, column.implicitHeight + 2 * column.margin)
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {
            }

            // Centred when there is room, from the top with a margin when there is not.
            ColumnLayout {
                id: column
                readonly property real margin: 32
                x: (middle.width - width) / 2
                y: Math.max(margin, (middle.height - implicitHeight) / 2)
                width: Math.min(440, middle.width - 48)
                spacing: 0

                ConnectButton {
                    id: connectButton
                    Layout.alignment: Qt.AlignHCenter
                    diameter: 190
                    label: controller.buttonLabel
                    tint: Theme.hue(controller.buttonHue)
                    busy: controller.buttonBusy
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
                    Layout.preferredHeight: 28
                }
                NodeEntry {
                    Layout.fillWidth: true
                    flag: controller.nodeFlag
                    name: controller.nodeName
                    hasNode: controller.hasNode
                    highlighted: controller.connected
                    signalText: controller.signalText
                    onTapped: controller.tapNode()
                }
                Item {
                    Layout.preferredHeight: 14
                }
                ModeSelector {
                    Layout.fillWidth: true
                    globalMode: controller.globalMode
                    onModeTapped: global => controller.tapMode(global)
                }
            }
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
