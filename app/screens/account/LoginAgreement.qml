import QtQuick
import Velmora

// The agreement box: the check box, then one wrapping line "我已阅读并同意 《服务条款》 和 《隐私政策》"
// whose two titles are links. Tapping the plain words flips the box as well.
Item {
    id: root
    property bool checked: false
    signal toggled(bool checked)
    signal termsTapped
    signal privacyTapped

    implicitHeight: Math.max(box.implicitHeight, line.implicitHeight)

    LoginCheckBox {
        id: box
        objectName: "agreementBox"
        anchors.left: parent.left
        anchors.top: parent.top
        checked: root.checked
        onToggled: root.toggled(checked)
        Accessible.name: "我已阅读并同意《服务条款》和《隐私政策》"
    }

    Flow {
        id: line
        anchors.left: box.right
        anchors.leftMargin: Theme.space100
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.topMargin: (box.implicitHeight - plain.implicitHeight) / 2

        Text {
            id: plain
            text: "我已阅读并同意 "
            color: Theme.textSecondary
            font.pixelSize: Theme.fontLabel
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: root.toggled(!root.checked)
            }
        }
        LoginTextLink {
            text: "《服务条款》"
            font.underline: true
            onTapped: root.termsTapped()
        }
        Text {
            text: " 和 "
            color: Theme.textSecondary
            font.pixelSize: Theme.fontLabel
        }
        LoginTextLink {
            text: "《隐私政策》"
            font.underline: true
            onTapped: root.privacyTapped()
        }
    }
}
