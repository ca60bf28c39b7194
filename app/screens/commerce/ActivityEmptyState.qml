import QtQuick
import Velmora

// A tab without items and without a load: a large grey icon, "暂无内容" and the button "刷新".
Column {
    id: empty
    signal reloadClicked

    spacing: Theme.space175

    Rectangle {
        anchors.horizontalCenter: parent.horizontalCenter
        width: 120
        height: 120
        radius: width / 2
        color: Theme.tint(Theme.grey, Theme.alpha10)
        border.color: Theme.tint(Theme.grey, Theme.alpha18)
        SvgIcon {
            objectName: "emptyIcon"
            anchors.centerIn: parent
            size: 60
            strokeWidth: Theme.iconStrokeThin
            color: Theme.grey
            // An empty tray.
            path: "M3 13 L6.5 5 L17.5 5 L21 13 L21 19 L3 19 Z M3 13 L8 13 L9.5 15.5 L14.5 15.5 L16 13 L21 13"
        }
    }
    Item {
        width: 1
        height: 4
    }
    Text {
        objectName: "emptyTitle"
        anchors.horizontalCenter: parent.horizontalCenter
        text: "暂无内容"
        color: Theme.textSecondary
        font.pixelSize: Theme.fontSubtitle
        font.weight: Theme.weightBold
    }
    Item {
        width: 1
        height: 8
    }

    TapButton {
        id: reload
        objectName: "emptyReloadButton"
        anchors.horizontalCenter: parent.horizontalCenter
        width: 160
        height: 44
        text: "刷新"
        hoverEnabled: true
        onClicked: empty.reloadClicked()
        background: Rectangle {
            radius: Theme.radius150
            color: reload.down ? Qt.darker(Theme.accentDeep, 1.15) : reload.hovered ? Theme.accent : Theme.accentDeep
        }
        contentItem: Item {
            Row {
                anchors.centerIn: parent
                spacing: Theme.space100
                SvgIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    size: 18
                    strokeWidth: Theme.iconStrokeBold
                    color: Theme.text
                    path: Icons.refresh
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    textFormat: Text.PlainText
                    text: reload.text
                    color: Theme.text
                    font.pixelSize: Theme.fontBody
                    font.weight: Theme.weightBold
                }
            }
        }
    }
}
