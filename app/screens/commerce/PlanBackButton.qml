import QtQuick
import Velmora

// The back arrow of a plan page without a title bar: closes the page.
TapButton {
    id: back
    objectName: "backButton"
    width: 40
    height: 40
    Accessible.name: "返回"
    onClicked: AppRoot.navigator.requestBack()
    background: Rectangle {
        radius: Theme.radius150
        color: back.down ? Theme.surfaceRaised : back.hovered ? Theme.surface : "transparent"
        border.color: back.hovered ? Theme.border : "transparent"
    }
    contentItem: Item {
        SvgIcon {
            anchors.centerIn: parent
            path: PlanIcons.back
            size: 22
            strokeWidth: 2.4
            color: Theme.text
        }
    }
}
