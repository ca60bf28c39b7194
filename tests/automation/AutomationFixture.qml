import QtQuick
import QtQuick.Controls

// Controls for the automation tests, laid over the current page; the counters record what reached them.
Rectangle {
    id: fixture
    objectName: "fixture"
    anchors.fill: parent
    z: 100
    color: "#101828"

    property int buttonClicks: 0
    property int areaClicks: 0
    property int taps: 0
    property int edits: 0
    property string lastEdit: ""
    property string twinClicked: ""
    property Item target: twinA
    property var numbers: [1, 2]

    function openPopup() {
        popup.open();
    }

    Column {
        x: 40
        y: 40
        spacing: 12

        Button {
            objectName: "fixtureButton"
            text: "Press fixture"
            onClicked: fixture.buttonClicks++
        }
        Button {
            objectName: "disabledButton"
            text: "Disabled fixture"
            enabled: false
        }
        Rectangle {
            objectName: "fixtureArea"
            width: 120
            height: 40
            color: "teal"
            MouseArea {
                anchors.fill: parent
                onClicked: fixture.areaClicks++
            }
        }
        Rectangle {
            objectName: "fixtureTap"
            width: 120
            height: 40
            color: "olive"
            TapHandler {
                onTapped: fixture.taps++
            }
        }
        TextField {
            objectName: "fixtureField"
            width: 240
            text: "old text"
            onTextEdited: {
                fixture.edits++;
                fixture.lastEdit = text;
            }
        }
        TextField {
            objectName: "readOnlyField"
            width: 240
            readOnly: true
            text: "fixed"
        }
        Text {
            objectName: "hiddenText"
            text: "Hidden fixture text"
            visible: false
        }
        Item {
            visible: false
            width: 200
            height: 20
            Text {
                objectName: "hiddenChild"
                text: "Hidden child text"
            }
        }
        Text {
            objectName: "zeroSizeText"
            width: 0
            height: 0
            text: "Zero fixture text"
        }
        Text {
            objectName: "padded"
            width: 240
            text: "  Padded fixture  "
            color: "white"
            horizontalAlignment: Text.AlignRight
        }
        Button {
            id: twinA
            objectName: "twinA"
            text: "Twin"
            onClicked: fixture.twinClicked = objectName
        }
        Button {
            objectName: "twinB"
            text: "Twin"
            onClicked: fixture.twinClicked = objectName
        }
    }

    Popup {
        id: popup
        objectName: "fixturePopup"
        x: 500
        y: 40
        width: 200
        height: 120
        closePolicy: Popup.NoAutoClose
        Button {
            objectName: "twinPopup"
            text: "Twin"
            onClicked: fixture.twinClicked = objectName
        }
    }
}
