import QtQuick
import QtQuick.Layouts
import Velmora

// The routing mode as two segments, "智能模式" and "全局模式"; the current one is highlighted. Each is a
// button a screen reader hears as a radio button, checked when current; Left and Right move between them.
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
            id: items
            model: [{
                    "name": "smartModeItem",
                    "label": "智能模式",
                    "icon": Icons.shield,
                    "global": false
                }, {
                    "name": "globalModeItem",
                    "label": "全局模式",
                    "icon": Icons.globe,
                    "global": true
                }]
            delegate: ChoiceButton {
                id: item
                required property var modelData
                required property int index
                readonly property bool current: modelData.global === selector.globalMode
                objectName: modelData.name
                Layout.fillWidth: true
                Layout.fillHeight: true
                ringRadius: 10
                checked: current
                Accessible.name: modelData.label
                Accessible.description: selector.recommendSmart && !modelData.global ? "推荐" : ""
                onClicked: selector.modeTapped(modelData.global)
                Keys.onLeftPressed: items.itemAt(0).forceActiveFocus(Qt.TabFocusReason)
                Keys.onRightPressed: items.itemAt(1).forceActiveFocus(Qt.TabFocusReason)
                background: Rectangle {
                    radius: 10
                    color: item.current ? Qt.rgba(0.13, 0.83, 0.93, 0.16) : (item.down ? Theme.surfaceRaised : "transparent")
                    border.color: item.current ? Theme.accent : "transparent"
                    border.width: item.current ? 1 : 0
                }
                contentItem: Item {
                    Row {
                        anchors.centerIn: parent
                        spacing: 8
                        LineGlyph {
                            anchors.verticalCenter: parent.verticalCenter
                            path: item.modelData.icon
                            color: item.current ? Theme.accent : Theme.textSecondary
                            size: 18
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            textFormat: Text.PlainText
                            text: item.modelData.label
                            color: item.current ? Theme.text : Theme.textSecondary
                            font.pixelSize: Theme.fontBody
                            font.bold: item.current
                        }
                        Rectangle {
                            visible: selector.recommendSmart && !item.modelData.global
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
                }
            }
        }
    }
}
