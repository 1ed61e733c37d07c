pragma Singleton
import QtQuick 2.12

// The look of the theme's QML controls, matching its widget style sheets.
QtObject {
    readonly property string fontFamily: "PT Sans"
    readonly property int fontPointSize: 11
    readonly property string monoFontFamily: "PT Mono"

    readonly property color windowColor: "#B9BCCE"
    readonly property color textColor: "#222222"
    readonly property color titleColor: "#000080"
    readonly property color linkColor: "#0064FF"
    readonly property color specColor: "#83858D"
    readonly property color errorColor: "#F10000"
    readonly property color borderColor: "#808080"
    readonly property color baseColor: "#FFFFFF"
    readonly property color readOnlyColor: "#FBFBE6"
    readonly property color disabledColor: "#D4D0C8"
    readonly property color disabledTextColor: "#404040"
    readonly property color buttonTopColor: "#FDFDFE"
    readonly property color buttonBottomColor: "#D3D5E0"
    readonly property color buttonPressedColor: "#C4C7D6"
    readonly property color buttonBorderColor: "#404040"
    readonly property color selectionColor: "#000080"
    readonly property color toolTipColor: "#FFFFE1"
}
