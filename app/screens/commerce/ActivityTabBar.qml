import QtQuick
import Velmora

// The two tabs of the activity centre, "活动" and "公告", as a segmented control whose highlight slides
// to the selected tab. A tap reports the tab; the controller decides what is selected.
Rectangle {
    id: bar
    property int currentIndex: 0
    readonly property var labels: ["活动", "公告"]
    readonly property var names: ["promotionsTab", "announcementsTab"]
    readonly property real tabWidth: 150
    signal selected(int position)
    readonly property Item currentTab: tabRepeater.count > currentIndex ? tabRepeater.itemAt(currentIndex) : null

    width: tabWidth * labels.length + 8
    height: 48
    radius: Theme.radius175
    color: Theme.surface
    border.color: Theme.border

    Rectangle {
        objectName: "tabHighlight"
        x: 4 + bar.currentIndex * bar.tabWidth
        y: 4
        width: bar.tabWidth
        height: bar.height - 8
        radius: Theme.radius125
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop {
                position: 0
                color: Theme.accentDeep
            }
            GradientStop {
                position: 1
                color: Theme.accent
            }
        }
        Behavior on x  {
            NumberAnimation {
                duration: 180
                easing.type: Easing.OutCubic
            }
        }
    }

    Row {
        x: 4
        y: 4
        Repeater {
            id: tabRepeater
            model: bar.labels
            delegate: TabChoice {
                id: tab
                required property int index
                required property string modelData
                readonly property bool current: index === bar.currentIndex
                objectName: bar.names[index]
                width: bar.tabWidth
                height: bar.height - 8
                text: modelData
                hoverEnabled: true
                ringRadius: Theme.radius125
                checked: current
                onClicked: bar.selected(index)
                // The arrows choose the neighbouring tab and keep the focus on it.
                function go(position) {
                    if (position < 0 || position >= tabRepeater.count)
                        return;
                    bar.selected(position);
                    tabRepeater.itemAt(position).forceActiveFocus(Qt.TabFocusReason);
                }
                Keys.onLeftPressed: go(index - 1)
                Keys.onRightPressed: go(index + 1)
                background: Item {
                }
                contentItem: Text {
                    textFormat: Text.PlainText
                    text: tab.text
                    color: tab.current ? Theme.background : tab.hovered ? Theme.text : Theme.textSecondary
                    font.pixelSize: Theme.fontBodyLarge
                    font.weight: Theme.weightBold
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    Behavior on color  {
                        ColorAnimation {
                            duration: 180
                        }
                    }
                }
            }
        }
    }
}
