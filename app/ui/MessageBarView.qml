import QtQuick
import QtQuick.Controls
import Velmora

// Draws the root's message bar at the bottom of the window, over every page.
Rectangle {
    id: bar
    objectName: "messageBar"
    property MessageBar source: AppRoot.messageBar

    anchors.horizontalCenter: parent.horizontalCenter
    anchors.bottom: parent.bottom
    // Above the bottom bars of the pages.
    anchors.bottomMargin: source.shown ? 84 : -height
    width: Math.min(parent.width - 32, row.implicitWidth + 40)
    height: 48
    radius: Theme.radius125
    visible: source.shown
    color: {
        switch (source.tone) {
        case MessageBar.Accent:
            return Theme.accentDeep;
        case MessageBar.Success:
            return Theme.successDeep;
        case MessageBar.Warning:
            return Theme.warningDeep;
        case MessageBar.Danger:
            return Theme.dangerDeep;
        default:
            return Theme.surfaceRaised;
        }
    }
    border.color: Theme.borderSubtle
    // Read out by screen readers as it appears, wherever the focus is.
    Accessible.role: Accessible.AlertMessage
    Accessible.name: source.text
    Connections {
        target: bar.source
        function onChanged() {
            if (bar.source.shown)
                Announcer.announce(bar);
        }
    }
    Behavior on anchors.bottomMargin  {
        NumberAnimation {
            duration: 160
            easing.type: Easing.OutCubic
        }
    }

    Row {
        id: row
        anchors.centerIn: parent
        spacing: Theme.space200
        Text {
            objectName: "messageBarText"
            anchors.verticalCenter: parent.verticalCenter
            textFormat: Text.PlainText
            text: bar.source.text
            color: Theme.text
            font.pixelSize: Theme.fontBody
            elide: Text.ElideRight
            width: Math.min(implicitWidth, bar.parent.width - 160)
        }
        Button {
            objectName: "messageBarAction"
            visible: bar.source.actionText.length > 0
            anchors.verticalCenter: parent.verticalCenter
            text: bar.source.actionText
            flat: true
            Accessible.name: text
            onClicked: bar.source.triggerAction()
            FocusRing {
                controlRadius: Theme.radius100
            }
            contentItem: Text {
                textFormat: Text.PlainText
                text: parent.text
                color: Theme.text
                font.pixelSize: Theme.fontBody
                font.weight: Theme.weightBold
            }
            background: Rectangle {
                color: Theme.fillStrong
                radius: Theme.radius100
            }
        }
    }
}
