import QtQuick
import Velmora

// The entry at the top of the node list that picks the node with the lowest latency (measuring first
// when nothing is measured) and applies it as a tap on its row would.
TapButton {
    id: entry
    property bool measuring: false

    objectName: "fastestNodeEntry"
    height: 60
    text: "自动选择最快节点"
    ringRadius: Theme.radius175
    Accessible.description: measuring ? "正在测速" : "选择延迟最低的节点并连接"

    background: Rectangle {
        radius: Theme.radius175
        color: entry.down ? Theme.tint(Theme.accent, Theme.alpha22) : entry.hovered ? Theme.tint(Theme.accent, Theme.alpha14) : Theme.tint(Theme.accent, Theme.alpha08)
        border.color: Theme.accent
    }
    contentItem: Item {
        Rectangle {
            id: badge
            anchors.left: parent.left
            anchors.leftMargin: Theme.space175
            anchors.verticalCenter: parent.verticalCenter
            width: 36
            height: 36
            radius: Theme.radius125
            color: Theme.tint(Theme.accent, Theme.alpha18)
            LineGlyph {
                anchors.centerIn: parent
                size: 20
                color: Theme.accent
                path: "M13 2.5 L5.5 13.5 L11.5 13.5 L10.5 21.5 L18.5 10 L12.5 10 Z"
            }
        }
        Column {
            anchors.left: badge.right
            anchors.leftMargin: Theme.space175
            anchors.right: parent.right
            anchors.rightMargin: Theme.space175
            anchors.verticalCenter: parent.verticalCenter
            spacing: Theme.spaceTight
            Text {
                textFormat: Text.PlainText
                width: parent.width
                text: entry.text
                color: Theme.text
                font.pixelSize: Theme.fontBody
                font.weight: Theme.weightBold
                elide: Text.ElideRight
            }
            Text {
                textFormat: Text.PlainText
                width: parent.width
                text: entry.measuring ? "正在测速…" : "按延迟挑选节点，立即连接"
                color: Theme.textSecondary
                font.pixelSize: Theme.fontSmall
                elide: Text.ElideRight
            }
        }
    }
}
