import QtQuick
import QtQuick.Controls
import Velmora

// One choice among a few (a routing mode, a plan, a payment type, an API source), drawn by its user:
// a screen reader hears a radio button, checked while `checked` (bound by the user; a press only
// reports the click). Space and Enter press it; it shows the theme's focus ring.
RadioButton {
    id: control
    property real ringRadius: Theme.radius
    property bool showRing: true

    checkable: false
    autoExclusive: false
    hoverEnabled: true
    padding: 0
    spacing: 0
    indicator: null
    Accessible.name: text

    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }
    FocusRing {
        visible: control.showRing && control.visualFocus && control.enabled
        controlRadius: control.ringRadius
    }
}
