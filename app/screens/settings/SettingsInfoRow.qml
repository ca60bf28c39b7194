import QtQuick
import Velmora

// An information row: a tinted icon, the label and the value at the right end. Tapping does nothing.
Item {
    id: row
    property string glyph
    property color iconColor: Theme.accent
    property string label
    property string value
    property bool divided: false

    width: parent ? parent.width : 0
    implicitHeight: 60

    Rectangle {
        visible: row.divided
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: Theme.dividerInset
        height: 1
        color: Theme.border
    }
    Rectangle {
        id: badge
        anchors.left: parent.left
        anchors.leftMargin: Theme.space200
        anchors.verticalCenter: parent.verticalCenter
        width: 36
        height: 36
        radius: Theme.radius125
        color: Theme.tint(row.iconColor, Theme.alpha14)
        LineGlyph {
            anchors.centerIn: parent
            size: 20
            color: row.iconColor
            path: row.glyph
        }
    }
    Text {
        id: labelText
        anchors.left: badge.right
        anchors.leftMargin: Theme.space175
        anchors.verticalCenter: parent.verticalCenter
        textFormat: Text.PlainText
        text: row.label
        color: Theme.text
        font.pixelSize: Theme.fontBody
    }
    Text {
        objectName: row.objectName + "Value"
        anchors.left: labelText.right
        anchors.leftMargin: Theme.space200
        anchors.right: parent.right
        anchors.rightMargin: Theme.space225
        anchors.verticalCenter: parent.verticalCenter
        horizontalAlignment: Text.AlignRight
        textFormat: Text.PlainText
        text: row.value
        color: Theme.textSecondary
        font.pixelSize: Theme.fontBody
        elide: Text.ElideMiddle
    }
}
