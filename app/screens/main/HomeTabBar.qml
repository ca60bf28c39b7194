import QtQuick
import QtQuick.Layouts
import Velmora

// The bottom bar of the home screens: the first item is the current page. Each item is a tab a screen
// reader hears with its label, the current one selected.
Rectangle {
    id: bar
    property string firstLabel: "加速"
    signal tabTapped(int index)

    implicitHeight: 64
    color: Theme.surface
    Rectangle {
        anchors.top: parent.top
        width: parent.width
        height: 1
        color: Theme.border
    }

    RowLayout {
        anchors.fill: parent
        spacing: 0
        Repeater {
            model: [{
                    "label": bar.firstLabel,
                    "icon": Icons.bolt
                }, {
                    "label": "套餐",
                    "icon": Icons.card
                }, {
                    "label": "设置",
                    "icon": Icons.gear
                }]
            delegate: TabChoice {
                id: tab
                required property var modelData
                required property int index
                readonly property bool current: index === 0
                Layout.fillWidth: true
                Layout.fillHeight: true
                text: modelData.label
                ringRadius: Theme.radius125
                checked: current
                onClicked: bar.tabTapped(index)
                background: Item {
                }
                contentItem: Item {
                    Column {
                        anchors.centerIn: parent
                        spacing: Theme.space050
                        SvgIcon {
                            anchors.horizontalCenter: parent.horizontalCenter
                            path: tab.modelData.icon
                            color: tab.current ? Theme.accent : Theme.textDim
                            size: 22
                        }
                        Text {
                            anchors.horizontalCenter: parent.horizontalCenter
                            textFormat: Text.PlainText
                            text: tab.text
                            color: tab.current ? Theme.accent : Theme.textSecondary
                            font.pixelSize: Theme.fontSmall
                            font.weight: tab.current ? Theme.weightBold : Theme.weightRegular
                        }
                    }
                }
            }
        }
    }
}
