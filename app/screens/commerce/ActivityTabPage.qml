import QtQuick
import QtQuick.Controls
import Velmora

// The page of one tab: a spinner while a load runs and the tab has no item, the scrolling item cards
// (pulling past the top and letting go asks for a reload), or the empty state with "刷新".
Item {
    id: tabPage
    property ActivityTabModel model
    readonly property real pullThreshold: 72
    readonly property real pull: Math.max(0, -list.verticalOvershoot)
    // The cards' column, centred; the list spans the page so the wheel works anywhere.
    readonly property real columnWidth: Math.min(width - 48, 720)
    signal itemTapped(int row)
    signal reloadRequested

    // Created when needed, already running, so it shows at once without fading in.
    Loader {
        objectName: "activitiesLoading"
        anchors.centerIn: parent
        anchors.verticalCenterOffset: -30
        active: tabPage.model && tabPage.model.content === ActivityTabModel.Loading
        visible: active
        sourceComponent: BusyIndicator {
            running: true
            palette.dark: Theme.accent
            implicitWidth: 56
            implicitHeight: 56
        }
    }

    ListView {
        id: list
        objectName: "activityList"
        anchors.fill: parent
        visible: tabPage.model && tabPage.model.content === ActivityTabModel.List
        model: tabPage.model
        Accessible.role: Accessible.List
        Accessible.name: "活动列表"
        // The cards move the focus themselves; the list only keeps its current card in view.
        keyNavigationEnabled: false
        highlightFollowsCurrentItem: false
        // Tab reaches the list at its first card, whenever the tab has cards.
        function keepACurrentCard() {
            if (count > 0 && (currentIndex < 0 || currentIndex >= count))
                currentIndex = 0;
        }
        onCountChanged: Qt.callLater(keepACurrentCard)
        Connections {
            target: list.model
            ignoreUnknownSignals: true
            function onModelReset() {
                Qt.callLater(list.keepACurrentCard);
            }
        }
        clip: true
        topMargin: Theme.space100
        bottomMargin: Theme.space300
        boundsBehavior: Flickable.DragAndOvershootBounds
        onDragEnded: if (tabPage.pull >= tabPage.pullThreshold)
            tabPage.reloadRequested()

        delegate: ActivityCard {
            width: ListView.view.width
            cardWidth: tabPage.columnWidth
            onTapped: row => tabPage.itemTapped(row)
        }

        ScrollBar.vertical: ScrollBar {
            policy: ScrollBar.AsNeeded
        }
    }

    // Grows and turns while the list is pulled down; full once a release would reload.
    SvgIcon {
        objectName: "pullIndicator"
        anchors.horizontalCenter: parent.horizontalCenter
        y: Math.min(tabPage.pull, tabPage.pullThreshold) / 2 - height / 2 + 4
        visible: tabPage.pull > 0
        opacity: Math.min(1, tabPage.pull / tabPage.pullThreshold)
        rotation: tabPage.pull * 4
        size: 22
        color: tabPage.pull >= tabPage.pullThreshold ? Theme.accent : Theme.grey
        path: Icons.refresh
    }

    ActivityEmptyState {
        objectName: "activitiesEmpty"
        anchors.centerIn: parent
        anchors.verticalCenterOffset: -30
        visible: tabPage.model && tabPage.model.content === ActivityTabModel.Empty
        onReloadClicked: tabPage.reloadRequested()
    }
}
