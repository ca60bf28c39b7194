import QtQuick
import Velmora

// A payment type's picture at 18 points; a generic payment glyph in translucent white when the picture
// cannot be loaded.
Item {
    id: icon
    // Asset path inside the application, such as "assets/images/alipay.png".
    property string source
    readonly property bool loaded: picture.status === Image.Ready

    implicitWidth: 18
    implicitHeight: 18

    Image {
        id: picture
        objectName: "payIconImage"
        anchors.fill: parent
        source: icon.source.length > 0 ? "qrc:/qt/qml/Velmora/" + icon.source : ""
        sourceSize: Qt.size(36, 36)
        smooth: true
        mipmap: true
        visible: icon.loaded
    }
    SvgIcon {
        objectName: "payIconFallback"
        anchors.centerIn: parent
        visible: !icon.loaded
        path: Icons.card
        size: 18
        color: Theme.iconMuted
    }
}
