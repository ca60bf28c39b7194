import QtQuick
import Velmora

// Stands in for a screen that is not built yet: shows the screen's name.
Rectangle {
    property string screenName
    color: Theme.background

    Text {
        objectName: "placeholderName"
        anchors.centerIn: parent
        textFormat: Text.PlainText
        text: parent.screenName
        color: Theme.textSecondary
        font.pixelSize: Theme.fontTitle
    }
}
