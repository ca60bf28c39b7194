pragma Singleton
import QtQuick

// The one dark theme of every page: colours, sizes and the brand gradient.
QtObject {
    readonly property color background: "#0B1020"
    readonly property color surface: "#141B2D"
    readonly property color surfaceRaised: "#1C2540"
    readonly property color border: "#26314F"
    readonly property color accent: "#22D3EE"
    readonly property color accentDeep: "#0EA5E9"
    readonly property color success: "#22C55E"
    readonly property color warning: "#F59E0B"
    readonly property color danger: "#EF4444"
    readonly property color text: "#FFFFFF"
    readonly property color textSecondary: Qt.rgba(1, 1, 1, 0.6)
    readonly property color textDim: Qt.rgba(1, 1, 1, 0.4)

    readonly property int radius: 12
    readonly property int fontSmall: 13
    readonly property int fontBody: 15
    readonly property int fontTitle: 20
    readonly property int fontHero: 30
}
