import QtQuick
import QtQuick.Controls
import Velmora

// The in-app web page: a title bar with back, then the browser view once its page has loaded, with a
// centred spinner until then. The controller decides what is loaded and when; the browser itself is
// created only while the controller's view is active (Qt WebEngine loads with the first one).
Rectangle {
    id: page
    objectName: "WebPageScreen"
    property string screenName: "WebPageScreen"
    // Arguments from the navigator (see screens/web/webpage.h).
    property string address
    property string title
    property bool localAsset: false
    property var parameters: []

    color: Theme.backgroundSunken

    WebPageController {
        id: controller
        objectName: "webPageController"
        address: page.address
        localAsset: page.localAsset
        parameters: page.parameters
    }
    Component.onCompleted: controller.start()
    PageFocus {
        page: page
        initial: () => header.backButton
    }

    PageHeader {
        id: header
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        title: page.title
    }

    Item {
        id: body
        objectName: "webPageBody"
        anchors.top: header.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        clip: true

        Loader {
            id: browser
            objectName: "webViewLoader"
            anchors.fill: parent
            asynchronous: true
            active: controller.view !== null && controller.view.active
            visible: controller.ready
            source: "WebPageContent.qml"
            onLoaded: {
                if (controller.view)
                    controller.view.reportReady();
            }
        }
        Binding {
            target: browser.item
            property: "url"
            value: controller.view ? controller.view.url : ""
            when: browser.status === Loader.Ready && controller.view !== null
        }
        Connections {
            target: browser.item
            ignoreUnknownSignals: true
            function onLoadEnded() {
                if (controller.view)
                    controller.view.reportLoadEnded();
            }
            function onNewWindowRequested(request) {
                if (controller.view)
                    controller.view.followNewWindow(request.requestedUrl);
            }
        }

        BusyIndicator {
            objectName: "webPageSpinner"
            anchors.centerIn: parent
            visible: controller.loading
            running: controller.loading
            palette.dark: Theme.accent
            implicitWidth: 56
            implicitHeight: 56
        }
    }
}
