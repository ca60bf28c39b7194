import QtQuick
import QtQuick.Shapes

// A line icon drawn from an SVG path on a 24 × 24 grid, stroked in one colour.
Item {
    id: icon
    property string path
    property color color: Theme.text
    property real size: 24
    property real strokeWidth: 2

    implicitWidth: size
    implicitHeight: size

    Shape {
        anchors.centerIn: parent
        width: 24
        height: 24
        scale: icon.size / 24
        antialiasing: true
        ShapePath {
            strokeColor: icon.color
            strokeWidth: icon.strokeWidth
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            joinStyle: ShapePath.RoundJoin
            PathSvg { path: icon.path }
        }
    }
}
