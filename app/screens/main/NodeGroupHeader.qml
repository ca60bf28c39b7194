import QtQuick
import Velmora

// The title that opens each group of the node list, e.g. "🇭🇰 香港", aligned with the cards below it.
Item {
    id: header
    required property string section
    property real cardWidth: width

    height: 50

    Text {
        objectName: "groupTitle"
        x: (header.width - header.cardWidth) / 2 + 4
        anchors.bottom: parent.bottom
        anchors.bottomMargin: Theme.space150
        textFormat: Text.PlainText
        text: header.section
        color: Theme.textSecondary
        font.pixelSize: Theme.fontBodyLarge
        font.weight: Theme.weightBold
    }
}
