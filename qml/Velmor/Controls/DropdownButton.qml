// A button with a drop-down mark after its text.
import QtQuick 2.12
import QtQuick.Controls 2.12

Button {
    id: root

    contentItem: Row {
        spacing: 4
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: root.text
            font: root.font
            color: root.enabled ? root.palette.buttonText : "#404040"
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: "\u25BE"
            font.pointSize: Math.max(6, root.font.pointSize * 0.8)
            color: root.enabled ? root.palette.buttonText : "#404040"
        }
    }
}
