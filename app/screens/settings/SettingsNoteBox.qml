import QtQuick
import QtQuick.Layouts
import Velmora

// A tinted note inside a dialog: an icon and a short text in the note's colour.
Rectangle {
    id: note
    property string text
    property color tint: Theme.accent
    property string glyph: SettingsIcons.info

    Layout.fillWidth: true
    implicitHeight: line.implicitHeight + 24
    radius: 12
    color: Qt.rgba(tint.r, tint.g, tint.b, 0.12)
    border.color: Qt.rgba(tint.r, tint.g, tint.b, 0.35)

    SvgIcon {
        id: glyph
        anchors.left: parent.left
        anchors.leftMargin: 12
        anchors.top: parent.top
        anchors.topMargin: 12
        size: 18
        color: note.tint
        path: note.glyph
    }
    Text {
        id: line
        anchors.left: glyph.right
        anchors.leftMargin: 10
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.top: parent.top
        anchors.topMargin: 12
        textFormat: Text.PlainText
        text: note.text
        color: note.tint
        font.pixelSize: Theme.fontSmall
        wrapMode: Text.Wrap
    }
}
