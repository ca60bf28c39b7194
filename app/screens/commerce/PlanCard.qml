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

    implicitHeight: 148
    ringRadius: Theme.radius200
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
        radius: Theme.radius200 - anchors.margins
        color: "transparent"
        border.width: 4
        border.color: Theme.tint(card.accent, Theme.alpha08)
    }
    Rectangle {
        visible: card.selected
        anchors.fill: parent
        anchors.margins: -3.5
        radius: Theme.radius200 - anchors.margins
        color: "transparent"
        border.width: 3
        border.color: Theme.tint(card.accent, Theme.alpha20)
    }
    Rectangle {
        anchors.fill: parent
        radius: Theme.radius200
        color: Theme.surface
    }
    Rectangle {
        anchors.fill: parent
        radius: Theme.radius200
        gradient: Gradient {
            GradientStop {
                position: 0
                color: Theme.tint(card.accent, card.selected ? Theme.alpha24 : Theme.alpha08)
            }
            GradientStop {
                position: 1
                color: Theme.tint(card.accent, card.selected ? Theme.alpha10 : Theme.alpha02)
            }
        }
        border.width: card.selected ? 2.5 : Theme.strokeHairline
        border.color: card.selected ? card.accent : Theme.borderFaint
    }

    Column {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: Theme.space225
        anchors.topMargin: Theme.space200
        spacing: Theme.space075

        Item {
            width: parent.width
            height: 22
            Rectangle {
                objectName: "planBadge"
                visible: badgeText.text.length > 0
                height: parent.height
                width: badgeText.implicitWidth + 18
                radius: height / 2
                color: card.subscription ? Theme.tint(card.accent, Theme.alpha22) : Theme.tint(Theme.success, Theme.alpha16)
                border.color: card.subscription ? Theme.tint(card.accent, Theme.alpha50) : Theme.tint(Theme.success, Theme.alpha45)
                Text {
                    id: badgeText
                    anchors.centerIn: parent
                    textFormat: Text.PlainText
                    text: card.subscription ? "自动续费" : card.giftText
                    color: card.subscription ? Theme.purpleLight : Theme.success
                    font.pixelSize: Theme.fontCaption
                    font.weight: Theme.weightBold
                }
            }
        }
        Text {
            width: parent.width
            textFormat: Text.PlainText
            text: card.title
            color: Theme.text
            font.pixelSize: Theme.fontSubtitle
            font.weight: Theme.weightBold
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
        anchors.leftMargin: Theme.space225
        anchors.bottomMargin: Theme.space150
        spacing: Theme.spaceTight
        Text {
            anchors.baseline: price.baseline
            text: "¥"
            color: card.accent
            font.pixelSize: Theme.fontBodyLarge
            font.weight: Theme.weightBold
        }
        Text {
            id: price
            objectName: "planPrice"
            textFormat: Text.PlainText
            text: card.priceText
            color: card.accent
            font.pixelSize: Theme.fontHero
            font.weight: Theme.weightBold
        }
    }
}
