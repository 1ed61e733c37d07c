// A read-only text with a small title above it. A click on the text is
// reported (textClicked) so that the page can show the field's full text.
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
    property bool textFontBold: true
    property int padding: 1
    property string content: ""
    property alias cursorPosition: field.cursorPosition

    signal textClicked()

    implicitWidth: 100
    implicitHeight: titleLabel.implicitHeight + field.implicitHeight + 2 * padding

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
    TextField {
        id: field
        x: root.padding
        anchors.top: titleLabel.bottom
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
