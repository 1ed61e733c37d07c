// A read-only text without a visible title; title names it in the hint
// window only.
import QtQuick 2.12
import QtQuick.Controls 2.12

TextField {
    id: root

    property string title: ""
    property string hint: ""
    property string content: ""
    property bool bold: false
    property int hoverCursor: Qt.IBeamCursor

    signal textClicked()

    readOnly: true
    selectByMouse: true
    font.bold: bold
    onReleased: root.textClicked()

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.NoButton
        cursorShape: root.hoverCursor
    }
}
