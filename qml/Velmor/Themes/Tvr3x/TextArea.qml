import QtQuick 2.12
import QtQuick.Templates 2.12 as T
import "."

T.TextArea {
    id: control

    implicitWidth: Math.max(contentWidth + leftPadding + rightPadding,
                            implicitBackgroundWidth + leftInset + rightInset, placeholder.implicitWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(contentHeight + topPadding + bottomPadding,
                             implicitBackgroundHeight + topInset + bottomInset,
                             placeholder.implicitHeight + topPadding + bottomPadding)
    padding: 4
    font.family: Style.fontFamily
    color: Style.textColor
    selectionColor: Style.selectionColor
    selectedTextColor: "#FFFFFF"
    wrapMode: TextEdit.Wrap

    Text {
        id: placeholder
        x: control.leftPadding
        y: control.topPadding
        width: control.width - (control.leftPadding + control.rightPadding)
        text: control.placeholderText
        font: control.font
        color: Style.specColor
        visible: !control.length && !control.preeditText
        elide: Text.ElideRight
    }

    background: Rectangle {
        implicitWidth: 120
        implicitHeight: 40
        color: !control.enabled ? Style.disabledColor : (control.readOnly ? Style.readOnlyColor : Style.baseColor)
        border.color: Style.borderColor
        border.width: 1
    }
}
