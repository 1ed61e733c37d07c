// The face of the theme's buttons: a light gradient with a dark border,
// darker while pressed, a thicker border when highlighted or focused.
import QtQuick 2.12
import "."

Rectangle {
    property bool pressed: false
    property bool highlighted: false
    property bool hovered: false

    radius: 2
    border.width: highlighted ? 2 : 1
    border.color: enabled ? Style.buttonBorderColor : Style.borderColor
    gradient: Gradient {
        GradientStop { position: 0.0; color: pressed ? Style.buttonPressedColor : Style.buttonTopColor }
        GradientStop { position: 1.0; color: pressed ? Style.buttonPressedColor
                                                     : (hovered ? Style.buttonTopColor : Style.buttonBottomColor) }
    }
    opacity: enabled ? 1.0 : 0.6
}
