// Shown in a panel while its own document loads: a frame the height of a
// panel strip with a busy indicator in the middle.
import QtQuick 2.12
import QtQuick.Controls 2.12

Rectangle {
    implicitWidth: 400
    implicitHeight: 40
    width: implicitWidth
    height: implicitHeight
    color: "transparent"
    border.color: "#c0c0c0"
    border.width: 1

    BusyIndicator {
        anchors.centerIn: parent
        height: parent.height - 8
        width: height
        running: true
    }
}
