import QtQuick
import Velmora

// One item of a tab: the picture (when the item has one), the title (two lines at most), the content
// (three lines at most, grey) and a last row with the time and "查看详情 >". The whole card is a list
// row a screen reader hears with the title and the text; Up and Down move between cards.
RowButton {
    id: card
    required property string title
    required property string body
    required property string imageUrl
    required property string createTime
    property real cardWidth: width
    readonly property real radius: Theme.radius200
    signal tapped(int row)

    implicitHeight: frame.height + 16
    showRing: false
    Accessible.name: title
    Accessible.description: body
    onClicked: tapped(index)

    Rectangle {
        id: frame
        objectName: "activityCard"
        anchors.horizontalCenter: parent.horizontalCenter
        width: card.cardWidth
        height: column.implicitHeight
        radius: card.radius
        color: card.down ? Theme.surfaceRaised : card.hovered ? Theme.surfaceHoverSoft : Theme.surface

        Column {
            id: column
            width: parent.width

            ActivityPicture {
                objectName: "activityPicture"
                visible: card.imageUrl !== ""
                width: parent.width
                height: visible ? 180 : 0
                source: card.imageUrl
                radius: card.radius
                roundBottom: false
                cornerColor: Theme.background
            }

            Item {
                width: parent.width
                height: texts.implicitHeight + 32

                Column {
                    id: texts
                    x: 16
                    y: 16
                    width: parent.width - 32
                    spacing: Theme.space100

                    Text {
                        objectName: "activityTitle"
                        width: parent.width
                        textFormat: Text.PlainText
                        text: card.title
                        color: Theme.text
                        font.pixelSize: Theme.fontLead
                        font.weight: Theme.weightBold
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                    }
                    Text {
                        objectName: "activityContent"
                        width: parent.width
                        visible: text.length > 0
                        textFormat: Text.PlainText
                        text: card.body
                        color: Theme.textSecondary
                        font.pixelSize: Theme.fontLabel
                        lineHeight: 1.3
                        wrapMode: Text.Wrap
                        maximumLineCount: 3
                        elide: Text.ElideRight
                    }
                    Item {
                        width: parent.width
                        height: more.implicitHeight + 4
                        Text {
                            objectName: "activityTime"
                            anchors.left: parent.left
                            anchors.right: more.left
                            anchors.rightMargin: Theme.space150
                            anchors.bottom: parent.bottom
                            textFormat: Text.PlainText
                            text: card.createTime
                            color: Theme.textDim
                            font.pixelSize: Theme.fontSmall
                            elide: Text.ElideRight
                        }
                        Text {
                            id: more
                            anchors.right: parent.right
                            anchors.bottom: parent.bottom
                            text: "查看详情 >"
                            color: card.hovered ? Theme.accent : Theme.blue
                            font.pixelSize: Theme.fontSmall
                            font.weight: Theme.weightBold
                        }
                    }
                }
            }
        }

        // The edge drawn over the picture, so its rounded corners follow the card's.
        Rectangle {
            anchors.fill: parent
            radius: card.radius
            color: "transparent"
            border.color: card.hovered ? Theme.tint(Theme.accent, Theme.alpha45) : Theme.border
        }
    }
    FocusRing {
        control: card
        anchors.fill: frame
        controlRadius: card.radius
    }
}
