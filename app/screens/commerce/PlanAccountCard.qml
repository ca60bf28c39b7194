import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora

// The account card at the top of PlanRechargeScreen: the avatar (a different figure for guests), the
// account line and its note, and for guests the orange "绑定账号" button.
Rectangle {
    id: card
    property string line
    property string note
    property bool guest: false
    signal bindClicked

    implicitHeight: 96
    radius: Theme.radius225
    border.color: Theme.border
    gradient: Gradient {
        orientation: Gradient.Horizontal
        GradientStop {
            position: 0
            color: Theme.cardGradientStart
        }
        GradientStop {
            position: 1
            color: Theme.cardGradientEnd
        }
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: Theme.space250
        anchors.rightMargin: Theme.space250
        spacing: Theme.space200

        Rectangle {
            Layout.preferredWidth: 56
            Layout.preferredHeight: 56
            radius: width / 2
            gradient: BlueGradient {
                orientation: Gradient.Vertical
                from: card.guest ? Theme.blueGrey : Theme.accent
                to: card.guest ? Theme.slate : Theme.gradientEnd
            }
            LineGlyph {
                objectName: card.guest ? "guestAvatar" : "memberAvatar"
                anchors.centerIn: parent
                size: 28
                strokeWidth: Theme.iconStroke
                color: Theme.text
                path: card.guest ? PlanIcons.guest : PlanIcons.person
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: Theme.space075
            Text {
                objectName: "accountLine"
                Layout.fillWidth: true
                textFormat: Text.PlainText
                text: card.line
                color: Theme.text
                font.pixelSize: Theme.fontLead
                font.weight: Theme.weightBold
                elide: Text.ElideMiddle
            }
            Text {
                objectName: "accountNote"
                Layout.fillWidth: true
                textFormat: Text.PlainText
                text: card.note
                color: card.guest ? Theme.orangeLight : Theme.textSecondary
                font.pixelSize: Theme.fontSmall
                elide: Text.ElideRight
            }
        }
        Button {
            id: bind
            objectName: "bindButton"
            visible: card.guest
            text: "绑定账号"
            hoverEnabled: true
            Accessible.name: text
            onClicked: card.bindClicked()
            FocusRing {
                controlRadius: Theme.radius250
            }
            contentItem: Text {
                textFormat: Text.PlainText
                text: bind.text
                color: Theme.text
                font.pixelSize: Theme.fontBody
                font.weight: Theme.weightBold
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
            background: Rectangle {
                implicitWidth: 112
                implicitHeight: 40
                radius: Theme.radius250
                color: bind.down ? Theme.warningDeep : Theme.orange
                opacity: bind.hovered ? 0.92 : 1
            }
        }
    }
}
