import QtQuick
import QtQuick.Controls

// Keyboard focus for a popup, dialog or sheet: the popup (declared with `focus: true`) takes the focus
// when it opens, so Escape and typing reach it and not a field under it; once open, `initial` (or else
// its first control) has the focus; when it closes the focus goes back to where it was.
QtObject {
    id: keeper
    required property Popup popup
    // The control to focus once open, or a function returning it (asked when the popup has opened).
    property var initial: null
    property Item previous: null
    property bool previousShowedRing: false

    function focusInside() {
        if (!popup.opened)
            return;
        const chosen = typeof initial === "function" ? initial() : initial;
        const target = chosen ? chosen : firstControl();
        // As a dialog's default button, the first control shows the focus ring.
        if (target)
            target.forceActiveFocus(Qt.TabFocusReason);
        else
            popup.forceActiveFocus(Qt.PopupFocusReason);
    }

    function firstControl() {
        const content = popup.contentItem;
        const next = content ? content.nextItemInFocusChain(true) : null;
        // The chain stays inside the popup; a popup without controls keeps the focus itself.
        return next && next !== content && next !== popup.contentItem.parent ? next : null;
    }

    property Connections watcher: Connections {
        target: keeper.popup
        function onAboutToShow() {
            const scene = keeper.popup.parent;
            keeper.previous = scene && scene.Window.window ? scene.Window.window.activeFocusItem : null;
            keeper.previousShowedRing = keeper.previous !== null && keeper.previous.visualFocus === true;
        }
        // Once its content has caught up with what opened it (a dialog's buttons come with its request).
        function onOpened() {
            Qt.callLater(keeper.focusInside);
        }
        function onClosed() {
            const back = keeper.previous;
            keeper.previous = null;
            if (back && back.visible && back.enabled)
                back.forceActiveFocus(keeper.previousShowedRing ? Qt.TabFocusReason : Qt.PopupFocusReason);
        }
    }
}
