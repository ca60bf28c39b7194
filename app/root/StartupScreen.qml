import QtQuick
import QtQuick.Controls
import Velmora

// First page of every run: the brand, a spinner and the status while the landing is decided.
Rectangle {
    id: screen
    objectName: "StartupScreen"
    property string screenName: "StartupScreen"
    color: Theme.background

    StartupController {
        id: controller
    }
    Component.onCompleted: controller.start()

    Column {
        anchors.centerIn: parent
        spacing: 24

        BrandBadge {
            anchors.horizontalCenter: parent.horizontalCenter
        }
        Text {
            objectName: "appName"
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Velmora加速器"
            color: Theme.text
            font.pixelSize: Theme.fontHero
            font.bold: true
        }
        BusyIndicator {
            objectName: "startupSpinner"
            anchors.horizontalCenter: parent.horizontalCenter
            running: true
            palette.dark: Theme.accent
            implicitWidth: 40
            implicitHeight: 40
        }
        Text {
            objectName: "statusText"
            anchors.horizontalCenter: parent.horizontalCenter
            textFormat: Text.PlainText
            text: controller.statusText
            color: Theme.textSecondary
            font.pixelSize: Theme.fontSmall
        }
    }
}
