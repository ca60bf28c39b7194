import QtQuick
import QtQuick.Shapes
import Velmora

// The square brand badge: rounded corners, cyan gradient, the brand glyph (a lightning bolt).
Rectangle {
    id: badge
    property int size: 96
    width: size
    height: size
    radius: size * 0.24
    Accessible.role: Accessible.Graphic
    Accessible.name: "Velmora加速器"
    gradient: Gradient {
        orientation: Gradient.Vertical
        GradientStop {
            position: 0.0
            color: Theme.accent
        }
        GradientStop {
            position: 1.0
            color: Theme.accentDeep
        }
    }

    Shape {
        id: bolt
        anchors.centerIn: parent
        width: badge.size * 0.46
        height: badge.size * 0.6
        ShapePath {
            fillColor: Theme.onBrand
            strokeColor: "transparent"
            startX: bolt.width * 0.62
            startY: 0
            PathLine {
                x: bolt.width * 0.05
                y: bolt.height * 0.58
            }
            PathLine {
                x: bolt.width * 0.45
                y: bolt.height * 0.58
            }
            PathLine {
                x: bolt.width * 0.36
                y: bolt.height
            }
            PathLine {
                x: bolt.width * 0.95
                y: bolt.height * 0.40
            }
            PathLine {
                x: bolt.width * 0.55
                y: bolt.height * 0.40
            }
            PathLine {
                x: bolt.width * 0.62
                y: 0
            }
        }
    }
}
