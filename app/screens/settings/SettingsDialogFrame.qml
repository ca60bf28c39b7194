import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora

// The frame of the settings pages' own dialogs: modal, an icon and a title, then the dialog's content
// (scrolling when the window is too low for it). `shown` follows the page controller; a tap outside or
// Escape asks to close.
PopupFrame {
    id: frame
    property string title
    property string glyph
    property color iconColor: Theme.accent
    property bool shown: false
    default property alias content: body.data
    signal closeRequested

    anchors.centerIn: parent
    width: Math.min(440, parent ? parent.width - 48 : 440)
    height: Math.min(implicitHeight, parent ? parent.height - 48 : implicitHeight)
    visible: shown
    closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
    onClosed: if (shown)
        closeRequested()

    contentItem: ColumnLayout {
        // The popup itself is no item: its content carries its name for tests and automation.
        objectName: frame.objectName
        spacing: Theme.space225
        Accessible.role: Accessible.Dialog
        Accessible.name: frame.title
        RowLayout {
            spacing: Theme.space150
            Rectangle {
                visible: frame.glyph.length > 0
                Layout.preferredWidth: 38
                Layout.preferredHeight: 38
                radius: 11
                color: Theme.tint(frame.iconColor, Theme.alpha16)
                SvgIcon {
                    anchors.centerIn: parent
                    size: 22
                    color: frame.iconColor
                    path: frame.glyph
                }
            }
            Text {
                Layout.fillWidth: true
                textFormat: Text.PlainText
                text: frame.title
                color: Theme.text
                font.pixelSize: Theme.fontTitle
                font.weight: Theme.weightBold
            }
        }
        Flickable {
            id: bodyArea
            // Room round the content for the focus ring, which the clip would cut.
            readonly property real ringRoom: 4
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.leftMargin: -ringRoom
            Layout.rightMargin: -ringRoom
            implicitHeight: body.implicitHeight + 2 * ringRoom
            contentHeight: body.implicitHeight + 2 * ringRoom
            contentWidth: width
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {
            }
            ColumnLayout {
                id: body
                x: bodyArea.ringRoom
                y: bodyArea.ringRoom
                width: bodyArea.width - 2 * bodyArea.ringRoom
                spacing: Theme.space175
            }
        }
    }
}
