import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora

// A plan card of PlanRechargeScreen: orange for an automatically renewed plan (with a corner badge
// repeating its title), blue for the others; the selected card is tinted, bordered in its colour and
// checked. The title with the gift badge, "￥" and the price, the description, and the card's own buy
// button ("立即订阅" or "立即购买"). A radio button to a screen reader; the arrows move between cards.
ChoiceButton {
    id: card
    required property int index
    required property string title
    required property string info
    required property string priceText
    required property string giftText
    required property bool subscription
    required property bool selected
    signal buyClicked
    // An arrow key asks to move the focus by this many cards (the grid has two columns).
    signal moveRequested(int step)

    readonly property color accent: subscription ? Theme.orange : Theme.blue

    implicitHeight: 200
    ringRadius: Theme.radius200
    checked: selected
    contentItem: Item {
    }
    Accessible.name: title + "，￥" + priceText
    Accessible.description: [subscription ? "自动续费" : "", giftText, info].filter(part => part.length > 0).join("，")
    Keys.onLeftPressed: moveRequested(-1)
    Keys.onRightPressed: moveRequested(1)
    Keys.onUpPressed: moveRequested(-2)
    Keys.onDownPressed: moveRequested(2)

    Rectangle {
        anchors.fill: parent
        radius: Theme.radius200
        color: Theme.surface
    }
    Rectangle {
        anchors.fill: parent
        radius: Theme.radius200
        color: Theme.tint(card.accent, card.selected ? Theme.alpha16 : Theme.alpha04)
        border.width: card.selected ? Theme.strokeHeavy : Theme.strokeHairline
        border.color: card.selected ? card.accent : Theme.border
    }

    Row {
        id: corner
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.topMargin: Theme.space175
        anchors.rightMargin: Theme.space175
        spacing: Theme.space100
        layoutDirection: Qt.RightToLeft

        Rectangle {
            objectName: "planCornerBadge"
            visible: card.subscription
            height: 22
            width: Math.min(cornerText.implicitWidth + 16, card.width / 3)
            radius: Theme.radius075
            color: Theme.orange
            Text {
                id: cornerText
                anchors.fill: parent
                anchors.leftMargin: Theme.space100
                anchors.rightMargin: Theme.space100
                textFormat: Text.PlainText
                text: card.title
                color: Theme.text
                font.pixelSize: Theme.fontMicro
                font.weight: Theme.weightBold
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
        }
        Rectangle {
            objectName: "planCheck"
            visible: card.selected
            width: 22
            height: 22
            radius: height / 2
            color: card.accent
            LineGlyph {
                anchors.centerIn: parent
                size: 14
                strokeWidth: Theme.iconStrokeCheck
                color: Theme.text
                path: PlanIcons.check
            }
        }
    }

    ColumnLayout {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: buy.top
        anchors.leftMargin: Theme.space225
        anchors.rightMargin: Theme.space225
        anchors.topMargin: Theme.space200
        anchors.bottomMargin: Theme.space125
        spacing: Theme.space100

        RowLayout {
            Layout.fillWidth: true
            Layout.rightMargin: corner.width + Theme.space050
            spacing: Theme.space100
            Text {
                Layout.maximumWidth: parent.width - (gift.visible ? gift.width + 8 : 0)
                textFormat: Text.PlainText
                text: card.title
                color: card.subscription ? Theme.orangeLight : Theme.text
                font.pixelSize: Theme.fontSubtitle
                font.weight: Theme.weightBold
                elide: Text.ElideRight
            }
            Rectangle {
                id: gift
                objectName: "planGift"
                visible: card.giftText.length > 0
                Layout.preferredHeight: 20
                Layout.preferredWidth: giftLabel.implicitWidth + 14
                radius: Theme.radius125
                color: Theme.tint(Theme.success, Theme.alpha18)
                border.color: Theme.tint(Theme.success, Theme.alpha50)
                Text {
                    id: giftLabel
                    anchors.centerIn: parent
                    textFormat: Text.PlainText
                    text: card.giftText
                    color: Theme.success
                    font.pixelSize: Theme.fontMicro
                    font.weight: Theme.weightBold
                }
            }
            Item {
                Layout.fillWidth: true
            }
        }
        Text {
            objectName: "planPrice"
            textFormat: Text.PlainText
            text: "￥" + card.priceText
            color: card.subscription ? card.accent : Theme.text
            font.pixelSize: Theme.fontFigure
            font.weight: Theme.weightBold
        }
        Text {
            visible: card.info.length > 0
            Layout.fillWidth: true
            textFormat: Text.PlainText
            text: card.info
            color: Theme.textSecondary
            font.pixelSize: Theme.fontSmall
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
        Item {
            Layout.fillHeight: true
        }
    }

    Button {
        id: buy
        objectName: "planBuyButton_" + card.index
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: Theme.space200
        height: 40
        text: card.subscription ? "立即订阅" : "立即购买"
        hoverEnabled: true
        Accessible.name: text + " " + card.title
        onClicked: card.buyClicked()
        FocusRing {
            controlRadius: Theme.radius150
        }
        contentItem: Text {
            textFormat: Text.PlainText
            text: buy.text
            color: Theme.text
            font.pixelSize: Theme.fontBody
            font.weight: Theme.weightBold
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
        background: Rectangle {
            radius: Theme.radius150
            color: card.selected ? card.accent : Theme.greyDeep
            opacity: buy.down ? 0.8 : buy.hovered ? 0.92 : 1
        }
    }
}
