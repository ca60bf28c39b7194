pragma Singleton
import QtQuick

// The line icons of the two settings pages, as SVG paths on a 24 × 24 grid.
QtObject {
    readonly property string warning: "M12 3.5 L21.5 20 L2.5 20 Z M12 10 L12 14.2 M12 17 L12 17.1"
    readonly property string person: "M12 3.5 A4.2 4.2 0 1 1 11.99 3.5 M4.5 20.5 C4.5 15.8 8 13.8 12 13.8 C16 13.8 19.5 15.8 19.5 20.5"
    readonly property string signOut: "M14 4 L19 4 L19 20 L14 20 M10 8 L6 12 L10 16 M6 12 L15 12"
    readonly property string shield: "M12 3 L19 6 L19 12 C19 16 16 19 12 21 C8 19 5 16 5 12 L5 6 Z M9 12 L11.2 14.2 L15.2 10"
    readonly property string share: "M18 2.5 A2.5 2.5 0 1 1 17.99 2.5 M6 9.5 A2.5 2.5 0 1 1 5.99 9.5 M18 16.5 A2.5 2.5 0 1 1 17.99 16.5 M8.2 10.8 L15.8 6.2 M8.2 13.2 L15.8 17.8"
    readonly property string headset: "M4 15 L4 12 A8 8 0 0 1 20 12 L20 15 M4 14 L7 14 L7 19 L4 19 Z M20 14 L17 14 L17 19 L20 19 Z M18.5 19 C18.5 20.5 16.5 21.5 13.5 21.5"
    readonly property string swap: "M4 8 L18 8 M14 4 L18 8 L14 12 M20 16 L6 16 M10 12 L6 16 L10 20"
    readonly property string trash: "M4 7 L20 7 M9 7 L9 4 L15 4 L15 7 M6 7 L7 20 L17 20 L18 7 M10 11 L10 16 M14 11 L14 16"
    readonly property string info: "M12 3 A9 9 0 1 1 11.99 3 M12 11 L12 16.5 M12 7.7 L12 7.8"
    readonly property string document: "M6 3 L14 3 L19 8 L19 21 L6 21 Z M14 3 L14 8 L19 8 M9 13 L16 13 M9 17 L16 17"
    readonly property string lock: "M6 11 L18 11 L18 21 L6 21 Z M8.5 11 L8.5 7.5 A3.5 3.5 0 0 1 15.5 7.5 L15.5 11 M12 15 L12 17"
    readonly property string power: "M12 3 L12 11 M7.2 6.2 A7.5 7.5 0 1 0 16.8 6.2"
    readonly property string bolt: "M13 2.5 L5.5 13.5 L11.5 13.5 L10.5 21.5 L18.5 10 L12.5 10 Z"
    readonly property string chevron: "M9 6 L15 12 L9 18"
    readonly property string check: "M5.5 12.5 L10 17 L18.5 7.5"
    readonly property string copy: "M9 9 L20 9 L20 20 L9 20 Z M5.5 15 L4 15 L4 4 L15 4 L15 5.5"
    readonly property string tag: "M3 12 L12 3 L20 3 L21 4 L21 12 L12 21 Z M16.5 7.5 L16.5 7.6"
}
