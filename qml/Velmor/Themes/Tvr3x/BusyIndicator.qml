import QtQuick 2.12
import QtQuick.Templates 2.12 as T
import "."

// Eight dots going round, the current one dark.
T.BusyIndicator {
    id: control

    implicitWidth: contentItem.implicitWidth + leftPadding + rightPadding
    implicitHeight: contentItem.implicitHeight + topPadding + bottomPadding
    padding: 2

    contentItem: Item {
        id: dial
        implicitWidth: 24
        implicitHeight: 24
        property int step: 0
        visible: control.running

        Timer {
            interval: 100
            repeat: true
            running: control.running && control.visible
            onTriggered: dial.step = (dial.step + 1) % 8
        }
        Repeater {
            model: 8
            Rectangle {
                readonly property real size: Math.min(dial.width, dial.height)
                width: size / 5
                height: width
                radius: width / 2
                color: Style.titleColor
                opacity: index === dial.step ? 1.0 : 0.25
                x: dial.width / 2 - width / 2 + (size / 2 - width / 2) * Math.cos(index * Math.PI / 4)
                y: dial.height / 2 - height / 2 + (size / 2 - height / 2) * Math.sin(index * Math.PI / 4)
            }
        }
    }
}
