import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora

// "选择支付方式" over a plan page, drawn from its controller's chooser. On the plan recharge page: the
// platforms under "支付平台", the payment types with their icons under "支付类型", and "立即支付". On the
// plans page: platform chips, type chips, the proxy warning and "确认支付". A tap beside it counts as
// "取消".
PopupFrame {
    id: dialog
    objectName: "payChooser"
    property PayChooser chooser
    readonly property bool recharge: chooser ? chooser.showsIcons : false
    signal confirmClicked

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(460, parent ? parent.width - 48 : 460)
    height: Math.min(implicitHeight, parent ? parent.height - 32 : implicitHeight)
    visible: chooser ? chooser.opened : false
    closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
    onClosed: if (chooser && chooser.opened)
        chooser.cancel()

    scrim: Theme.scrimDeep

    contentItem: ColumnLayout {
        objectName: "payChooserContent"
        spacing: Theme.space175
        Accessible.role: Accessible.Dialog
        Accessible.name: "选择支付方式"

        Text {
            Layout.fillWidth: true
            text: "选择支付方式"
            Accessible.role: Accessible.Heading
            color: Theme.text
            font.pixelSize: Theme.fontTitle
            font.weight: Theme.weightBold
        }

        // The choices scroll when the window is too low for them; the title and the buttons stay.
        Flickable {
            id: choices
            Layout.fillWidth: true
            Layout.fillHeight: true
            // Room round the choices for the focus ring.
            implicitHeight: body.implicitHeight + 8
            contentWidth: width
            contentHeight: body.implicitHeight + 8
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {
            }

            ColumnLayout {
                id: body
                x: 4
                y: 4
                width: choices.width - 8
                spacing: Theme.space175

                Text {
                    visible: dialog.recharge
                    text: "支付平台"
                    color: Theme.textSecondary
                    font.pixelSize: Theme.fontSmall
                }
                Flow {
                    Layout.fillWidth: true
                    spacing: Theme.space125
                    Repeater {
                        model: dialog.chooser ? dialog.chooser.platforms : []
                        delegate: PayChip {
                            required property int index
                            required property string modelData
                            objectName: "payPlatformChip_" + index
                            text: modelData
                            chosen: index === dialog.chooser.platformIndex
                            onClicked: dialog.chooser.choosePlatform(index)
                        }
                    }
                }

                Text {
                    visible: dialog.recharge
                    Layout.topMargin: Theme.space050
                    text: "支付类型"
                    color: Theme.textSecondary
                    font.pixelSize: Theme.fontSmall
                }
                ColumnLayout {
                    visible: dialog.recharge
                    Layout.fillWidth: true
                    spacing: Theme.space100
                    Repeater {
                        model: dialog.recharge ? dialog.chooser.types : []
                        delegate: PayTypeItem {
                            required property int index
                            required property var modelData
                            Layout.fillWidth: true
                            objectName: "payTypeItem_" + index
                            text: modelData.label
                            iconSource: modelData.icon
                            chosen: modelData.selected
                            onClicked: dialog.chooser.chooseType(index)
                        }
                    }
                }
                Rectangle {
                    visible: !dialog.recharge
                    Layout.fillWidth: true
                    Layout.preferredHeight: 1
                    color: Theme.border
                }
                Flow {
                    visible: !dialog.recharge
                    Layout.fillWidth: true
                    spacing: Theme.space125
                    Repeater {
                        model: !dialog.recharge && dialog.chooser ? dialog.chooser.types : []
                        delegate: PayChip {
                            required property int index
                            required property var modelData
                            objectName: "payTypeItem_" + index
                            text: modelData.label
                            chosen: modelData.selected
                            outlined: true
                            onClicked: dialog.chooser.chooseType(index)
                        }
                    }
                }

                Rectangle {
                    objectName: "payWarning"
                    visible: !dialog.recharge
                    Layout.fillWidth: true
                    Layout.preferredHeight: warningRow.implicitHeight + 24
                    radius: Theme.radius150
                    color: Theme.tint(Theme.warning, Theme.alpha12)
                    border.color: Theme.tint(Theme.warning, Theme.alpha55)
                    RowLayout {
                        id: warningRow
                        anchors.fill: parent
                        anchors.margins: Theme.space150
                        spacing: Theme.space125
                        SvgIcon {
                            Layout.alignment: Qt.AlignTop
                            path: PlanIcons.warning
                            size: 18
                            color: Theme.warning
                        }
                        Text {
                            Layout.fillWidth: true
                            text: "如果出现无法充值，请关闭所有代理再发起充值"
                            color: Theme.warningLight
                            font.pixelSize: Theme.fontSmall
                            wrapMode: Text.Wrap
                        }
                    }
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: Theme.space075
            spacing: Theme.space125
            Item {
                Layout.fillWidth: true
            }
            Button {
                id: cancel
                objectName: "payCancelButton"
                text: "取消"
                Accessible.name: text
                hoverEnabled: true
                onClicked: dialog.chooser.cancel()
                contentItem: Text {
                    textFormat: Text.PlainText
                    text: cancel.text
                    color: Theme.textSecondary
                    font.pixelSize: Theme.fontBody
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                FocusRing {
                    controlRadius: Theme.radius150
                }
                background: Rectangle {
                    implicitWidth: 92
                    implicitHeight: 42
                    radius: Theme.radius150
                    color: cancel.hovered ? Theme.surfaceRaised : Theme.fillSubtle
                    border.color: Theme.border
                }
            }
            PlanButton {
                objectName: "payConfirmButton"
                Layout.preferredWidth: 124
                Layout.preferredHeight: 42
                implicitHeight: 42
                fontSize: Theme.fontBody
                text: dialog.chooser ? dialog.chooser.confirmText : ""
                enabled: dialog.chooser ? dialog.chooser.canConfirm : false
                onClicked: dialog.confirmClicked()
            }
        }
    }
}
