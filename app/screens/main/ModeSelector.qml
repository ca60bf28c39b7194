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
    radius: Theme.radius175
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
                ringRadius: Theme.radius125
                checked: current
                Accessible.name: modelData.label
                Accessible.description: selector.recommendSmart && !modelData.global ? "推荐" : ""
                onClicked: selector.modeTapped(modelData.global)
                Keys.onLeftPressed: items.itemAt(0).forceActiveFocus(Qt.TabFocusReason)
                Keys.onRightPressed: items.itemAt(1).forceActiveFocus(Qt.TabFocusReason)
                background: Rectangle {
                    radius: Theme.radius125
                    color: item.current ? Theme.tint(Theme.accent, Theme.alpha16) : (item.down ? Theme.surfaceRaised : "transparent")
                    border.color: item.current ? Theme.accent : "transparent"
                    border.width: item.current ? Theme.strokeHairline : 0
                }
                contentItem: Item {
                    Row {
                        anchors.centerIn: parent
                        spacing: Theme.space100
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
                            font.weight: item.current ? Theme.weightBold : Theme.weightRegular
                        }
                        Rectangle {
                            visible: selector.recommendSmart && !item.modelData.global
                            anchors.verticalCenter: parent.verticalCenter
                            width: badge.implicitWidth + 10
                            height: 18
                            radius: height / 2
                            color: Theme.success
                            Text {
                                id: badge
                                anchors.centerIn: parent
                                text: "推荐"
                                color: Theme.text
                                font.pixelSize: Theme.fontMicro
                                font.weight: Theme.weightBold
                            }
                        }
                    }
                }
            }
        }
    }
}
