import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora

// The update dialog of the home screen's page, opened by its version check: the orange update icon
// with "发现新版本", the version line when the version is known, "更新内容:" with the description, and
// "稍后更新" / "立即更新". Only its buttons close it; Escape is "稍后更新", the keyboard's cancel.
PopupFrame {
    id: dialog
    objectName: "updateDialog"
    property UpdateDialogController dialogController
    // An arrow rising inside a circle: a new version.
    readonly property string updateIcon: "M12 3 A9 9 0 1 1 11.99 3 M12 16.5 L12 7.5 M8.5 11 L12 7.5 L15.5 11"

    anchors.centerIn: parent
    width: Math.min(440, parent ? parent.width - 48 : 440)
    visible: dialogController ? dialogController.opened : false
    closePolicy: Popup.NoAutoClose
    padding: Theme.space325

    panelName: "updateDialogFrame"

    contentItem: ColumnLayout {
        objectName: "updateDialogContent"
        spacing: Theme.space175
        Keys.onEscapePressed: if (dialog.dialogController)
            dialog.dialogController.later()

        RowLayout {
            spacing: Theme.space150
            Rectangle {
                Layout.preferredWidth: 40
                Layout.preferredHeight: 40
                radius: Theme.radius150
                color: Theme.tint(Theme.orange, Theme.alpha16)
                SvgIcon {
                    objectName: "updateIcon"
                    anchors.centerIn: parent
                    size: 24
                    color: Theme.orange
                    path: dialog.updateIcon
                }
            }
            Text {
                Layout.fillWidth: true
                text: "发现新版本"
                color: Theme.text
                font.pixelSize: Theme.fontTitle
                font.weight: Theme.weightBold
            }
        }

        Text {
            objectName: "updateVersion"
            visible: text.length > 0
            Layout.fillWidth: true
            textFormat: Text.PlainText
            text: dialog.dialogController ? dialog.dialogController.versionLine : ""
            color: Theme.accent
            font.pixelSize: Theme.fontBody
            font.weight: Theme.weightBold
        }

        Text {
            Layout.fillWidth: true
            Layout.topMargin: Theme.space025
            text: "更新内容:"
            color: Theme.text
            font.pixelSize: Theme.fontBody
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: Math.min(notes.implicitHeight + 24, 220)
            radius: Theme.radius150
            color: Theme.background
            border.color: Theme.border

            Flickable {
                anchors.fill: parent
                anchors.margins: Theme.space150
                contentHeight: notes.implicitHeight
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                Text {
                    id: notes
                    objectName: "updateDescription"
                    width: parent.width
                    textFormat: Text.PlainText
                    text: dialog.dialogController ? dialog.dialogController.description : ""
                    color: Theme.textSecondary
                    font.pixelSize: Theme.fontLabel
                    lineHeight: 1.4
                    wrapMode: Text.Wrap
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: Theme.space075
            spacing: Theme.space150
            DialogButton {
                outlined: true
                implicitHeight: 46
                glyphStroke: Theme.iconStrokeBold
                objectName: "updateLaterButton"
                Layout.fillWidth: true
                text: "稍后更新"
                onClicked: dialog.dialogController.later()
            }
            DialogButton {
                outlined: true
                implicitHeight: 46
                glyphStroke: Theme.iconStrokeBold
                objectName: "updateNowButton"
                Layout.fillWidth: true
                filled: true
                fill: Theme.orange
                text: "立即更新"
                onClicked: dialog.dialogController.update()
            }
        }
    }
}
