import QtQuick
import QtQuick.Shapes
import Velmora

// A line icon drawn from an SVG path on a 24 × 24 grid, stroked in one colour and drawn at `size` (the
// stroke width is in grid units too, so an icon keeps its weight at every size). Not for items inside
// a scrolling list: the software renderer does not clip Shapes there.
Item {
    id: icon
    property string path
    property color color: Theme.text
    property real size: 24
    property real strokeWidth: 2

    implicitWidth: size
    implicitHeight: size

    Shape {
        anchors.fill: parent
        antialiasing: true
        ShapePath {
            scale: Qt.size(icon.size / 24, icon.size / 24)
            strokeColor: icon.color
            strokeWidth: icon.strokeWidth * icon.size / 24
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            joinStyle: ShapePath.RoundJoin
            PathSvg {
                path: icon.path
            }
        }
    }
}
