import QtQuick
import Velmora

// A line icon for controls used both on pages and in popups: inside a page's scrolling content it is a
// Canvas (LineGlyph), which the software renderer clips with its list; in a popup (`inPopup`), where a
// Canvas stays blank, it is a Shape (SvgIcon).
Item {
    id: icon
    property string path
    property color color: Theme.text
    property real size: 24
    property real strokeWidth: 2
    property bool inPopup: false

    implicitWidth: size
    implicitHeight: size

    SvgIcon {
        anchors.fill: parent
        visible: icon.inPopup
        path: icon.path
        color: icon.color
        size: icon.size
        strokeWidth: icon.strokeWidth
    }
    LineGlyph {
        anchors.fill: parent
        visible: !icon.inPopup
        path: icon.path
        color: icon.color
        size: icon.size
        strokeWidth: icon.strokeWidth
    }
}
