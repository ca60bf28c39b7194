pragma Singleton
import QtQuick

// The line icons of the plan and payment screens, as SVG paths on a 24 × 24 grid (SvgIcon outside
// scrolling content, LineGlyph inside it).
QtObject {
    readonly property string info: "M12 3 A9 9 0 1 1 11.99 3 M12 11 L12 16.5 M12 7.7 L12 7.8"
    readonly property string person: "M12 3.5 A4.2 4.2 0 1 1 11.99 3.5 M4.5 20.5 C4.5 15.8 8 13.8 12 13.8 C16 13.8 19.5 15.8 19.5 20.5"
    readonly property string guest: "M10 4 A3.8 3.8 0 1 1 9.99 4 M3 20.5 C3 16.2 6.2 14.2 10 14.2 C12 14.2 13.6 14.7 14.8 15.5 M17 13.2 C17 11.4 21 11.4 21 13.4 C21 15 19 15 19 16.8 M19 19.6 L19 19.8"
    readonly property string box: "M3 7.5 L12 3 L21 7.5 L21 16.5 L12 21 L3 16.5 Z M3 7.5 L12 12 L21 7.5 M12 12 L12 21 M7.5 5.2 L16.5 9.8"
    readonly property string link: "M10 14 L14 10 M8.6 11.4 L6.6 13.4 A3.5 3.5 0 0 0 10.6 17.4 L12.6 15.4 M15.4 12.6 L17.4 10.6 A3.5 3.5 0 0 0 13.4 6.6 L11.4 8.6"
    readonly property string check: "M5.5 12.5 L10 17 L18.5 7.5"
    readonly property string warning: "M12 3.5 L21.5 20 L2.5 20 Z M12 10 L12 14.2 M12 17 L12 17.1"
    readonly property string refresh: "M20 12 A8 8 0 1 1 17.66 6.34 M20 3.5 L20 9 L14.5 9"
}
