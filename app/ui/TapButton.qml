import QtQuick
import QtQuick.Controls
import Velmora

// A button of our own drawing: whatever it shows (its background and content), it takes keyboard focus,
// is pressed with Space or Enter (see KeyboardNavigation), reads as a button named by its text to a
// screen reader unless told otherwise, points with the hand cursor and shows the theme's focus ring.
// (A control's role comes from its type: choices are ChoiceButtons, tabs TabChoices, rows RowButtons.)
AbstractButton {
    id: control
    property real ringRadius: Theme.radius
    // Off for a button that draws its own ring round a part of itself.
    property bool showRing: true

    hoverEnabled: true
    padding: 0
    Accessible.name: text
    Accessible.focusable: true

    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }
    FocusRing {
        visible: control.showRing && control.visualFocus && control.enabled
        controlRadius: control.ringRadius
    }
}
