// A tile of the card navigator: a title (the loop's number) over a short
// description, or in wide mode an image beside both. Its colours follow the
// guard state; a selected tile has a thick frame, a marked one a corner mark.
// Clicks are reported with their button and point, hovering by its start and
// end.
import QtQuick 2.12
import QtQuick.Controls 2.12

Rectangle {
    id: root

    property bool widemode: false
    property string title: ""
    property string descr: ""
    property string img: ""
    property string hint: ""
    property color bgcolor: "transparent"
    property color fgcolor: "#000000"
    property string uid: ""
    property int hash: 0
    property var vardata
    property int id0: -1
    property int id1: -1
    property int id2: -1
    property bool marked: false
    property bool selected: false
    property bool highlighted: false
    property int minsize: 40
    property int padding: 2
    property int space: 2
    property int indent: 4
    property int borders: 1

    signal clicked(int button, point pos)
    signal hoverStarted()
    signal hoverEnded()

    implicitWidth: Math.max(minsize, (widemode && img !== "" ? picture.width + indent : 0)
                            + Math.max(titleText.implicitWidth, descrText.implicitWidth) + 2 * padding + 2 * indent)
    implicitHeight: Math.max(minsize, texts.implicitHeight + 2 * padding,
                             widemode && img !== "" ? picture.height + 2 * padding : 0)
    radius: 3
    color: bgcolor
    border.width: selected ? borders + 2 : borders
    border.color: selected ? "#000080" : (highlighted || area.containsMouse ? "#404060" : "#A0A0B0")

    Image {
        id: picture
        objectName: "picture"
        visible: root.widemode && root.img !== ""
        x: root.indent
        anchors.verticalCenter: parent.verticalCenter
        width: 32
        height: 32
        source: root.widemode ? root.img : ""
        cache: false
    }
    Column {
        id: texts
        anchors.verticalCenter: parent.verticalCenter
        x: picture.visible ? picture.x + picture.width + root.indent : (root.width - width) / 2
        spacing: root.space
        Label {
            id: titleText
            anchors.horizontalCenter: root.widemode ? undefined : parent.horizontalCenter
            text: root.title
            color: root.fgcolor
            font.bold: true
        }
        Label {
            id: descrText
            anchors.horizontalCenter: root.widemode ? undefined : parent.horizontalCenter
            visible: text !== ""
            text: root.descr
            color: root.fgcolor
            font.pointSize: Math.max(6, titleText.font.pointSize * 0.75)
        }
    }
    Rectangle {
        visible: root.marked
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: root.borders + 1
        width: 8
        height: 8
        radius: 4
        color: "#000080"
        border.color: "#FFFFFF"
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        onClicked: root.clicked(mouse.button, Qt.point(mouse.x, mouse.y))
        onEntered: root.hoverStarted()
        onExited: root.hoverEnded()
    }
}
