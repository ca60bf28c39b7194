import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

ApplicationWindow {
    width: 1280
    height: 720
    visible: true
    title: "加速器"

    ColumnLayout {
        anchors.centerIn: parent
        spacing: 12

        Label {
            text: "未连接 · 香港 01"
            font.pixelSize: 20
        }
        TextField {
            placeholderText: "账号"
        }
        Button {
            text: "点击连接"
        }
        Switch {
            text: "全局模式"
        }
    }
}
