import QtQuick 2.12
import QtQuick.Templates 2.12 as T
import "."

T.Button {
    id: control

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    padding: 4
    leftPadding: 8
    rightPadding: 8
    font.family: Style.fontFamily
    hoverEnabled: true

    contentItem: Text {
        text: control.text
        font: control.font
        color: control.enabled ? control.palette.buttonText : Style.disabledTextColor
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    background: ButtonPanel {
        implicitWidth: 60
        implicitHeight: 24
        visible: !control.flat || control.down || control.hovered
        pressed: control.down || control.checked
        highlighted: control.highlighted || control.visualFocus
        hovered: control.hovered
    }
}
