import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora

// The plans page opened from the main home form: back arrow and, for guests, the "绑定账号" chip; the
// heading; a two-column grid of plan cards (or a spinner, or the empty state); the crediting notice;
// and "立即购买" for the selected plan. The chooser and the binding dialog open over it.
Rectangle {
    id: page
    objectName: "PlansScreen"
    property string screenName: "PlansScreen"
    gradient: Gradient {
        GradientStop {
            position: 0
            color: Theme.background
        }
        GradientStop {
            position: 0.55
            color: Theme.offerMiddle
        }
        GradientStop {
            position: 1
            color: Theme.offerBottom
        }
    }

    function handleBack() {
        return controller.handleBack();
    }

    PlansController {
        id: controller
        onBindingRequested: bindDialog.show()
    }
    // The first plan card when the plans are there, else the back arrow.
    PageFocus {
        page: page
        initial: () => cards.count > 0 ? cards.itemAt(0) : back
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.topMargin: Theme.space175
        anchors.bottomMargin: Theme.space250
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: Theme.space150
            Layout.rightMargin: Theme.space250
            BackButton {
                id: back
            }
            Item {
                Layout.fillWidth: true
            }
            TapButton {
                id: bindChip
                objectName: "bindChip"
                visible: controller.guest
                ringRadius: Theme.radius200
                text: "绑定账号"
                hoverEnabled: true
                implicitHeight: 32
                implicitWidth: chipRow.implicitWidth + 24
                onClicked: controller.openBinding()
                background: Rectangle {
                    radius: Theme.radius200
                    color: bindChip.down ? Theme.tint(Theme.accent, Theme.alpha18) : bindChip.hovered ? Theme.tint(Theme.accent, Theme.alpha10) : "transparent"
                    border.color: Theme.accent
                    border.width: 1.2
                }
                contentItem: Item {
                    Row {
                        id: chipRow
                        anchors.centerIn: parent
                        spacing: Theme.space075
                        SvgIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            path: PlanIcons.link
                            size: 16
                            color: Theme.accent
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            textFormat: Text.PlainText
                            text: bindChip.text
                            color: Theme.accent
                            font.pixelSize: Theme.fontSmall
                            font.weight: Theme.weightBold
                        }
                    }
                }
            }
        }

        Text {
            Layout.leftMargin: Theme.space250
            Layout.topMargin: Theme.space075
            text: "选择套餐"
            color: Theme.text
            font.pixelSize: Theme.fontDisplay
            font.weight: Theme.weightBold
        }
        Text {
            Layout.leftMargin: Theme.space250
            Layout.topMargin: Theme.space075
            text: "畅享高速网络加速"
            color: Theme.textSecondary
            font.pixelSize: Theme.fontBody
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.topMargin: Theme.space175

            BusyIndicator {

                palette.dark: Theme.accent
                objectName: "plansLoading"
                anchors.centerIn: parent
                visible: controller.showsSpinner
                running: visible
                implicitWidth: 56
                implicitHeight: 56
            }

            Flickable {
                id: plansArea
                objectName: "planGrid"
                anchors.fill: parent
                visible: controller.showsPlans
                clip: true
                contentWidth: width
                contentHeight: grid.height + 20
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {
                }

                Grid {
                    id: grid
                    x: 20
                    y: 8
                    columns: 2
                    columnSpacing: Theme.space150
                    rowSpacing: Theme.space150
                    Repeater {
                        id: cards
                        model: controller.plans
                        delegate: PlanCard {
                            objectName: "planCard_" + index
                            width: (page.width - 52) / 2
                            onClicked: controller.selectPlan(index)
                            onMoveRequested: step => {
                                const next = cards.itemAt(index + step);
                                if (next)
                                    next.forceActiveFocus(Qt.TabFocusReason);
                            }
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

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: Theme.space250
            Layout.rightMargin: Theme.space250
            Layout.topMargin: Theme.space150
            spacing: Theme.space100
            SvgIcon {
                Layout.alignment: Qt.AlignTop
                path: PlanIcons.info
                size: 16
                color: Theme.textSecondary
            }
            Text {
                Layout.fillWidth: true
                text: "充值成功后可能有2~3分钟延迟，未到账可关闭APP重新打开"
                color: Theme.textSecondary
                font.pixelSize: Theme.fontSmall
                wrapMode: Text.Wrap
            }
        }

        PlanButton {
            objectName: "buyButton"
            Layout.fillWidth: true
            Layout.leftMargin: Theme.space250
            Layout.rightMargin: Theme.space250
            Layout.topMargin: Theme.space150
            Layout.preferredHeight: 52
            text: "立即购买"
            enabled: controller.hasSelection
            onClicked: controller.buy()
        }
    }

    BindAccountDialog {
        id: bindDialog
        form: HomeForm.Accelerate
    }
    PayChooserDialog {
        chooser: controller.chooser
        onConfirmClicked: controller.confirmPayment()
    }
}
