import QtQuick
import QtQuick.Layouts
import Velmora

// An address to keep: a grey label, the value under it, and a button that copies the value.
Rectangle {
    id: row
    property string label
    property string value
    signal copyClicked

    Layout.fillWidth: true
    implicitHeight: texts.implicitHeight + 24
    radius: Theme.radius150
    color: Theme.background
    border.color: Theme.border

    Column {
        id: texts
        anchors.left: parent.left
        anchors.leftMargin: Theme.space175
        anchors.right: copyButton.left
        anchors.rightMargin: Theme.space125
        anchors.verticalCenter: parent.verticalCenter
        spacing: Theme.space050
        Text {
            textFormat: Text.PlainText
            text: row.label
            color: Theme.textSecondary
            font.pixelSize: Theme.fontSmall
        }
        Text {
            objectName: "copyValue"
            width: parent.width
            textFormat: Text.PlainText
            text: row.value
            color: Theme.text
            font.pixelSize: Theme.fontBody
            wrapMode: Text.WrapAnywhere
        }
    }
    TapButton {
        id: copyButton
        objectName: "copyButton_" + row.label
        anchors.right: parent.right
        anchors.rightMargin: Theme.space100
        anchors.verticalCenter: parent.verticalCenter
        width: 38
        height: 38
        ringRadius: Theme.radius125
        Accessible.name: "复制" + row.label
        onClicked: row.copyClicked()
        background: Rectangle {
            radius: Theme.radius125
            color: copyButton.down ? Theme.border : copyButton.hovered ? Theme.surfaceRaised : "transparent"
        }
        contentItem: Item {
            SvgIcon {
                anchors.centerIn: parent
                size: 18
                color: Theme.accent
                path: SettingsIcons.copy
            }
        }
    }
}
