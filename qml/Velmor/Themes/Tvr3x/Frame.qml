import QtQuick 2.12
import QtQuick.Templates 2.12 as T
import "."

T.Frame {
    id: control

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            contentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding)
    padding: 6
    font.family: Style.fontFamily

    background: Rectangle {
        color: "transparent"
        border.color: Style.borderColor
        border.width: control.padding > 0 ? 1 : 0
    }
}
