import QtQuick
import Velmora

// A titled section of the settings page: a grey heading over one rounded card holding its rows.
Column {
    id: section
    property string title
    default property alias rows: card.data
    spacing: 10

    Text {
        leftPadding: 6
        textFormat: Text.PlainText
        text: section.title
        color: Theme.textSecondary
        font.pixelSize: Theme.fontSmall
        font.bold: true
    }

    Rectangle {
        width: section.width
        height: card.height
        radius: 14
        color: Theme.surface
        border.color: Theme.border

        Column {
            id: card
            width: parent.width
        }
    }
}
