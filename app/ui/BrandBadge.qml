import QtQuick
import Velmora

// The square brand badge: rounded corners, cyan gradient, the brand glyph (a lightning bolt).
Rectangle {
    id: badge
    property int size: 96
    width: size
    height: size
    radius: size * 0.24
    gradient: Gradient {
        orientation: Gradient.Vertical
        GradientStop { position: 0.0; color: Theme.accent }
        GradientStop { position: 1.0; color: Theme.accentDeep }
    }

    Canvas {
        anchors.centerIn: parent
        width: badge.size * 0.5
        height: badge.size * 0.6
        onPaint: {
            const ctx = getContext("2d");
            const w = width, h = height;
            ctx.reset();
            ctx.fillStyle = "#FFFFFF";
            ctx.beginPath();
            ctx.moveTo(w * 0.62, 0);
            ctx.lineTo(w * 0.05, h * 0.58);
            ctx.lineTo(w * 0.45, h * 0.58);
            ctx.lineTo(w * 0.36, h);
            ctx.lineTo(w * 0.95, h * 0.40);
            ctx.lineTo(w * 0.55, h * 0.40);
            ctx.closePath();
            ctx.fill();
        }
    }
}
