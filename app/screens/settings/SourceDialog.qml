import QtQuick
import QtQuick.Layouts
import Velmora

// "源切换": one row per API domain in list order, a numbered badge and the masked domain, the current
// one checked and highlighted. A tap switches to that source; the dialog stays open and redraws.
SettingsDialogFrame {
    id: dialog
    property SettingsPageController controller
    property string intro
    property string note

    objectName: "sourceDialog"
    title: "源切换"
    glyph: SettingsIcons.swap
    shown: controller && controller.dialog === SettingsPageController.Source
    onCloseRequested: controller.closeDialog()

    Text {
        visible: text.length > 0
        Layout.fillWidth: true
        textFormat: Text.PlainText
        text: dialog.intro
        color: Theme.textSecondary
        font.pixelSize: Theme.fontBody
        wrapMode: Text.Wrap
    }
    Repeater {
        model: dialog.controller ? dialog.controller.sources : []
        delegate: ChoiceButton {
            id: source
            required property var modelData
            required property int index
            readonly property bool current: modelData.current
            objectName: "source_" + index
            Layout.fillWidth: true
            implicitHeight: 52
            checked: source.current
            Accessible.name: "源" + source.modelData.number + " " + source.modelData.label
            onClicked: dialog.controller.chooseSource(index)
            background: Rectangle {
                radius: Theme.radius150
                color: source.current ? Theme.tint(Theme.cyan, Theme.alpha12) : source.down ? Theme.border : Theme.background
                border.color: source.current ? Theme.cyan : source.hovered ? Theme.border : Theme.borderVeil
                border.width: source.current ? Theme.strokeHeavy : Theme.strokeHairline
            }
            contentItem: RowLayout {
                spacing: Theme.space150
                Rectangle {
                    Layout.leftMargin: Theme.space150
                    Layout.preferredWidth: 28
                    Layout.preferredHeight: 28
                    radius: Theme.radius175
                    color: source.current ? Theme.cyan : Theme.surfaceRaised
                    Text {
                        anchors.centerIn: parent
                        textFormat: Text.PlainText
                        text: source.modelData.number
                        color: Theme.text
                        font.pixelSize: Theme.fontSmall
                        font.weight: Theme.weightBold
                    }
                }
                Text {
                    objectName: "sourceLabel"
                    Layout.fillWidth: true
                    textFormat: Text.PlainText
                    text: source.modelData.label
                    color: source.current ? Theme.cyan : Theme.text
                    font.pixelSize: Theme.fontBody
                    font.weight: source.current ? Theme.weightBold : Theme.weightRegular
                    elide: Text.ElideMiddle
                }
                SvgIcon {
                    objectName: "sourceCheck"
                    Layout.rightMargin: Theme.space175
                    visible: source.current
                    size: 20
                    strokeWidth: 2.4
                    color: Theme.cyan
                    path: SettingsIcons.check
                }
            }
        }
    }
    SettingsNoteBox {
        visible: dialog.note.length > 0
        text: dialog.note
    }
    DialogButton {
        Layout.fillWidth: true
        objectName: "sourceClose"
        Layout.topMargin: Theme.space050
        text: "关闭"
        onClicked: dialog.controller.closeDialog()
    }
}
