import QtQuick 2.12
import QtQuick.Templates 2.12 as T
import "."

T.Label {
    color: enabled ? Style.textColor : Style.disabledTextColor
    linkColor: Style.linkColor
    font.family: Style.fontFamily
}
