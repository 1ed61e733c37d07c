import QtQuick 2.12
import QtQuick.Templates 2.12 as T
import "."

T.RoundButton {
    id: control

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    padding: 2
    font.family: Style.fontFamily
    hoverEnabled: true

    contentItem: Text {
        text: control.text
        font: control.font
        color: control.enabled ? Style.titleColor : Style.disabledTextColor
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }

    background: ButtonPanel {
        implicitWidth: 20
        implicitHeight: 20
        radius: control.radius
        visible: !control.flat || control.down || control.hovered
        pressed: control.down
        highlighted: control.highlighted || control.visualFocus
        hovered: control.hovered
    }
}
