import QtQuick
import QtQuick.Shapes
import Velmora

// The back arrow of every pushed page: asks the navigator to go back (the page may hold it back, as the
// system back request). Dimmed while disabled.
TapButton {
    id: back
    objectName: "backButton"
    implicitWidth: 40
    implicitHeight: 40
    opacity: enabled ? 1 : 0.4
    Accessible.name: "返回"
    onClicked: AppRoot.navigator.requestBack()
    background: Rectangle {
        radius: Theme.radius
        color: back.down ? Theme.surfaceRaised : back.hovered ? Theme.surface : "transparent"
        border.color: back.hovered ? Theme.border : "transparent"
    }
    contentItem: Item {
        // Drawn in points, not on the icons' grid: the arrow of 20 points with its stroke of 2.2.
        Shape {
            anchors.centerIn: parent
            width: 20
            height: 20
            antialiasing: true
            ShapePath {
                strokeColor: Theme.text
                strokeWidth: 2.2
                fillColor: "transparent"
                capStyle: ShapePath.RoundCap
                joinStyle: ShapePath.RoundJoin
                startX: 13
                startY: 4
                PathLine {
                    x: 7
                    y: 10
                }
                PathLine {
                    x: 13
                    y: 16
                }
            }
        }
    }
}
