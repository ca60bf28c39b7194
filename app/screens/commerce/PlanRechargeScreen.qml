import QtQuick
import QtQuick.Controls
import Velmora

// The plan recharge page opened from the home form: title bar "套餐充值"; the scrolling content holds
// the account card, the heading and a two-column grid of plan cards with their own buy buttons (or a
// spinner, or the empty state). Pulling the content down reloads both lists.
Rectangle {
    id: page
    objectName: "PlanRechargeScreen"
    property string screenName: "PlanRechargeScreen"
    color: Theme.background

    function handleBack() {
        return controller.handleBack();
    }

    PlanRechargeController {
        id: controller
        onBindingRequested: bindDialog.show()
    }
    PageFocus {
        page: page
        initial: () => cards.count > 0 ? cards.itemAt(0) : header.backButton
    }

    PageHeader {
        id: header
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        title: "套餐充值"
    }

    // The pull-down: an arrow that turns as the content is pulled, a spinner while a reload runs.
    Item {
        id: pull
        readonly property real distance: Math.max(0, -content.contentY)
        readonly property real threshold: 72
        anchors.top: header.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        width: 40
        height: Math.min(distance, threshold)
        visible: distance > 4 || (controller.loading && controller.showsPlans)
        z: 1

        LineGlyph {
            anchors.centerIn: parent
            visible: !(controller.loading && controller.showsPlans)
            size: 22
            color: pull.distance >= pull.threshold ? Theme.accent : Theme.textSecondary
            path: PlanIcons.refresh
            rotation: pull.distance / pull.threshold * 270
            opacity: Math.min(1, pull.distance / pull.threshold)
        }
        BusyIndicator {
            palette.dark: Theme.accent
            objectName: "pullReloading"
            anchors.top: parent.top
            anchors.topMargin: Theme.space075
            anchors.horizontalCenter: parent.horizontalCenter
            visible: controller.loading && controller.showsPlans
            running: visible
            implicitWidth: 30
            implicitHeight: 30
        }
    }

    Flickable {
        id: content
        objectName: "rechargeContent"
        anchors.top: header.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        clip: true
        contentWidth: width
        contentHeight: column.height + 48
        flickableDirection: Flickable.VerticalFlick
        boundsBehavior: Flickable.DragOverBounds
        onDragEnded: if (pull.distance >= pull.threshold)
            controller.reload()
        ScrollBar.vertical: ScrollBar {
        }

        Column {
            id: column
            x: 24
            y: 24
            width: content.width - 48
            spacing: Theme.space250

            PlanAccountCard {
                objectName: "accountCard"
                width: parent.width
                line: controller.accountLine
                note: controller.accountNote
                guest: controller.guest
                onBindClicked: controller.openBinding()
            }

            Text {
                text: "选择套餐"
                color: Theme.text
                font.pixelSize: Theme.fontTitle
                font.weight: Theme.weightBold
            }

            Item {
                width: parent.width
                height: controller.showsPlans ? grid.height : 280

                BusyIndicator {

                    palette.dark: Theme.accent
                    objectName: "plansLoading"
                    anchors.centerIn: parent
                    visible: controller.showsSpinner
                    running: visible
                    implicitWidth: 56
                    implicitHeight: 56
                }
                Grid {
                    id: grid
                    objectName: "planGrid"
                    visible: controller.showsPlans
                    columns: 2
                    columnSpacing: Theme.space150
                    rowSpacing: Theme.space150
                    Repeater {
                        id: cards
                        model: controller.plans
                        delegate: PlanRechargeCard {
                            objectName: "planCard_" + index
                            width: (column.width - 12) / 2
                            height: 200
                            onClicked: controller.selectPlan(index)
                            onBuyClicked: controller.buyPlan(index)
                            onMoveRequested: step => {
                                const next = cards.itemAt(index + step);
                                if (next)
                                    next.forceActiveFocus(Qt.TabFocusReason);
                            }
                        }
                    }
                }
                PlanEmptyState {
                    objectName: "plansEmpty"
                    anchors.centerIn: parent
                    visible: controller.showsEmpty
                    onReloadClicked: controller.reload()
                }
            }
        }
    }

    BindAccountDialog {
        id: bindDialog
        form: HomeForm.Home
    }
    PayChooserDialog {
        chooser: controller.chooser
        onConfirmClicked: controller.confirmPayment()
    }
}
