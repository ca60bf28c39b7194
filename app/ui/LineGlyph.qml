import QtQuick
import Velmora

// A line icon for scrolling content: the SVG path (24 × 24 grid) painted into an image, which the
// software renderer clips with its list like any other item.
Canvas {
    id: glyph
    property string path
    property color color: Theme.text
    property real size: 24
    property real strokeWidth: 2

    implicitWidth: size
    implicitHeight: size
    onPathChanged: requestPaint()
    onColorChanged: requestPaint()
    onSizeChanged: requestPaint()

    onPaint: {
        const ctx = getContext("2d");
        ctx.reset();
        ctx.scale(width / 24, height / 24);
        ctx.strokeStyle = glyph.color;
        ctx.lineWidth = glyph.strokeWidth;
        ctx.lineCap = "round";
        ctx.lineJoin = "round";
        ctx.path = glyph.path;
        ctx.stroke();
    }
}
