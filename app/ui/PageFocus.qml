import QtQuick
import QtQuick.Controls

// Keyboard focus for a page of the stack: when the page comes in, `initial` (its first field or main
// action; a function may choose it then) takes the focus; when the user comes back to it from a page
// above, the control that had the focus gets it again.
QtObject {
    id: keeper
    required property Item page
    property var initial: null
    property Item left: null
    property bool leftShowedRing: false

    function holds(item) {
        for (let up = item; up; up = up.parent) {
            if (up === keeper.page)
                return true;
        }
        return false;
    }

    function enter() {
        const back = left;
        left = null;
        if (back && back.visible && back.enabled) {
            back.forceActiveFocus(leftShowedRing ? Qt.TabFocusReason : Qt.OtherFocusReason);
            return;
        }
        const chosen = typeof initial === "function" ? initial() : initial;
        if (chosen && chosen.visible)
            chosen.forceActiveFocus(Qt.OtherFocusReason);
    }

    // A page put in place without a transition is active before this keeper listens.
    Component.onCompleted: Qt.callLater(() => {
            if (keeper.page.StackView.status === StackView.Active)
                keeper.enter();
        })

    property Connections watcher: Connections {
        target: keeper.page.StackView
        function onActivated() {
            keeper.enter();
        }
        function onDeactivating() {
            const scene = keeper.page.Window.window;
            const focused = scene ? scene.activeFocusItem : null;
            // Only a control of this page counts; the focus may sit in a dialog over it.
            keeper.left = focused && keeper.holds(focused) ? focused : null;
            keeper.leftShowedRing = keeper.left !== null && keeper.left.visualFocus === true;
        }
    }
}
