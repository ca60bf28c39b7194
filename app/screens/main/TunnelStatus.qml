import QtQuick
import QtQuick.Layouts
import Velmora

// Under the connect button while connected: the tunnel's health line (its cause in red when a check
// failed) and the live speeds with the session's total. Keeps its height when hidden, so the page does
// not jump at every connect.
Item {
    id: status

    property bool shown: false
    property string healthText: ""
    property bool healthProblem: false
    property string downloadSpeed: ""
    property string uploadSpeed: ""
    property string sessionTraffic: ""

    implicitHeight: lines.implicitHeight
    implicitWidth: lines.implicitWidth

    ColumnLayout {
        id: lines
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: Theme.space075
        visible: status.shown

        Text {
            objectName: "connectionHealth"
            Layout.alignment: Qt.AlignHCenter
            text: status.healthText
            textFormat: Text.PlainText
            color: status.healthProblem ? Theme.danger : Theme.textSecondary
            font.pixelSize: Theme.fontSmall
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        RowLayout {
            Layout.alignment: Qt.AlignHCenter
            spacing: Theme.space200

            Text {
                objectName: "downloadSpeed"
                text: status.downloadSpeed
                textFormat: Text.PlainText
                color: Theme.success
                font.pixelSize: Theme.fontSmall
                Accessible.role: Accessible.StaticText
                Accessible.name: "下载 " + text
            }
            Text {
                objectName: "uploadSpeed"
                text: status.uploadSpeed
                textFormat: Text.PlainText
                color: Theme.accent
                font.pixelSize: Theme.fontSmall
                Accessible.role: Accessible.StaticText
                Accessible.name: "上传 " + text
            }
            Text {
                objectName: "sessionTraffic"
                text: status.sessionTraffic
                textFormat: Text.PlainText
                color: Theme.textDim
                font.pixelSize: Theme.fontSmall
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
    }
}
