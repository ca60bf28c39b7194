import QtQuick
import Velmora

// A choice chip of the payment chooser: a platform (filled in the accent colour when chosen) or a
// payment type on the plans page (`outlined`: an accent ring when chosen), so the two rows read apart.
ChoiceButton {
    id: chip
    property bool chosen: false
    property bool outlined: false
    readonly property bool filled: chosen && !outlined

    hoverEnabled: true
    ringRadius: Theme.radius150
    checked: chosen
    implicitHeight: 38
    implicitWidth: Math.max(76, label.implicitWidth + 32)

    contentItem: Text {
        id: label
        textFormat: Text.PlainText
        text: chip.text
        color: chip.filled ? Theme.textOnAccent : chip.chosen ? Theme.accent : Theme.text
        font.pixelSize: Theme.fontBody
        font.weight: chip.chosen ? Theme.weightBold : Theme.weightRegular
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    background: Rectangle {
        radius: chip.outlined ? Theme.radius150 : height / 2
        color: chip.filled ? Theme.accent : chip.chosen ? Theme.tint(Theme.accent, Theme.alpha12) : chip.hovered ? Theme.surfaceRaised : Theme.fillChip
        border.color: chip.chosen ? Theme.accent : Theme.border
        border.width: chip.chosen && chip.outlined ? Theme.strokeEmphasis : Theme.strokeHairline
    }
}
