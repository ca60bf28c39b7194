import QtQuick
import QtQuick.Controls
import Velmora

// The form's check box: a rounded square that fills with the accent and shows a tick when checked,
// followed by its text (when it has one) in the secondary colour.
CheckBox {
    id: box
    spacing: Theme.space100
    padding: 0
    font.pixelSize: Theme.fontLabel
    hoverEnabled: true
    Accessible.role: Accessible.CheckBox
    Accessible.name: text
    Accessible.checkable: true
    Accessible.checked: checked

    FocusRing {
        anchors.fill: box.indicator
        controlRadius: Theme.radius075
    }

    indicator: Rectangle {
        x: box.leftPadding
        y: (box.height - height) / 2
        implicitWidth: 20
        implicitHeight: 20
        radius: Theme.radius075
        color: box.checked ? Theme.accentDeep : box.hovered ? Theme.fillHover : "transparent"
        border.width: box.checked ? 0 : Theme.strokeEmphasis
        border.color: box.hovered ? Theme.accent : Theme.borderStrong

        LineGlyph {
            anchors.centerIn: parent
            visible: box.checked
            path: "M5 12.5 L10 17 L19 7"
            size: 14
            strokeWidth: Theme.iconStrokeCheck
            color: Theme.text
        }
    }

    contentItem: Text {
        leftPadding: box.text.length > 0 ? box.indicator.width + box.spacing : box.indicator.width
        verticalAlignment: Text.AlignVCenter
        textFormat: Text.PlainText
        text: box.text
        font: box.font
        color: Theme.textSecondary
    }
}
