import QtQuick
import QtQuick.Controls
import Velmora

// A tab of a bar drawn by its user: a screen reader hears a page tab named by its text, selected while
// `checked` (bound by the user). Space and Enter press it; it shows the theme's focus ring.
TabButton {
    id: control
    property real ringRadius: Theme.radius

    checkable: false
    autoExclusive: false
    hoverEnabled: true
    padding: 0
    Accessible.name: text

    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }
    FocusRing {
        controlRadius: control.ringRadius
    }
}
