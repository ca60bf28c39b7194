import QtQuick
import Velmora

// An action row: a tinted icon, the title, a grey subtitle of at most two lines and a chevron; the whole
// row is the button. A row after the first of its card draws the divider above itself.
TapButton {
    id: row
    property string glyph
    property color iconColor: Theme.accent
    property string subtitle
    property bool divided: false

    width: parent ? parent.width : 0
    implicitHeight: Math.max(68, texts.implicitHeight + 28)
    hoverEnabled: true
    ringRadius: Theme.radius175
    Accessible.description: subtitle

    background: Rectangle {
        radius: Theme.radius175
        color: row.down ? Theme.surfaceRaised : row.hovered ? Theme.fillFaint : "transparent"
        Rectangle {
            visible: row.divided
            anchors.top: parent.top
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: Theme.dividerInset
            height: 1
            color: Theme.border
        }
    }

    contentItem: Item {
        Rectangle {
            id: badge
            anchors.left: parent.left
            anchors.leftMargin: Theme.space200
            anchors.verticalCenter: parent.verticalCenter
            width: 36
            height: 36
            radius: Theme.radius125
            color: Theme.tint(row.iconColor, Theme.alpha14)
            LineGlyph {
                anchors.centerIn: parent
                size: 20
                color: row.iconColor
                path: row.glyph
            }
        }
        Column {
            id: texts
            anchors.left: badge.right
            anchors.leftMargin: Theme.space175
            anchors.right: chevron.left
            anchors.rightMargin: Theme.space150
            anchors.verticalCenter: parent.verticalCenter
            spacing: Theme.spaceTight
            Text {
                width: parent.width
                textFormat: Text.PlainText
                text: row.text
                color: Theme.text
                font.pixelSize: Theme.fontBody
                elide: Text.ElideRight
            }
            Text {
                width: parent.width
                visible: text.length > 0
                textFormat: Text.PlainText
                text: row.subtitle
                color: Theme.textSecondary
                font.pixelSize: Theme.fontSmall
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
        }
        LineGlyph {
            id: chevron
            anchors.right: parent.right
            anchors.rightMargin: Theme.space200
            anchors.verticalCenter: parent.verticalCenter
            size: 18
            color: Theme.textDim
            path: SettingsIcons.chevron
        }
    }
}
