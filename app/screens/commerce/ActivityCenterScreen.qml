import QtQuick
import QtQuick.Layouts
import Velmora

// The activity centre: the title bar "活动中心", the tabs "活动" and "公告", the page of the current tab
// (spinner, item cards or the empty state) and the details sheet of a tapped item.
Rectangle {
    id: page
    objectName: "ActivityCenterScreen"
    property string screenName: "ActivityCenterScreen"
    color: Theme.background

    ActivityCenterController {
        id: controller
    }
    Component.onCompleted: controller.reload()
    PageFocus {
        page: page
        initial: () => tabs.currentTab
    }

    PageHeader {
        id: header
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        title: "活动中心"
    }

    ActivityTabBar {
        id: tabs
        anchors.top: header.bottom
        anchors.topMargin: Theme.space200
        anchors.horizontalCenter: parent.horizontalCenter
        currentIndex: controller.currentTab
        onSelected: position => controller.selectTab(position)
    }

    StackLayout {
        anchors.top: tabs.bottom
        anchors.topMargin: Theme.space150
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        currentIndex: controller.currentTab

        ActivityTabPage {
            objectName: "promotionsPage"
            model: controller.promotions
            onItemTapped: row => controller.tapItem(0, row)
            onReloadRequested: controller.reload()
        }
        ActivityTabPage {
            objectName: "announcementsPage"
            model: controller.announcements
            onItemTapped: row => controller.tapItem(1, row)
            onReloadRequested: controller.reload()
        }
    }

    ActivityDetailsSheet {
        controller: controller
    }
}
