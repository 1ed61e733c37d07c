// The navigation strip: the current root card as a wide tile, then one tile
// per plain loop of the card (custnavModel). A left click makes a tile
// current, a right click opens the object commands menu, a second's hover
// shows the object's tooltip.
import QtQuick 2.12
import QtQuick.Controls 2.12
import Velmor.Controls 1.0

CustnavFrame {
    id: custnav

    implicitWidth: 800
    implicitHeight: Math.max(navitem0.implicitHeight, navitems.height) + topPadding + bottomPadding

    // The tile of the current selection: "kernel_card_object".
    property string currentuid: ""
    // Raised whenever colours, marks or icons must be read again.
    property int refreshTick: 0

    function uidOf(idtvrkernel, idcust, idobj) {
        return idtvrkernel + "_" + idcust + "_" + idobj
    }
    function reportHeight() {
        owner.custnav_contentHeightChanged(navitems.height + custnav.topPadding + custnav.bottomPadding)
    }
    function tileClicked(tile, button, pos) {
        if (button === Qt.LeftButton)
            director.setCurrent(tile.id0, tile.id1, tile.id2)
        else if (button === Qt.RightButton)
            owner.custnav_contextMenu(tile.mapToGlobal(pos.x, pos.y))
    }
    // Hovering a tile for a second shows its object's tooltip; leaving it
    // hides the tooltip.
    function hoverStarted(tile) {
        hoverTimer.stop()
        hoverTimer.idtvrkernel = tile.id0
        hoverTimer.idcust = tile.id1
        hoverTimer.idobj = tile.id2
        hoverTimer.start()
    }
    function hoverEnded() {
        hoverTimer.stop()
        owner.custnav_hideToolTip()
    }
    function refresh() {
        refreshTick += 1
        if (navitem0.id0 >= 0) {
            navitem0.bgcolor = custnavModel.colorOf(navitem0.id0, navitem0.id2)
            navitem0.fgcolor = tvraux.fgColor(navitem0.bgcolor)
            navitem0.marked = director.inCurange(navitem0.id0, navitem0.id1, navitem0.id2)
            navitem0.img = Lib.retimed(navitem0.img)
        }
    }

    Connections {
        target: director
        function onCurrentChanged(idtvrkernel, idcust, idobj, iddiap) {
            custnav.currentuid = idtvrkernel < 0 ? "" : custnav.uidOf(idtvrkernel, idcust, idobj)
            var row = custnavModel.indexOf(idtvrkernel, idcust, idobj)
            if (row >= 0)
                navitems.positionViewAtIndex(row, ListView.Center)
        }
        function onCurrootChanged(idtvrkernel, idcust, idobj, title, descr) {
            navitem0.id0 = idtvrkernel
            navitem0.id1 = idcust
            navitem0.id2 = idobj
            navitem0.uid = idtvrkernel < 0 ? "" : custnav.uidOf(idtvrkernel, idcust, idobj)
            navitem0.title = title
            navitem0.descr = descr
            if (idtvrkernel < 0) {
                navitem0.img = ""
                navitem0.bgcolor = "transparent"
                navitem0.marked = false
                return
            }
            navitem0.img = idcust >= 0 ? Lib.iconUrl("cust-mode", idtvrkernel, idcust)
                                       : Lib.iconUrl("obj", idtvrkernel, idobj)
            custnav.refresh()
        }
        function onCurrootUpdated() { custnav.refresh() }
        function onCurangeChanged() { custnav.refresh() }
    }

    Timer {
        id: hoverTimer
        objectName: "hoverTimer"
        interval: 1000
        property int idtvrkernel: -1
        property int idcust: -1
        property int idobj: -1
        onTriggered: owner.custnav_showToolTip(idtvrkernel, idcust, idobj)
    }

    Row {
        id: strip
        width: custnav.availableWidth
        spacing: 4

        Label {
            objectName: "lbNoRoot"
            visible: navitem0.id0 < 0
            anchors.verticalCenter: parent.verticalCenter
            leftPadding: 8
            text: "<Активный прибор>"
            color: "gray"
        }
        Navitem {
            id: navitem0
            objectName: "navitem0"
            visible: id0 >= 0
            widemode: true
            selected: uid !== "" && uid === custnav.currentuid
            minsize: 40
            onClicked: custnav.tileClicked(navitem0, button, pos)
            onHoverStarted: custnav.hoverStarted(navitem0)
            onHoverEnded: custnav.hoverEnded()

        }
        Rectangle { width: 1; height: navitems.height; color: "#808080"; visible: navitem0.visible }
        Rectangle { width: 1; height: navitems.height; color: "#FFFFFF"; visible: navitem0.visible }
        ListView {
            id: navitems
            objectName: "navitems"
            width: strip.width - x
            height: 52
            orientation: ListView.Horizontal
            spacing: 4
            clip: true
            model: custnavModel
            ScrollBar.horizontal: ScrollBar { active: true; policy: ScrollBar.AlwaysOn }

            onHeightChanged: custnav.reportHeight()

            delegate: Navitem {
                id: tile
                y: 2
                height: 40
                id0: model.tvrkernelid
                id1: model.custid
                id2: model.objid
                uid: custnav.uidOf(id0, id1, id2)
                title: Lib.padNumber(model.num, 2)
                descr: model.caption
                hint: model.objlabel
                bgcolor: { model.objstate; custnav.refreshTick; return custnavModel.colorOf(id0, id2) }
                fgcolor: tvraux.fgColor(bgcolor)
                selected: uid === custnav.currentuid
                marked: { custnav.refreshTick; return director.inCurange(id0, id1, id2) }
                onClicked: custnav.tileClicked(tile, button, pos)
                onHoverStarted: custnav.hoverStarted(tile)
                onHoverEnded: custnav.hoverEnded()
            }
        }
    }

    Component.onCompleted: reportHeight()
}
