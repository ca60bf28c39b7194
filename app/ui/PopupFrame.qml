import QtQuick
import QtQuick.Controls
import Velmora

// The frame of every dialog and sheet: modal, taking the focus when it opens and giving it back when it
// closes (PopupFocus, with `initialFocus` as its first control), the scrim over the page under it and
// the raised panel. A dialog sets its place, size, close policy and content; a sheet replaces the panel.
Popup {
    id: frame
    // The control to focus once open, or a function returning it (see PopupFocus).
    property alias initialFocus: keeper.initial
    property color scrim: Theme.scrim
    property real panelRadius: Theme.radius225
    // The panel's own name, for tests that look at it; items declared in `panelData` go on the panel.
    property alias panelName: panel.objectName
    property alias panelData: panel.data

    modal: true
    focus: true
    padding: Theme.space300

    PopupFocus {
        id: keeper
        popup: frame
    }

    Overlay.modal: Rectangle {
        color: frame.scrim
    }
    background: Rectangle {
        id: panel
        color: Theme.surface
        radius: frame.panelRadius
        border.color: Theme.border
    }
}
