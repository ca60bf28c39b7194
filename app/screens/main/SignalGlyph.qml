import QtQuick
import Velmora

// The signal line under a node's name: a signal icon in the colour of the level (3 good, 2 medium,
// 1 poor, anything else unknown) and three green bars of rising height. Drawn without Shapes, which
// the software renderer does not clip inside a scrolling list.
Row {
    id: glyph
    property int level

    spacing: Theme.space100

    Canvas {
        id: icon
        objectName: "signalIcon"
        readonly property color color: glyph.level === 3 ? Theme.success : glyph.level === 2 ? Theme.orange : glyph.level === 1 ? Theme.danger : Theme.grey
        anchors.verticalCenter: parent.verticalCenter
        width: 16
        height: 14
        onColorChanged: requestPaint()
        onPaint: {
            const ctx = getContext("2d");
            ctx.reset();
            ctx.strokeStyle = icon.color;
            ctx.fillStyle = icon.color;
            ctx.lineWidth = 1.8;
            ctx.lineCap = "round";
            const cx = width / 2;
            const cy = height - 2;
            for (const radius of [4.5, 8.5, 12.5]) {
                ctx.beginPath();
                ctx.arc(cx, cy, radius, -Math.PI * 0.75, -Math.PI * 0.25, false);
                ctx.stroke();
            }
            ctx.beginPath();
            ctx.arc(cx, cy, 1.4, 0, Math.PI * 2, false);
            ctx.fill();
        }
    }
    Row {
        anchors.verticalCenter: parent.verticalCenter
        spacing: Theme.space025
        Repeater {
            model: 3
            Rectangle {
                required property int index
                anchors.bottom: parent.bottom
                width: 3
                height: 5 + index * 4
                radius: 1
                color: Theme.success
            }
        }
    }
}
