import QtQuick
import Velmora

// A picture from the network with rounded corners: a grey placeholder while it loads, and the same
// placeholder with a broken-picture icon when it cannot be loaded. The corners are cut by painting the
// colour behind the picture over them (drawn with Canvas, which scrolling lists clip correctly).
Item {
    id: picture
    property string source
    property real radius: Theme.radius200
    property bool roundBottom: true
    property color cornerColor: Theme.background
    readonly property bool failed: image.status === Image.Error
    readonly property bool ready: image.status === Image.Ready
    // Width over height of the loaded picture; 0 until it is there.
    readonly property real aspect: ready && image.implicitHeight > 0 ? image.implicitWidth / image.implicitHeight : 0

    Rectangle {
        objectName: "picturePlaceholder"
        anchors.fill: parent
        visible: !picture.ready
        color: Theme.surfaceRaised

        Canvas {
            objectName: "brokenPictureIcon"
            anchors.centerIn: parent
            width: 44
            height: 44
            visible: picture.failed
            onPaint: {
                const ctx = getContext("2d");
                ctx.reset();
                ctx.strokeStyle = Theme.grey;
                ctx.fillStyle = Theme.grey;
                ctx.lineWidth = 2.4;
                ctx.lineCap = "round";
                ctx.lineJoin = "round";
                // The frame, torn open at the upper right.
                ctx.beginPath();
                ctx.moveTo(26, 6);
                ctx.lineTo(8, 6);
                ctx.quadraticCurveTo(5, 6, 5, 9);
                ctx.lineTo(5, 35);
                ctx.quadraticCurveTo(5, 38, 8, 38);
                ctx.lineTo(36, 38);
                ctx.quadraticCurveTo(39, 38, 39, 35);
                ctx.lineTo(39, 20);
                ctx.stroke();
                // The tear.
                ctx.beginPath();
                ctx.moveTo(31, 4);
                ctx.lineTo(28, 10);
                ctx.lineTo(33, 13);
                ctx.lineTo(30, 19);
                ctx.moveTo(36, 8);
                ctx.lineTo(41, 13);
                ctx.stroke();
                // The sun and the hills.
                ctx.beginPath();
                ctx.arc(14.5, 15.5, 3, 0, 2 * Math.PI);
                ctx.fill();
                ctx.beginPath();
                ctx.moveTo(6, 33);
                ctx.lineTo(16, 23);
                ctx.lineTo(23, 30);
                ctx.lineTo(28, 25);
                ctx.lineTo(38, 34);
                ctx.stroke();
            }
        }
    }

    Image {
        id: image
        anchors.fill: parent
        source: picture.source
        asynchronous: true
        fillMode: Image.PreserveAspectCrop
        sourceSize.width: 1200
        visible: picture.ready
    }

    Canvas {
        id: corners
        anchors.fill: parent
        onWidthChanged: requestPaint()
        onHeightChanged: requestPaint()
        onPaint: {
            const ctx = getContext("2d");
            ctx.reset();
            const r = Math.min(picture.radius, width / 2, height / 2);
            const w = width;
            const h = height;
            if (r <= 0)
                return;
            ctx.fillStyle = picture.cornerColor;
            ctx.beginPath();
            ctx.moveTo(0, 0);
            ctx.lineTo(r, 0);
            ctx.arc(r, r, r, -Math.PI / 2, Math.PI, true);
            ctx.closePath();
            ctx.moveTo(w, 0);
            ctx.lineTo(w, r);
            ctx.arc(w - r, r, r, 0, -Math.PI / 2, true);
            ctx.closePath();
            if (picture.roundBottom) {
                ctx.moveTo(w, h);
                ctx.lineTo(w - r, h);
                ctx.arc(w - r, h - r, r, Math.PI / 2, 0, true);
                ctx.closePath();
                ctx.moveTo(0, h);
                ctx.lineTo(0, h - r);
                ctx.arc(r, h - r, r, Math.PI, Math.PI / 2, true);
                ctx.closePath();
            }
            ctx.fill();
        }
    }
}
