import QtQuick
import QtQuick.Layouts
import Velmora

// "防丢失信息": the addresses to keep, each with its copy button, a note, and "关闭".
SettingsDialogFrame {
    id: dialog
    property SettingsPageController controller
    property string intro
    property string note
    property color noteTint: Theme.accent

    objectName: "lossPreventionDialog"
    title: "防丢失信息"
    glyph: SettingsIcons.shield
    shown: controller && controller.dialog === SettingsPageController.LossPrevention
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
        model: dialog.controller ? dialog.controller.lossPreventionRows : []
        delegate: SettingsCopyRow {
            required property var modelData
            label: modelData.label
            value: modelData.value
            onCopyClicked: dialog.controller.copy(modelData.value)
        }
    }
    SettingsNoteBox {
        text: dialog.note
        tint: dialog.noteTint
    }
    DialogButton {
        Layout.fillWidth: true
        objectName: "lossPreventionClose"
        Layout.topMargin: Theme.space050
        text: "关闭"
        onClicked: dialog.controller.closeDialog()
    }
}
