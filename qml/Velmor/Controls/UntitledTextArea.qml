// A read-only block of text without a visible title.
import QtQuick 2.12
import QtQuick.Controls 2.12

Item {
    id: root

    property string title: ""
    property string hint: ""
    property string content: ""
    property bool bold: false
    property int hoverCursor: Qt.IBeamCursor
    property alias text: area.text
    property alias color: area.color

    signal textClicked()

    implicitWidth: 200
    implicitHeight: Math.max(area.implicitHeight, 48)

    TextArea {
        id: area
        anchors.fill: parent
        readOnly: true
        selectByMouse: true
        font.bold: root.bold
        onReleased: root.textClicked()
    }
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.NoButton
        cursorShape: root.hoverCursor
    }
}
