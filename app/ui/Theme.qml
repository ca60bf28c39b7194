pragma Singleton
import QtQuick
import Velmora

// The one dark theme of every page: colours, sizes and the brand gradient.
QtObject {
    readonly property color background: "#0B1020"
    readonly property color surface: "#141B2D"
    readonly property color surfaceRaised: "#1C2540"
    readonly property color surfaceHover: "#222C4A"
    readonly property color border: "#26314F"
    readonly property color accent: "#22D3EE"
    readonly property color accentDeep: "#0EA5E9"
    readonly property color accentPressed: "#0284C7"
    readonly property color blueDeep: "#2563EB"
    readonly property color bluePressed: "#1D4ED8"
    readonly property color success: "#22C55E"
    readonly property color warning: "#F59E0B"
    readonly property color danger: "#EF4444"
    readonly property color successDeep: "#15803D"
    readonly property color warningDeep: "#C2410C"
    readonly property color dangerDeep: "#B91C1C"
    readonly property color orange: "#F97316"
    readonly property color yellow: "#EAB308"
    readonly property color amber: "#F59E0B"
    readonly property color darkOrange: "#EA580C"
    readonly property color cyan: "#06B6D4"
    readonly property color blueGrey: "#64748B"
    readonly property color slate: "#334155"
    readonly property color grey: "#9CA3AF"
    readonly property color blue: "#3B82F6"
    readonly property color orangeLight: "#FDBA74"
    readonly property color amberLight: "#FCD34D"
    readonly property color greyDeep: "#374151"
    readonly property color purple: "#A855F7"
    readonly property color purpleLight: "#E9D5FF"
    readonly property color violet: "#7C3AED"
    readonly property color pink: "#DB2777"
    // Text on a filled accent chip.
    readonly property color textOnAccent: "#04121A"
    readonly property color cardHover: "#18203A"
    // Page backgrounds with a tint of their own: the sign-in page's, the settings panel's top, the plans
    // page's, the account card's and the web page's.
    readonly property color loginTop: "#0B1226"
    readonly property color loginMiddle: "#0D1A33"
    readonly property color loginBottom: "#070B16"
    readonly property color panelTop: "#13204A"
    readonly property color plansMiddle: "#0E1430"
    readonly property color plansBottom: "#161338"
    readonly property color accountCardStart: "#17213B"
    readonly property color accountCardEnd: "#1A1F45"
    readonly property color webBackground: "#0A0E21"
    readonly property color text: "#FFFFFF"
    readonly property color white: "#FFFFFF"
    readonly property color textSecondary: Qt.rgba(1, 1, 1, 0.6)
    readonly property color textDim: Qt.rgba(1, 1, 1, 0.4)
    // Light enough to stand out on every surface and on the accent and gradient buttons.
    readonly property color focusRing: "#BAE6FD"

    // The colour of a HomeHue name, as the home screens' tables choose it.
    function hue(name) {
        switch (name) {
        case HomeHue.Red:
            return danger;
        case HomeHue.Orange:
            return orange;
        case HomeHue.Yellow:
            return yellow;
        case HomeHue.Green:
            return success;
        case HomeHue.BlueGrey:
            return blueGrey;
        case HomeHue.Cyan:
            return cyan;
        case HomeHue.DarkOrange:
            return darkOrange;
        case HomeHue.Amber:
            return amber;
        default:
            return grey;
        }
    }

    readonly property int radius: 12
    readonly property int fontSmall: 13
    readonly property int fontBody: 15
    readonly property int fontTitle: 20
    readonly property int fontHero: 30
}
