import QtQuick
import Velmora

// The plan area without plans: an empty box, "暂无套餐" and "重新加载".
Column {
    id: empty
    signal reloadClicked
    spacing: Theme.space175

    LineGlyph {
        anchors.horizontalCenter: parent.horizontalCenter
        size: 56
        strokeWidth: 1.6
        color: Theme.textDim
        path: PlanIcons.box
    }
    Text {
        anchors.horizontalCenter: parent.horizontalCenter
        text: "暂无套餐"
        color: Theme.textSecondary
        font.pixelSize: Theme.fontBody
    }
    PlanButton {
        objectName: "reloadButton"
        anchors.horizontalCenter: parent.horizontalCenter
        text: "重新加载"
        implicitHeight: 42
        fontSize: Theme.fontBody
        onClicked: empty.reloadClicked()
    }
}
