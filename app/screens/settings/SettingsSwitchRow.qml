import QtQuick
import QtQuick.Controls
import Velmora

// A row with a switch: a tinted icon, the title, a grey subtitle and at the right the switch; a tap
// anywhere on the row flips it. The switch is what Tab reaches and what a screen reader announces,
// with the title as its name. It shows `checked` and reports a flip through `toggled`; whoever owns
// the value decides what it becomes. A compact row (the settings panel) shows the title and the switch
// alone; the subtitle is still what a screen reader adds.
Item {
    id: row
    property string glyph
    property color iconColor: Theme.accent
    property string title
    property string subtitle
    property bool divided: false
    property bool checked
    property bool compact: false
    property alias switchName: toggle.objectName
    signal toggled(bool checked)

    width: parent ? parent.width : 0
    implicitHeight: compact ? 56 : Math.max(68, texts.implicitHeight + 28)

    Rectangle {
        anchors.fill: parent
        radius: Theme.radius175
        color: area.pressed ? Theme.surfaceRaised : area.containsMouse ? Theme.fillFaint : "transparent"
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

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: toggle.flip()
    }

    Rectangle {
        id: badge
        visible: !row.compact
        anchors.left: parent.left
        anchors.leftMargin: row.compact ? Theme.space150 : Theme.space200
        anchors.verticalCenter: parent.verticalCenter
        width: row.compact ? 30 : 36
        height: width
        radius: row.compact ? Theme.radius100 : Theme.radius125
        color: Theme.tint(row.iconColor, Theme.alpha14)
        LineGlyph {
            anchors.centerIn: parent
            size: row.compact ? 17 : 20
            color: row.iconColor
            path: row.glyph
        }
    }

    Column {
        id: texts
        anchors.left: row.compact ? parent.left : badge.right
        anchors.leftMargin: row.compact ? Theme.space200 : Theme.space175
        anchors.right: toggle.left
        anchors.rightMargin: row.compact ? Theme.space100 : Theme.space150
        anchors.verticalCenter: parent.verticalCenter
        spacing: Theme.spaceTight
        Text {
            textFormat: Text.PlainText
            width: parent.width
            text: row.title
            color: Theme.text
            font.pixelSize: row.compact ? Theme.fontSmall : Theme.fontBody
            font.weight: Theme.weightBold
            elide: Text.ElideRight
        }
        Text {
            textFormat: Text.PlainText
            visible: !row.compact
            width: parent.width
            text: row.subtitle
            color: Theme.textSecondary
            font.pixelSize: Theme.fontSmall
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
    }

    Switch {
        id: toggle
        anchors.right: parent.right
        anchors.rightMargin: row.compact ? Theme.space150 : Theme.space200
        anchors.verticalCenter: parent.verticalCenter
        padding: 0
        implicitWidth: 46
        implicitHeight: 26
        checked: row.checked
        focusPolicy: Qt.StrongFocus
        Accessible.name: row.title
        Accessible.description: row.subtitle

        // A tap on the row outside the switch: as if the switch itself was flipped.
        function flip() {
            toggle.toggle();
            toggle.toggled();
        }
        onToggled: {
            row.toggled(toggle.checked);
            toggle.checked = Qt.binding(() => row.checked);
        }

        indicator: Rectangle {
            implicitWidth: 46
            implicitHeight: 26
            x: 0
            y: (toggle.height - height) / 2
            radius: height / 2
            color: toggle.checked ? Theme.accent : Theme.surfaceRaised
            border.color: toggle.checked ? Theme.accent : Theme.border
            Behavior on color  {
                ColorAnimation {
                    duration: 120
                }
            }
            Rectangle {
                width: 20
                height: 20
                radius: height / 2
                y: 3
                x: toggle.checked ? parent.width - width - 3 : 3
                color: Theme.text
                Behavior on x  {
                    NumberAnimation {
                        duration: 120
                    }
                }
            }
        }
        contentItem: Item {
        }
        FocusRing {
            controlRadius: toggle.indicator.height / 2
        }
    }
}
