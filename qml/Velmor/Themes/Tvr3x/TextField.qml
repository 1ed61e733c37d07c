import QtQuick 2.12
import QtQuick.Templates 2.12 as T
import "."

T.TextField {
    id: control

    implicitWidth: implicitBackgroundWidth + leftInset + rightInset
                   || Math.max(contentWidth, placeholder.implicitWidth) + leftPadding + rightPadding
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding,
                             placeholder.implicitHeight + topPadding + bottomPadding)
    padding: 2
    leftPadding: 4
    rightPadding: 4
    font.family: Style.fontFamily
    color: Style.textColor
    selectionColor: Style.selectionColor
    selectedTextColor: "#FFFFFF"
    verticalAlignment: TextInput.AlignVCenter

    Text {
        id: placeholder
        x: control.leftPadding
        y: control.topPadding
        width: control.width - (control.leftPadding + control.rightPadding)
        height: control.height - (control.topPadding + control.bottomPadding)
        text: control.placeholderText
        font: control.font
        color: Style.specColor
        verticalAlignment: control.verticalAlignment
        visible: !control.length && !control.preeditText
        elide: Text.ElideRight
    }

    background: Rectangle {
        implicitWidth: 120
        implicitHeight: 22
        color: !control.enabled ? Style.disabledColor : (control.readOnly ? Style.readOnlyColor : Style.baseColor)
        border.color: control.activeFocus && !control.readOnly ? Style.selectionColor : Style.borderColor
        border.width: 1
    }
}
