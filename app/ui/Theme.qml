pragma Singleton
import QtQuick
import Velmora

// The one dark theme of every page: role colours, the spacing, corner and type scales, stroke widths and
// the brand gradient's colours. Pages use these names, never literal values.
QtObject {
    // Surfaces, darkest first.
    readonly property color background: "#0B1020"
    readonly property color surface: "#141B2D"
    readonly property color surfaceRaised: "#1C2540"
    readonly property color surfaceHover: "#222C4A"
    // A card under the pointer, between the surface and the raised surface.
    readonly property color surfaceHoverSoft: "#18203A"
    readonly property color border: "#26314F"

    // Text and glyphs.
    readonly property color text: "#FFFFFF"
    readonly property color textSecondary: Qt.rgba(1, 1, 1, 0.6)
    readonly property color textDim: Qt.rgba(1, 1, 1, 0.4)
    // Long reading text: a little softer than the titles.
    readonly property color textBody: Qt.rgba(1, 1, 1, 0.82)
    // Text on a filled accent chip.
    readonly property color textOnAccent: "#04121A"
    // Glyphs and spinners on the brand colours.
    readonly property color onBrand: "#FFFFFF"
    // Light enough to stand out on every surface and on the accent and gradient buttons.
    readonly property color focusRing: "#BAE6FD"

    // The accent and the brand gradient.
    readonly property color accent: "#22D3EE"
    readonly property color accentDeep: "#0EA5E9"
    readonly property color accentPressed: "#0284C7"
    readonly property color gradientEnd: "#2563EB"
    readonly property color gradientEndPressed: "#1D4ED8"

    // States: the colour, its deep form for a filled bar, and a light form for text on its wash.
    readonly property color success: "#22C55E"
    readonly property color successDeep: "#15803D"
    readonly property color warning: "#F59E0B"
    readonly property color warningDeep: "#C2410C"
    readonly property color warningLight: "#FCD34D"
    readonly property color danger: "#EF4444"
    readonly property color dangerDeep: "#B91C1C"

    // The palette of tints that mean no state: the home screens' hues (see hue()), the tiles' and icons'
    // tints and the plans' colours.
    readonly property color orange: "#F97316"
    readonly property color orangeLight: "#FDBA74"
    readonly property color yellow: "#EAB308"
    readonly property color darkOrange: "#EA580C"
    readonly property color cyan: "#06B6D4"
    readonly property color blue: "#3B82F6"
    readonly property color blueGrey: "#64748B"
    readonly property color slate: "#334155"
    readonly property color grey: "#9CA3AF"
    readonly property color greyDeep: "#374151"
    readonly property color purple: "#A855F7"
    readonly property color purpleLight: "#E9D5FF"
    readonly property color violet: "#7C3AED"
    readonly property color pink: "#DB2777"

    // Backdrops of the pages that have a tint of their own: the sign-in page's three stops, the glow at
    // the settings panel's top, the offer pages' middle and bottom, the account card's ends and the
    // sunken background behind a web page.
    readonly property color backdropTop: "#0B1226"
    readonly property color backdropMiddle: "#0D1A33"
    readonly property color backdropBottom: "#070B16"
    readonly property color backdropGlow: "#13204A"
    readonly property color offerMiddle: "#0E1430"
    readonly property color offerBottom: "#161338"
    readonly property color cardGradientStart: "#17213B"
    readonly property color cardGradientEnd: "#1A1F45"
    readonly property color backgroundSunken: "#0A0E21"

    // White veils over the dark surfaces, faintest first: fills, hovers and hairlines.
    readonly property color fillFaint: Qt.rgba(1, 1, 1, 0.03)
    readonly property color fillChip: Qt.rgba(1, 1, 1, 0.04)
    readonly property color fillField: Qt.rgba(1, 1, 1, 0.045)
    readonly property color fillSubtle: Qt.rgba(1, 1, 1, 0.05)
    readonly property color fillHover: Qt.rgba(1, 1, 1, 0.06)
    readonly property color fillFieldFocus: Qt.rgba(1, 1, 1, 0.07)
    readonly property color fillHoverStrong: Qt.rgba(1, 1, 1, 0.08)
    readonly property color fillStrong: Qt.rgba(1, 1, 1, 0.14)
    readonly property color borderVeil: Qt.rgba(1, 1, 1, 0.06)
    readonly property color borderSubtle: Qt.rgba(1, 1, 1, 0.08)
    readonly property color borderFaint: Qt.rgba(1, 1, 1, 0.10)
    readonly property color borderStrong: Qt.rgba(1, 1, 1, 0.35)
    readonly property color iconMuted: Qt.rgba(1, 1, 1, 0.55)
    // The dimming behind a dialog or sheet; the deeper one behind the forms' dialogs.
    readonly property color scrim: Qt.rgba(0, 0, 0, 0.55)
    readonly property color scrimDeep: Qt.rgba(0, 0, 0, 0.6)
    // The forms' panels, letting the backdrop through a little.
    readonly property color surfaceGlass: Qt.rgba(0.078, 0.106, 0.176, 0.82)
    readonly property color surfaceGlassDense: Qt.rgba(0.08, 0.11, 0.18, 0.88)

    // Alphas for a colour's wash (see tint()), faintest first.
    readonly property real alpha02: 0.02
    readonly property real alpha04: 0.04
    readonly property real alpha08: 0.08
    readonly property real alpha10: 0.10
    readonly property real alpha12: 0.12
    readonly property real alpha14: 0.14
    readonly property real alpha15: 0.15
    readonly property real alpha16: 0.16
    readonly property real alpha18: 0.18
    readonly property real alpha20: 0.20
    readonly property real alpha22: 0.22
    readonly property real alpha24: 0.24
    readonly property real alpha25: 0.25
    readonly property real alpha35: 0.35
    readonly property real alpha45: 0.45
    readonly property real alpha50: 0.5
    readonly property real alpha55: 0.55

    // `color` at `alpha`: a wash, a tinted border or a glow.
    function tint(color, alpha) {
        return Qt.rgba(color.r, color.g, color.b, alpha);
    }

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
            return warning;
        default:
            return grey;
        }
    }

    // Spacing (gaps, margins, paddings) in steps of the 8-point unit: space100 is one unit, space050 half.
    readonly property int space025: 2
    // Between the lines of a two-line label.
    readonly property int spaceTight: 3
    readonly property int space050: 4
    readonly property int space075: 6
    readonly property int space100: 8
    readonly property int space125: 10
    readonly property int space150: 12
    readonly property int space175: 14
    readonly property int space200: 16
    readonly property int space225: 18
    readonly property int space250: 20
    readonly property int space275: 22
    readonly property int space300: 24
    readonly property int space325: 26
    readonly property int space350: 28
    readonly property int space400: 32
    // A list row's divider starts under its text, past the row's icon.
    readonly property int dividerInset: 68

    // Corner radii on the same steps; radius is the controls' own. A round item takes half its height.
    readonly property int radius050: 4
    readonly property int radius075: 6
    readonly property int radius100: 8
    readonly property int radius125: 10
    readonly property int radius150: 12
    readonly property int radius175: 14
    readonly property int radius200: 16
    readonly property int radius225: 18
    readonly property int radius250: 20
    readonly property int radius: radius150

    // The type scale, in pixels, and its two weights.
    readonly property int fontMicro: 11
    readonly property int fontCaption: 12
    readonly property int fontSmall: 13
    readonly property int fontLabel: 14
    readonly property int fontBody: 15
    readonly property int fontBodyLarge: 16
    readonly property int fontLead: 17
    readonly property int fontSubtitle: 18
    readonly property int fontTitle: 20
    readonly property int fontTitleLarge: 22
    readonly property int fontHeadline: 24
    readonly property int fontFigure: 26
    readonly property int fontDisplay: 28
    readonly property int fontHero: 30
    readonly property int weightRegular: Font.Normal
    readonly property int weightBold: Font.Bold

    // Stroke widths: hairline borders, emphasised borders (focus, outlined buttons), heavy rings; line
    // icons in their 24-point grid.
    readonly property real strokeHairline: 1
    readonly property real strokeEmphasis: 1.5
    readonly property real strokeHeavy: 2
    readonly property real iconStrokeThin: 1.5
    readonly property real iconStrokeLight: 1.8
    readonly property real iconStroke: 2
    readonly property real iconStrokeBold: 2.2
    // The tick of a check box or a chosen card.
    readonly property real iconStrokeCheck: 3
}
