import QtQuick
import QtQuick.Controls
import Velmora

// The details of one item as a modal bottom sheet: a panel that opens at 90 % of the window's height and
// is dragged by its handle between 50 % and 95 %, with the title, the time, the picture and the full
// text in a scrolling area, and a fixed row with the link button (when the item has a link) and "关闭".
PopupFrame {
    id: sheet
    objectName: "activityDetailsSheet"
    property ActivityCenterController controller
    property real fraction: 0.9
    readonly property real minFraction: 0.5
    readonly property real maxFraction: 0.95
    // An icon for "open in a new window": a box with an arrow leaving its corner.
    readonly property string openIcon: "M14 4 L20 4 L20 10 M20 4 L11 13 M18 14 L18 19 Q18 20 17 20 L5 20 Q4 20 4 19 L4 7 Q4 6 5 6 L10 6"

    parent: Overlay.overlay
    x: 0
    y: 0
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    padding: 0
    visible: controller ? controller.detailsOpen : false
    closePolicy: Popup.CloseOnEscape
    onAboutToShow: fraction = 0.9
    onClosed: if (controller)
        controller.closeDetails()

    // The sheet draws its own panel inside its content.
    background: Item {
    }

    enter: Transition {
        NumberAnimation {
            target: panel
            property: "anchors.bottomMargin"
            from: -panel.height
            to: 0
            duration: 220
            easing.type: Easing.OutCubic
        }
    }

    contentItem: Item {
        // A tap on the dimmed page above the panel closes the sheet.
        MouseArea {
            objectName: "sheetBarrier"
            anchors.fill: parent
            onClicked: sheet.controller.closeDetails()
        }

        Rectangle {
            id: panel
            objectName: "sheetPanel"
            anchors.bottom: parent.bottom
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(parent.width, 820)
            height: parent.height * sheet.fraction
            radius: Theme.radius250
            color: Theme.surface
            border.color: Theme.border

            // Square lower corners: the panel stands on the window's edge.
            Rectangle {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                height: parent.radius
                color: parent.color
            }
            // Taps on the panel stay on it.
            MouseArea {
                anchors.fill: parent
            }

            Item {
                id: handle
                objectName: "sheetHandle"
                anchors.top: parent.top
                anchors.left: parent.left
                anchors.right: parent.right
                height: 28
                Rectangle {
                    anchors.centerIn: parent
                    width: 44
                    height: 5
                    radius: height / 2
                    color: drag.pressed ? Theme.accent : Theme.blueGrey
                }
                MouseArea {
                    id: drag
                    property real startY
                    property real startFraction
                    anchors.fill: parent
                    preventStealing: true
                    cursorShape: Qt.SizeVerCursor
                    onPressed: mouse => {
                        startY = mapToItem(null, mouse.x, mouse.y).y;
                        startFraction = sheet.fraction;
                    }
                    onPositionChanged: mouse => {
                        const y = mapToItem(null, mouse.x, mouse.y).y;
                        const wanted = startFraction - (y - startY) / sheet.height;
                        sheet.fraction = Math.max(sheet.minFraction, Math.min(sheet.maxFraction, wanted));
                    }
                }
            }

            Flickable {
                id: scroller
                objectName: "sheetScroller"
                anchors.top: handle.bottom
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: actions.top
                anchors.bottomMargin: Theme.space150
                contentHeight: details.implicitHeight + 8
                clip: true
                boundsBehavior: Flickable.StopAtBounds

                Column {
                    id: details
                    x: 28
                    width: scroller.width - 56
                    spacing: Theme.space150

                    Text {
                        objectName: "detailTitle"
                        width: parent.width
                        textFormat: Text.PlainText
                        text: sheet.controller ? sheet.controller.detailTitle : ""
                        color: Theme.text
                        font.pixelSize: Theme.fontHeadline
                        font.weight: Theme.weightBold
                        wrapMode: Text.Wrap
                    }
                    Text {
                        objectName: "detailTime"
                        visible: text.length > 0
                        textFormat: Text.PlainText
                        text: sheet.controller ? sheet.controller.detailTime : ""
                        color: Theme.textDim
                        font.pixelSize: Theme.fontSmall
                    }
                    ActivityPicture {
                        objectName: "detailPicture"
                        readonly property string address: sheet.controller ? sheet.controller.detailImageUrl : ""
                        visible: address.length > 0
                        width: parent.width
                        height: !visible ? 0 : aspect > 0 ? width / aspect : 200
                        source: address
                        radius: Theme.radius175
                        cornerColor: Theme.surface
                    }
                    Text {
                        objectName: "detailContent"
                        width: parent.width
                        topPadding: Theme.space050
                        textFormat: Text.PlainText
                        text: sheet.controller ? sheet.controller.detailContent : ""
                        color: Theme.textBody
                        font.pixelSize: Theme.fontBody
                        lineHeight: 1.6
                        wrapMode: Text.Wrap
                    }
                }

                ScrollBar.vertical: ScrollBar {
                    policy: ScrollBar.AsNeeded
                }
            }

            Rectangle {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: actions.top
                anchors.bottomMargin: Theme.space150
                height: 1
                color: Theme.border
                opacity: 0.6
            }

            Row {
                id: actions
                readonly property bool linked: linkButton.visible
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.leftMargin: Theme.space350
                anchors.rightMargin: Theme.space350
                anchors.bottomMargin: Theme.space250
                spacing: Theme.space150

                DialogButton {
                    id: linkButton
                    outlined: true
                    implicitHeight: 46
                    glyphStroke: Theme.iconStrokeBold
                    objectName: "detailLinkButton"
                    visible: text.length > 0
                    width: (actions.width - actions.spacing) / 2
                    filled: true
                    glyph: sheet.openIcon
                    text: sheet.controller ? sheet.controller.linkButtonText : ""
                    onClicked: sheet.controller.pressDetailsLink()
                }
                DialogButton {
                    outlined: true
                    implicitHeight: 46
                    glyphStroke: Theme.iconStrokeBold
                    objectName: "detailCloseButton"
                    width: actions.linked ? (actions.width - actions.spacing) / 2 : actions.width
                    text: "关闭"
                    onClicked: sheet.controller.closeDetails()
                }
            }
        }
    }
}
