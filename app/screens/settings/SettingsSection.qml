import QtQuick
import Velmora

// A titled section of the settings page: a grey heading over one rounded card holding its rows.
Column {
    id: section
    property string title
    default property alias rows: card.data
    spacing: Theme.space125

    Text {
        leftPadding: Theme.space075
        textFormat: Text.PlainText
        text: section.title
        color: Theme.textSecondary
        font.pixelSize: Theme.fontSmall
        font.weight: Theme.weightBold
    }

    Rectangle {
        width: section.width
        height: card.height
        radius: Theme.radius175
        color: Theme.surface
        border.color: Theme.border

        Column {
            id: card
            width: parent.width
        }
    }
}
