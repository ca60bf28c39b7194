import QtQuick
import QtQuick.Controls
import Velmora

// One input of the sign-in, registration, reset and binding forms: a rounded box with a leading icon, a
// label that rests in the box while it is empty and floats to its top edge once there is text or focus,
// an optional eye button that shows or hides a password (or room for a button of the page's own), and
// the field's message under the box. The text field itself carries `fieldName` as its objectName.
Column {
    id: root
    property string label
    property string iconPath
    property string fieldName
    property string text
    property string errorText
    // A password field: bullets while `concealed`; `revealable` adds the eye button that flips it.
    property bool concealed: false
    property bool revealable: false
    property int inputMethodHints: Qt.ImhNone
    property int boxHeight: 56
    // In a popup the icons are drawn as shapes (see LineIcon).
    property bool inPopup: false
    // The sign-in page's look: the floating label a pixel lower, more room under the text, and the icon
    // not turning red with an error.
    property int captionTop: 7
    property int textBottomPadding: 4
    property bool iconShowsError: true
    // A button of the page's own at the end of the box, in place of the eye.
    default property alias trailing: trailingSlot.data
    // The text field itself, for the page to focus.
    readonly property alias field: input
    signal edited(string text)
    signal revealToggled
    signal accepted

    spacing: Theme.space075

    Rectangle {
        id: box
        readonly property bool floating: input.activeFocus || input.text.length > 0
        readonly property bool failing: root.errorText.length > 0
        width: root.width
        height: root.boxHeight
        radius: Theme.radius175
        color: input.activeFocus ? Theme.fillFieldFocus : Theme.fillField
        border.width: input.activeFocus || failing ? Theme.strokeEmphasis : Theme.strokeHairline
        border.color: failing ? Theme.danger : input.activeFocus ? Theme.accent : Theme.border
        Behavior on border.color  {
            ColorAnimation {
                duration: 120
            }
        }

        LineIcon {
            id: icon
            inPopup: root.inPopup
            anchors.left: parent.left
            anchors.leftMargin: Theme.space200
            anchors.verticalCenter: parent.verticalCenter
            path: root.iconPath
            size: 20
            strokeWidth: Theme.iconStrokeLight
            color: box.failing && root.iconShowsError ? Theme.danger : input.activeFocus ? Theme.accent : Theme.textSecondary
        }

        Text {
            id: caption
            textFormat: Text.PlainText
            text: root.label
            x: input.x
            y: box.floating ? root.captionTop : (box.height - height) / 2
            font.pixelSize: box.floating ? Theme.fontCaption : Theme.fontBody
            color: box.failing ? Theme.danger : input.activeFocus ? Theme.accent : Theme.textDim
            Behavior on y  {
                NumberAnimation {
                    duration: 120
                    easing.type: Easing.OutCubic
                }
            }
            Behavior on font.pixelSize  {
                NumberAnimation {
                    duration: 120
                }
            }
        }

        TextField {
            id: input
            objectName: root.fieldName
            anchors.left: icon.right
            anchors.leftMargin: Theme.space150
            anchors.right: eye.visible ? eye.left : trailingSlot.width > 0 ? trailingSlot.left : parent.right
            anchors.rightMargin: !eye.visible && trailingSlot.width > 0 ? Theme.space100 : Theme.space150
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            topPadding: root.boxHeight >= 56 ? Theme.space300 : Theme.space250
            bottomPadding: root.textBottomPadding
            leftPadding: 0
            rightPadding: 0
            text: root.text
            onTextEdited: root.edited(text)
            onAccepted: root.accepted()
            echoMode: root.concealed ? TextInput.Password : TextInput.Normal
            passwordCharacter: "•"
            inputMethodHints: root.inputMethodHints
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
            anchors.rightMargin: Theme.space100
            anchors.verticalCenter: parent.verticalCenter
            width: childrenRect.width
            height: parent.height
        }

        TapButton {
            id: eye
            objectName: root.fieldName + "Visibility"
            visible: root.revealable
            anchors.right: parent.right
            anchors.rightMargin: Theme.space100
            anchors.verticalCenter: parent.verticalCenter
            width: 36
            height: 36
            ringRadius: Theme.radius125
            Accessible.name: root.concealed ? "显示" + root.label : "隐藏" + root.label
            onClicked: root.revealToggled()
            background: Rectangle {
                radius: Theme.radius125
                color: eye.hovered ? Theme.fillHoverStrong : "transparent"
            }
            contentItem: Item {
                LineIcon {
                    inPopup: root.inPopup
                    anchors.centerIn: parent
                    // The open eye while the text is hidden, the crossed eye while it is shown.
                    path: root.concealed ? Icons.eye : Icons.eyeOff
                    size: 20
                    strokeWidth: Theme.iconStrokeLight
                    color: eye.hovered ? Theme.text : Theme.textSecondary
                }
            }
        }
    }

    Text {
        objectName: root.fieldName + "Error"
        visible: box.failing
        leftPadding: Theme.space050
        textFormat: Text.PlainText
        text: root.errorText
        color: Theme.danger
        font.pixelSize: Theme.fontSmall
    }
}
