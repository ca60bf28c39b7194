import QtQuick
import Velmora

// What the page shows when there is no node and none is loading: a large grey icon, the two lines of
// explanation, "重新加载" and the red outlined "退出登录".
Column {
    id: empty
    signal reloadClicked
    signal signOutClicked
    readonly property Item firstAction: reload

    spacing: Theme.space175

    Rectangle {
        anchors.horizontalCenter: parent.horizontalCenter
        width: 128
        height: 128
        radius: width / 2
        color: Theme.tint(Theme.grey, Theme.alpha10)
        border.color: Theme.tint(Theme.grey, Theme.alpha18)
        SvgIcon {
            objectName: "emptyIcon"
            anchors.centerIn: parent
            size: 64
            strokeWidth: Theme.iconStrokeThin
            color: Theme.grey
            path: "M12 3 A9 9 0 1 1 11.99 3 M3 12 L21 12 M12 3 C8.5 7 8.5 17 12 21 M12 3 C15.5 7 15.5 17 12 21 M4.5 4.5 L19.5 19.5"
        }
    }
    Item {
        width: 1
        height: 6
    }
    Text {
        objectName: "emptyTitle"
        anchors.horizontalCenter: parent.horizontalCenter
        text: "暂无可用节点"
        color: Theme.text
        font.pixelSize: Theme.fontTitle
        font.weight: Theme.weightBold
    }
    Text {
        objectName: "emptyHint"
        anchors.horizontalCenter: parent.horizontalCenter
        text: "如果持续无法获取，请尝试退出登录重新登录"
        color: Theme.textSecondary
        font.pixelSize: Theme.fontBody
    }
    Item {
        width: 1
        height: 12
    }

    TapButton {
        id: reload
        objectName: "emptyReloadButton"
        anchors.horizontalCenter: parent.horizontalCenter
        width: 220
        height: 46
        text: "重新加载"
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
                    path: "M20 12 A8 8 0 1 1 16 5.07 M12.1 6.1 L16 5.07 L15 1.2"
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

    TapButton {
        id: signOut
        objectName: "signOutButton"
        anchors.horizontalCenter: parent.horizontalCenter
        width: 220
        height: 46
        text: "退出登录"
        onClicked: empty.signOutClicked()
        background: Rectangle {
            radius: Theme.radius150
            color: signOut.down ? Theme.tint(Theme.danger, Theme.alpha20) : signOut.hovered ? Theme.tint(Theme.danger, Theme.alpha10) : "transparent"
            border.width: Theme.strokeEmphasis
            border.color: Theme.danger
        }
        contentItem: Text {
            textFormat: Text.PlainText
            text: signOut.text
            color: Theme.danger
            font.pixelSize: Theme.fontBody
            font.weight: Theme.weightBold
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
    }
}
