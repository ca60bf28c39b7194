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
    ringRadius: 14
    Accessible.description: subtitle

    background: Rectangle {
        radius: 14
        color: row.down ? Theme.surfaceRaised : row.hovered ? Qt.rgba(1, 1, 1, 0.03) : "transparent"
        Rectangle {
            visible: row.divided
            anchors.top: parent.top
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: 68
            height: 1
            color: Theme.border
        }
    }

    contentItem: Item {
        Rectangle {
            id: badge
            anchors.left: parent.left
            anchors.leftMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            width: 36
            height: 36
            radius: 10
            color: Qt.rgba(row.iconColor.r, row.iconColor.g, row.iconColor.b, 0.14)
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
            anchors.leftMargin: 14
            anchors.right: chevron.left
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            spacing: 3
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
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            size: 18
            color: Theme.textDim
            path: SettingsIcons.chevron
        }
    }
}
