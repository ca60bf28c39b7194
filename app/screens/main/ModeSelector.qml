import QtQuick
import QtQuick.Layouts
import Velmora

// The routing mode as two segments, "智能模式" and "全局模式"; the current one is highlighted.
Rectangle {
    id: selector
    property bool globalMode: false
    property bool recommendSmart: false
    signal modeTapped(bool global)

    implicitWidth: 440
    implicitHeight: 52
    radius: 14
    color: Theme.surface
    border.color: Theme.border

    RowLayout {
        anchors.fill: parent
        anchors.margins: 5
        spacing: 5
        Repeater {
            model: [
                { name: "smartModeItem", label: "智能模式", icon: Icons.shield, global: false },
                { name: "globalModeItem", label: "全局模式", icon: Icons.globe, global: true }
            ]
            delegate: Rectangle {
                required property var modelData
                readonly property bool current: modelData.global === selector.globalMode
                objectName: modelData.name
                Layout.fillWidth: true
                Layout.fillHeight: true
                radius: 10
                color: current ? Qt.rgba(0.13, 0.83, 0.93, 0.16) : (tap.pressed ? Theme.surfaceRaised : "transparent")
                border.color: current ? Theme.accent : "transparent"
                border.width: current ? 1 : 0
                Row {
                    anchors.centerIn: parent
                    spacing: 8
                    SvgIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        path: modelData.icon
                        color: current ? Theme.accent : Theme.textSecondary
                        size: 18
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: modelData.label
                        color: current ? Theme.text : Theme.textSecondary
                        font.pixelSize: Theme.fontBody
                        font.bold: current
                    }
                    Rectangle {
                        visible: selector.recommendSmart && !modelData.global
                        anchors.verticalCenter: parent.verticalCenter
                        width: badge.implicitWidth + 10
                        height: 18
                        radius: 9
                        color: Theme.success
                        Text {
                            id: badge
                            anchors.centerIn: parent
                            text: "推荐"
                            color: Theme.text
                            font.pixelSize: 11
                            font.bold: true
                        }
                    }
                }
                MouseArea {
                    id: tap
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: selector.modeTapped(modelData.global)
                }
            }
        }
    }
}
