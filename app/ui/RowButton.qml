import QtQuick
import QtQuick.Controls
import Velmora

// A row of a list (the delegate of a ListView), drawn by its user: a screen reader hears a list item.
// Only the list's current row is a Tab stop, so Tab enters and leaves the list in one step; Up and Down
// move the focus between rows, which the list brings into view; Space and Enter press the row.
ItemDelegate {
    id: control
    // The row's place in the list (every row is a ListView delegate).
    required property int index
    property real ringRadius: Theme.radius
    property bool showRing: true

    hoverEnabled: true
    padding: 0
    background: Item {
    }
    contentItem: Item {
    }
    focusPolicy: control.ListView.isCurrentItem ? Qt.StrongFocus : Qt.ClickFocus
    Accessible.name: text
    onActiveFocusChanged: if (activeFocus && control.ListView.view)
        control.ListView.view.currentIndex = control.index
    Keys.onUpPressed: event => moveBy(-1, event)
    Keys.onDownPressed: event => moveBy(1, event)

    function moveBy(step, event) {
        const list = control.ListView.view;
        const next = control.index + step;
        if (!list || next < 0 || next >= list.count) {
            event.accepted = false;
            return;
        }
        list.currentIndex = next;
        list.positionViewAtIndex(next, ListView.Contain);
        if (list.currentItem)
            list.currentItem.forceActiveFocus(Qt.TabFocusReason);
    }

    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }
    FocusRing {
        visible: control.showRing && control.visualFocus && control.enabled
        controlRadius: control.ringRadius
    }
}
