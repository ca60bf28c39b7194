import QtQuick
import QtQuick.Controls
import Velmora

// One agreement row of the registration screen: a check box and the wrapping text "我已阅读并同意 "
// with its underlined link; a tap anywhere on the text opens the linked page.
Item {
    id: row
    property string boxName
    property string link
    property bool checked: false
    signal toggled(bool checked)
    signal opened

    implicitHeight: Math.max(box.implicitHeight, words.implicitHeight)

    CheckBox {
        id: box
        objectName: row.boxName
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        checked: row.checked
        onToggled: row.toggled(checked)
        Accessible.role: Accessible.CheckBox
        Accessible.name: "我已阅读并同意" + row.link
        Accessible.checkable: true
        Accessible.checked: checked
        padding: 0
        spacing: 0
        implicitWidth: 28
        implicitHeight: 28
        indicator: Rectangle {
            anchors.centerIn: parent
            width: 20
            height: 20
            radius: Theme.radius075
            color: box.checked ? Theme.accentDeep : "transparent"
            border.width: Theme.strokeEmphasis
            border.color: box.checked ? Theme.accentDeep : Theme.textDim
            LineGlyph {
                anchors.centerIn: parent
                visible: box.checked
                path: AccountIcons.check
                size: 14
                strokeWidth: Theme.iconStrokeCheck
                color: Theme.text
            }
        }
        contentItem: Item {
        }
        FocusRing {
            controlRadius: Theme.radius100
        }
    }

    Flow {
        id: words
        anchors.left: box.right
        anchors.leftMargin: Theme.space100
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        Text {
            text: "我已阅读并同意 "
            color: Theme.textSecondary
            font.pixelSize: Theme.fontLabel
        }
        Text {
            objectName: row.boxName + "Link"
            textFormat: Text.PlainText
            text: row.link
            color: Theme.accent
            font.pixelSize: Theme.fontLabel
            font.underline: true
        }
    }
    // Over the whole text, so a tap on either part opens the page; a link for the keyboard too.
    TapButton {
        objectName: row.boxName + "Page"
        anchors.fill: words
        ringRadius: Theme.radius050
        Accessible.name: row.link
        onClicked: row.opened()
    }
}
