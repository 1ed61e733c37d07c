import QtQuick 2.12
import QtQuick.Templates 2.12 as T
import "."

T.ScrollBar {
    id: control

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    padding: 1
    visible: control.policy !== T.ScrollBar.AlwaysOff && control.size < 1.0

    contentItem: Rectangle {
        implicitWidth: 6
        implicitHeight: 6
        radius: 3
        color: control.pressed ? Style.selectionColor : Style.borderColor
        opacity: control.policy === T.ScrollBar.AlwaysOn || control.active ? 0.8 : 0.0
        Behavior on opacity { NumberAnimation { duration: 200 } }
    }
}
