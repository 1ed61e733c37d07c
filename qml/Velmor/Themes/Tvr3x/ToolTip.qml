import QtQuick 2.12
import QtQuick.Templates 2.12 as T
import "."

T.ToolTip {
    id: control

    x: parent ? (parent.width - implicitWidth) / 2 : 0
    y: -implicitHeight - 3
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            contentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding)
    margins: 6
    padding: 4
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutsideParent | T.Popup.CloseOnReleaseOutsideParent
    font.family: Style.fontFamily

    contentItem: Text {
        text: control.text
        font: control.font
        wrapMode: Text.Wrap
        color: Style.textColor
    }

    background: Rectangle {
        color: Style.toolTipColor
        border.color: Style.borderColor
    }
}
