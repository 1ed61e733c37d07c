// The card information panel: four pages, one shown at a time, chosen by the
// Director's request signals. The panel tells the window the height of the
// page on show, so that the window's strip is exactly as tall.
import QtQuick 2.12
import QtQuick.Controls 2.12
import Velmor.Controls 1.0

DeskinfoFrame {
    id: deskinfo

    property int currentIndex: -1
    readonly property var pages: [custinfo, carinfoAuto, carinfoSmp, carinfoXo]
    readonly property var currentPage: currentIndex >= 0 ? pages[currentIndex] : null

    function reportHeight() {
        owner.deskinfo_contentHeightChanged(currentPage ? currentPage.layoutHeight : 0)
    }
    function applyFont(f) {
        for (var i = 0; i < pages.length; ++i)
            pages[i].frameFont = f
        heightTimer.restart()
    }
    // The documents' shared rules, for those who check them.
    function ageWord(age) { return Lib.ageWord(age) }
    function contractColor(text) { return Lib.contractColor(text) }

    onCurrentIndexChanged: reportHeight()

    Timer {
        id: heightTimer
        interval: 15
        onTriggered: deskinfo.reportHeight()
    }

    Connections {
        target: director
        function onReqCustinfo() { deskinfo.currentIndex = 0 }
        function onReqCarinfoAuto() { deskinfo.currentIndex = 1 }
        function onReqCarinfoSmp() { deskinfo.currentIndex = 2 }
        function onReqCarinfoXo() { deskinfo.currentIndex = 3 }
    }
    Connections {
        target: owner
        function onSetDeskinfoFont(f) { deskinfo.applyFont(f) }
    }

    Item {
        id: stack
        objectName: "stack"
        width: deskinfo.availableWidth
        height: deskinfo.currentPage ? deskinfo.currentPage.layoutHeight : 0
        onHeightChanged: heightTimer.restart()

        DeskinfoItem_Custinfo {
            id: custinfo
            objectName: "custinfo"
            width: Math.min(parent.width, 1600)
            visible: deskinfo.currentIndex === 0
        }
        DeskinfoItem_CarinfoAuto {
            id: carinfoAuto
            objectName: "carinfoAuto"
            width: Math.min(parent.width, 1600)
            visible: deskinfo.currentIndex === 1
        }
        DeskinfoItem_CarinfoSmp {
            id: carinfoSmp
            objectName: "carinfoSmp"
            width: Math.min(parent.width, 1600)
            visible: deskinfo.currentIndex === 2
        }
        DeskinfoItem_CarinfoXo {
            id: carinfoXo
            objectName: "carinfoXo"
            width: Math.min(parent.width, 1600)
            visible: deskinfo.currentIndex === 3
        }
    }

    Component.onCompleted: applyFont(container.font)
}
