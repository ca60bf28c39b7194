pragma Singleton
import QtQuick

// Line icons of the registration, reset and binding forms, as SVG paths on a 24 × 24 grid (SvgIcon).
QtObject {
    readonly property string mail: "M3.5 6 L20.5 6 L20.5 18 L3.5 18 Z M4 7 L12 13 L20 7"
    readonly property string code: "M12 3 L19 6 L19 12 C19 16 16 19 12 21 C8 19 5 16 5 12 L5 6 Z M9 12 L11 14 L15 10"
    readonly property string lock: "M6 11 L18 11 L18 20 L6 20 Z M8.5 11 L8.5 8 A3.5 3.5 0 0 1 15.5 8 L15.5 11 M12 14.5 L12 16.5"
    readonly property string person: "M12 4 A4 4 0 1 1 11.99 4 M4.5 20.5 C4.5 16.5 8 14.5 12 14.5 C16 14.5 19.5 16.5 19.5 20.5"
    readonly property string check: "M5 12.5 L10 17 L19 7"
    readonly property string link: "M10 14 L14 10 M8.5 11.5 L6.5 13.5 A3.5 3.5 0 0 0 11.5 18.5 L13.5 16.5 M15.5 12.5 L17.5 10.5 A3.5 3.5 0 0 0 12.5 5.5 L10.5 7.5"
}
