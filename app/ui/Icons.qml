pragma Singleton
import QtQuick

// The line icons of the client, as SVG paths on a 24 × 24 grid (drawn by SvgIcon).
QtObject {
    readonly property string power: "M12 3 L12 11 M7.05 6.05 A7 7 0 1 0 16.95 6.05"
    readonly property string clock: "M12 3 A9 9 0 1 1 11.99 3 M12 7 L12 12 L15.5 14"
    readonly property string eye: "M2.5 12 C5.5 6.5 18.5 6.5 21.5 12 C18.5 17.5 5.5 17.5 2.5 12 Z M12 9.5 A2.5 2.5 0 1 1 11.99 9.5"
    readonly property string eyeOff: "M2.5 12 C5.5 6.5 18.5 6.5 21.5 12 C18.5 17.5 5.5 17.5 2.5 12 Z M12 9.5 A2.5 2.5 0 1 1 11.99 9.5 M4 4 L20 20"
    readonly property string chevron: "M9 6 L15 12 L9 18"
    readonly property string bolt: "M13 2 L4 14 L11 14 L10 22 L19 10 L12 10 Z"
    readonly property string card: "M3 6 L21 6 L21 18 L3 18 Z M3 10 L21 10 M6 14.5 L10 14.5"
    readonly property string gear: "M12 9 A3 3 0 1 1 11.99 9 M12 2 L12 5 M12 19 L12 22 M2 12 L5 12 M19 12 L22 12 M4.9 4.9 L7 7 M17 17 L19.1 19.1 M4.9 19.1 L7 17 M17 7 L19.1 4.9"
    readonly property string gift: "M3 9 L21 9 L21 13 L3 13 Z M5 13 L5 21 L19 21 L19 13 M12 9 L12 21 M12 9 C10 5 6 5 7.5 8.5 M12 9 C14 5 18 5 16.5 8.5"
    readonly property string globe: "M12 3 A9 9 0 1 1 11.99 3 M3 12 L21 12 M12 3 C8 7 8 17 12 21 M12 3 C16 7 16 17 12 21"
    readonly property string refresh: "M20 12 A8 8 0 1 1 17.66 6.34 M20 3.5 L20 9 L14.5 9"
    readonly property string shield: "M12 3 L19 6 L19 12 C19 16 16 19 12 21 C8 19 5 16 5 12 L5 6 Z"
    readonly property string home: "M3 11 L12 4 L21 11 M5 9.5 L5 20 L19 20 L19 9.5 M10 20 L10 14 L14 14 L14 20"
}
