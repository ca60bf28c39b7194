import QtQuick
import QtQuick.Layouts
import Velmora

// "分享应用": the link to pass on and "复制链接" (which copies, closes and confirms) beside "关闭". The
// settings page shows the link in a box with the copy button full width above "关闭"; the panel shows
// it as selectable text with a note and the two buttons side by side.
SettingsDialogFrame {
    id: dialog
    property SettingsPageController controller
    property string intro
    property string note
    property bool stackedButtons: true

    objectName: "shareDialog"
    title: "分享应用"
    glyph: SettingsIcons.share
    shown: controller && controller.dialog === SettingsPageController.Share
    onCloseRequested: controller.closeDialog()

    Text {
        Layout.fillWidth: true
        textFormat: Text.PlainText
        text: dialog.intro
        color: Theme.textSecondary
        font.pixelSize: Theme.fontBody
        wrapMode: Text.Wrap
    }
    Rectangle {
        Layout.fillWidth: true
        implicitHeight: link.implicitHeight + 24
        radius: Theme.radius150
        color: Theme.background
        border.color: Theme.border
        TextEdit {
            id: link
            objectName: "shareLink"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            anchors.margins: Theme.space150
            textFormat: TextEdit.PlainText
            text: dialog.controller ? dialog.controller.shareLink : ""
            readOnly: true
            selectByMouse: true
            color: Theme.accent
            selectionColor: Theme.accentDeep
            font.pixelSize: Theme.fontBody
            wrapMode: TextEdit.WrapAnywhere
            // At most two lines.
            height: Math.min(implicitHeight, 2 * Math.ceil(font.pixelSize * 1.4))
            clip: true
        }
    }
    SettingsNoteBox {
        visible: dialog.note.length > 0
        text: dialog.note
        tint: Theme.success
        glyph: SettingsIcons.info
    }
    GridLayout {
        Layout.fillWidth: true
        Layout.topMargin: Theme.space050
        columns: dialog.stackedButtons ? 1 : 2
        rowSpacing: Theme.space125
        columnSpacing: Theme.space150
        DialogButton {
            Layout.fillWidth: true
            objectName: "shareClose"
            Layout.row: dialog.stackedButtons ? 1 : 0
            Layout.column: 0
            text: "关闭"
            onClicked: dialog.controller.closeDialog()
        }
        DialogButton {
            Layout.fillWidth: true
            objectName: "shareCopy"
            Layout.row: 0
            Layout.column: dialog.stackedButtons ? 0 : 1
            filled: true
            fill: Theme.successDeep
            glyph: dialog.stackedButtons ? SettingsIcons.copy : ""
            text: "复制链接"
            onClicked: dialog.controller.copyShareLink()
        }
    }
}
