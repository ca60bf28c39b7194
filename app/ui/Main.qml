import QtQuick
import QtQuick.Controls
import Velmora

// The application shell: one dark page stack driven by the navigator.
Rectangle {
    id: shell
    objectName: "shell"
    color: Theme.background

    StackView {
        id: stack
        objectName: "pageStack"
        anchors.fill: parent
        initialItem: AppRoot.navigator.sourceFor(Navigator.StartupScreen)

        function pageFor(screen, args) {
            const props = Object.assign({
                    "screenName": AppRoot.navigator.screenName(screen)
                }, args);
            return {
                "url": AppRoot.navigator.sourceFor(screen),
                "props": props
            };
        }
    }

    // The system back request: the current page may take it (a page defines handleBack() returning
    // true); otherwise the page closes when it is not the last one.
    Shortcut {
        sequences: [StandardKey.Back, "Esc"]
        onActivated: AppRoot.navigator.requestBack()
    }
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.BackButton
        onClicked: AppRoot.navigator.requestBack()
    }

    // Enter presses buttons; the focused item scrolls into view.
    KeyboardNavigation {
        window: shell.Window.window
    }

    AppDialog {
    }
    // Moved into the popup layer, above every dialog and its dimming, so a notice given while a dialog
    // stays open is seen at full strength. The layer exists only once the shell is in its window.
    MessageBarView {
        id: messageBar
        z: 1000
    }
    Window.onWindowChanged: if (Window.window)
        messageBar.parent = Overlay.overlay

    Connections {
        target: AppRoot.navigator
        function onBackRequested() {
            const page = stack.currentItem;
            if (page && typeof page.handleBack === "function" && page.handleBack())
                return;
            AppRoot.navigator.pop();
        }
        function onRequested(operation, screen, args) {
            const page = stack.pageFor(screen, args);
            switch (operation) {
            case Navigator.Push:
                stack.push(page.url, page.props);
                break;
            case Navigator.Replace:
                stack.replace(stack.currentItem, page.url, page.props);
                break;
            case Navigator.Reset:
                stack.clear(StackView.Immediate);
                stack.push(page.url, page.props, StackView.Immediate);
                break;
            case Navigator.Pop:
                stack.pop();
                break;
            }
        }
    }
}
