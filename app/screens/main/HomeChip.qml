import QtQuick
import Velmora

// A round chip of the main home form's header ("活动", the remaining time): a button drawn as a pill.
TapButton {
    id: chip
    property color fill: Theme.surface
    property color edge: "transparent"
    property Gradient fillGradient: null
    default property alias content: row.data

    implicitHeight: 38
    implicitWidth: row.implicitWidth + 28
    ringRadius: height / 2
    background: Rectangle {
        radius: chip.height / 2
        color: chip.down ? Theme.surfaceRaised : chip.fill
        gradient: chip.fillGradient
        border.color: chip.edge
    }
    contentItem: Item {
        Row {
            id: row
            anchors.centerIn: parent
            spacing: Theme.space075
        }
    }
}
