import QtQuick
import QtQuick.Controls
import Velmora

// One input of the sign-in form: a rounded box with a leading icon, a label that rests in the box while
// it is empty and floats to its top edge once there is text or focus, room for a trailing button, and
// the field's message under the box. The text field itself carries `fieldName` as its objectName.
Column {
    id: root
    property string label
    property string iconPath
    property string fieldName
    property string text
    property string errorText
    property bool concealed: false
    default property alias trailing: trailingSlot.data
    // The text field itself, for the page to focus.
    readonly property alias field: input
    signal edited(string text)
    signal accepted()

    spacing: 6

    Rectangle {
        id: box
        readonly property bool floating: input.activeFocus || input.text.length > 0
        width: root.width
        height: 56
        radius: 14
        color: input.activeFocus ? Qt.rgba(1, 1, 1, 0.07) : Qt.rgba(1, 1, 1, 0.045)
        border.width: input.activeFocus || root.errorText.length > 0 ? 1.5 : 1
        border.color: root.errorText.length > 0 ? Theme.danger
                                                : input.activeFocus ? Theme.accent : Theme.border
        Behavior on border.color { ColorAnimation { duration: 120 } }

        LineGlyph {
            id: icon
            anchors.left: parent.left
            anchors.leftMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            path: root.iconPath
            size: 20
            strokeWidth: 1.8
            color: input.activeFocus ? Theme.accent : Theme.textSecondary
        }

        Text {
            id: caption
            textFormat: Text.PlainText
            text: root.label
            x: input.x
            y: box.floating ? 8 : (box.height - height) / 2
            font.pixelSize: box.floating ? 12 : Theme.fontBody
            color: root.errorText.length > 0 ? Theme.danger
                                             : input.activeFocus ? Theme.accent : Theme.textDim
            Behavior on y { NumberAnimation { duration: 120; easing.type: Easing.OutCubic } }
            Behavior on font.pixelSize { NumberAnimation { duration: 120 } }
        }

        TextField {
            id: input
            objectName: root.fieldName
            anchors.left: icon.right
            anchors.leftMargin: 12
            anchors.right: trailingSlot.left
            anchors.rightMargin: 8
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            topPadding: 24
            bottomPadding: 6
            leftPadding: 0
            rightPadding: 0
            text: root.text
            onTextEdited: root.edited(text)
            onAccepted: root.accepted()
            echoMode: root.concealed ? TextInput.Password : TextInput.Normal
            passwordCharacter: "•"
            Accessible.role: Accessible.EditableText
            Accessible.name: root.label
            Accessible.description: root.errorText
            color: Theme.text
            selectionColor: Theme.accentDeep
            selectedTextColor: Theme.text
            font.pixelSize: Theme.fontBody
            selectByMouse: true
            background: null
        }

        Item {
            id: trailingSlot
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            width: childrenRect.width
            height: parent.height
        }
    }

    Text {
        visible: root.errorText.length > 0
        leftPadding: 4
        textFormat: Text.PlainText
        text: root.errorText
        color: Theme.danger
        font.pixelSize: Theme.fontSmall
    }
}
