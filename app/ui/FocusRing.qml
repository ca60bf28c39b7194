import QtQuick
import Velmora

// The theme's keyboard focus ring: drawn just outside its control while the control has focus from the
// keyboard (Tab, Shift+Tab, the arrows), never after a click. Declare it inside the control.
Rectangle {
    property Item control: parent
    property real controlRadius: Theme.radius

    anchors.fill: control
    anchors.margins: -3
    radius: controlRadius + 3
    z: 100
    color: "transparent"
    border.width: Theme.strokeHeavy
    border.color: Theme.focusRing
    visible: control !== null && control.visualFocus === true && control.enabled
}
