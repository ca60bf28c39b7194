import QtQuick
import Velmora

// The title bar of a page opened over another: a back button that asks the navigator to go back (the
// page may hold it back, as the system back request), the page's title, and on the right the page's own
// actions (items declared inside the header go there).
Item {
    id: header
    property string title
    // Off while the page holds back (its back arrow is dimmed then).
    property bool backEnabled: true
    default property alias actions: actionRow.data
    readonly property Item backButton: back

    implicitHeight: 68

    BackButton {
        id: back
        anchors.left: parent.left
        anchors.leftMargin: Theme.space200
        anchors.verticalCenter: parent.verticalCenter
        enabled: header.backEnabled
    }

    Text {
        objectName: "pageTitle"
        anchors.left: back.right
        anchors.leftMargin: Theme.space150
        anchors.right: actionRow.left
        anchors.rightMargin: Theme.space150
        anchors.verticalCenter: parent.verticalCenter
        textFormat: Text.PlainText
        text: header.title
        color: Theme.text
        font.pixelSize: Theme.fontTitle
        font.weight: Theme.weightBold
        elide: Text.ElideRight
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }

    Row {
        id: actionRow
        anchors.right: parent.right
        anchors.rightMargin: Theme.space200
        anchors.verticalCenter: parent.verticalCenter
        spacing: Theme.space100
    }

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: Theme.border
        opacity: 0.6
    }
}
