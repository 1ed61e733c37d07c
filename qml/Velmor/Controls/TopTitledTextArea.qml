// A read-only block of text with a small title above it.
import QtQuick 2.12
import QtQuick.Controls 2.12

Item {
    id: root

    property string title: ""
    property string text: ""
    property color color: "#000000"
    property string placeholder: ""
    property bool readOnly: true
    property bool titleFontBold: false
    property bool textFontBold: false
    property int padding: 1
    property string content: ""
    property alias cursorPosition: area.cursorPosition

    signal textClicked()

    implicitWidth: 200
    implicitHeight: titleLabel.implicitHeight + Math.max(area.implicitHeight, 48) + 2 * padding

    TitleProbe { id: probe }

    Label {
        id: titleLabel
        x: root.padding
        y: root.padding
        width: root.width - 2 * root.padding
        text: root.title
        elide: Text.ElideRight
        color: root.enabled ? "#404060" : "#808080"
        font.bold: root.titleFontBold
        font.pointSize: Math.max(6, probe.font.pointSize * 0.8)
    }
    TextArea {
        id: area
        x: root.padding
        anchors.top: titleLabel.bottom
        anchors.bottom: root.bottom
        anchors.bottomMargin: root.padding
        width: root.width - 2 * root.padding
        text: root.text
        color: root.color
        placeholderText: root.placeholder
        readOnly: root.readOnly
        selectByMouse: true
        font.bold: root.textFontBold
        onReleased: root.textClicked()
    }
}
