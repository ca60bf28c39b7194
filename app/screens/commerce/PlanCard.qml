import QtQuick
import Velmora

// A plan card of PlansScreen: purple for an automatically renewed plan, cyan for the others; the
// selected card has a stronger tint, a 2.5-point border in its colour and a soft glow. Top to bottom:
// the badge ("自动续费", else the gift text in green, else an empty gap), the title, the description and
// the price with a small "¥". A radio button to a screen reader; the arrows move between cards.
ChoiceButton {
    id: card
    required property int index
    required property string title
    required property string info
    required property string priceText
    required property string giftText
    required property bool subscription
    required property bool selected
    // An arrow key asks to move the focus by this many cards (the grid has two columns).
    signal moveRequested(int step)

    readonly property color accent: subscription ? Theme.purple : Theme.accent
    function tint(alpha) {
        return Qt.rgba(accent.r, accent.g, accent.b, alpha);
    }

    implicitHeight: 148
    ringRadius: 16
    checked: selected
    contentItem: Item {
    }
    Accessible.name: title + "，¥" + priceText
    Accessible.description: [subscription ? "自动续费" : giftText, info].filter(part => part.length > 0).join("，")
    Keys.onLeftPressed: moveRequested(-1)
    Keys.onRightPressed: moveRequested(1)
    Keys.onUpPressed: moveRequested(-2)
    Keys.onDownPressed: moveRequested(2)

    // The glow: two faint rings outside the border.
    Rectangle {
        visible: card.selected
        anchors.fill: parent
        anchors.margins: -7
        radius: 23
        color: "transparent"
        border.width: 4
        border.color: card.tint(0.08)
    }
    Rectangle {
        visible: card.selected
        anchors.fill: parent
        anchors.margins: -3.5
        radius: 19.5
        color: "transparent"
        border.width: 3
        border.color: card.tint(0.2)
    }
    Rectangle {
        anchors.fill: parent
        radius: 16
        color: Theme.surface
    }
    Rectangle {
        anchors.fill: parent
        radius: 16
        gradient: Gradient {
            GradientStop {
                position: 0
                color: card.tint(card.selected ? 0.24 : 0.08)
            }
            GradientStop {
                position: 1
                color: card.tint(card.selected ? 0.10 : 0.02)
            }
        }
        border.width: card.selected ? 2.5 : 1
        border.color: card.selected ? card.accent : Qt.rgba(1, 1, 1, 0.10)
    }

    Column {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 18
        anchors.topMargin: 16
        spacing: 6

        Item {
            width: parent.width
            height: 22
            Rectangle {
                objectName: "planBadge"
                visible: badgeText.text.length > 0
                height: parent.height
                width: badgeText.implicitWidth + 18
                radius: 11
                color: card.subscription ? card.tint(0.22) : Qt.rgba(0.13, 0.77, 0.37, 0.16)
                border.color: card.subscription ? card.tint(0.5) : Qt.rgba(0.13, 0.77, 0.37, 0.45)
                Text {
                    id: badgeText
                    anchors.centerIn: parent
                    textFormat: Text.PlainText
                    text: card.subscription ? "自动续费" : card.giftText
                    color: card.subscription ? Theme.purpleLight : Theme.success
                    font.pixelSize: 12
                    font.bold: true
                }
            }
        }
        Text {
            width: parent.width
            textFormat: Text.PlainText
            text: card.title
            color: Theme.text
            font.pixelSize: 18
            font.bold: true
            elide: Text.ElideRight
        }
        Text {
            visible: card.info.length > 0
            width: parent.width
            textFormat: Text.PlainText
            text: card.info
            color: Theme.textSecondary
            font.pixelSize: Theme.fontSmall
            elide: Text.ElideRight
        }
    }

    Row {
        anchors.left: parent.left
        anchors.bottom: parent.bottom
        anchors.leftMargin: 18
        anchors.bottomMargin: 12
        spacing: 3
        Text {
            anchors.baseline: price.baseline
            text: "¥"
            color: card.accent
            font.pixelSize: 16
            font.bold: true
        }
        Text {
            id: price
            objectName: "planPrice"
            textFormat: Text.PlainText
            text: card.priceText
            color: card.accent
            font.pixelSize: 30
            font.bold: true
        }
    }
}
