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
    radius: Theme.radius150
    color: Theme.tint(tint, Theme.alpha12)
    border.color: Theme.tint(tint, Theme.alpha35)

    SvgIcon {
        id: glyph
        anchors.left: parent.left
        anchors.leftMargin: Theme.space150
        anchors.top: parent.top
        anchors.topMargin: Theme.space150
        size: 18
        color: note.tint
        path: note.glyph
    }
    Text {
        id: line
        anchors.left: glyph.right
        anchors.leftMargin: Theme.space125
        anchors.right: parent.right
        anchors.rightMargin: Theme.space150
        anchors.top: parent.top
        anchors.topMargin: Theme.space150
        textFormat: Text.PlainText
        text: note.text
        color: note.tint
        font.pixelSize: Theme.fontSmall
        wrapMode: Text.Wrap
    }
}
