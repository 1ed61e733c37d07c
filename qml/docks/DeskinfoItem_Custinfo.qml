// The customer card page: a Kernel card (setTvrkernelCustinfo) or a reaction
// web-service card (setTvrgrdwebCustinfo, its schedules following by command
// id), with three schedules on the right.
import QtQuick 2.12
import QtQuick.Controls 2.12
import Velmor.Controls 1.0

DeskinfoItem {
    id: custinfo

    contextMenu: "custinfo_contextMenu"
    hintPattern: "Карточка %1: поле \"%2\""
    layoutHeight: body.implicitHeight

    // Blue card number, name and address.
    property bool colored: false
    // What the page shows: "k#K.C" for a Kernel card, "w#W.K.C" for a web card.
    property string shownKey: ""
    // The command id of the web card's schedules; 0 for a Kernel card.
    property var tzcmdid: 0
    // Minutes added to the clock on the schedule bars.
    property int tzoffset: 0
    property int tzIndex: 0
    property bool techmanShown: false
    property bool identShown: false
    property bool identPinned: false

    readonly property var tzTitles: ["Режимное время", "Время для сработок", "Время для снятия"]
    // The schedule type (TzType) of each zone page: Regime 0, Trouble 2, Disarm 1.
    readonly property var tzTypes: [0, 2, 1]
    readonly property color cardColor: colored ? "blue" : "#000000"

    fields: [lbSpezNaz, lbComment, lbPenal, lbCardNum, lbCardPasswd, lbCardName, lbTactic, lbAddress, lbPhone,
        lbWait, cbType, lbPodezd, lbFloor, lbFront, lbTorec, lbBack, lbContractActive, lbObjOpen, lbTexnik,
        lbOrgserv, lbXo, lbOps, lbIdent, lbSerial, lbClass, lbCardStateDT, lblCardState, lblCardStateAddInfo,
        lbCardStatusDT, lbCardStatus, lbCardStatusExt, lbOperActionDT, lbOperAction, lbOperActionExt]
    labels: [tzName0, tzName1, tzName2]
    bars: [tzBar0, tzBar1, tzBar2]
    icons: [pictSmsInform, pictType, pictReact, rzCUSTALWAYSGUARDED]

    function joinLines(list, tail) {
        var text = ""
        for (var i = 0; i < list.length; ++i)
            text += list[i] + tail
        return text
    }
    function stepZone(delta) {
        tzIndex = (tzIndex + delta + 3) % 3
    }
    function applyZone(label, bar, tz) {
        bar.clear()
        if (!tz) {
            label.text = ""
            return
        }
        label.text = tz.showName ? tz.name : ""
        var intervals = tz.intervals
        for (var i = 0; i < intervals.length; ++i)
            bar.addInterval(intervals[i].startHour, intervals[i].startMinute, intervals[i].endHour,
                            intervals[i].endMinute)
    }
    function applyZones(regime, trouble, disarm) {
        applyZone(tzName0, tzBar0, regime)
        applyZone(tzName1, tzBar1, trouble)
        applyZone(tzName2, tzBar2, disarm)
        tick()
    }
    function tick() {
        var now = new Date()
        var minutes = now.getHours() * 60 + now.getMinutes() + tzoffset
        tzBar0.setTime(Math.floor(minutes / 60), minutes % 60)
        tzBar1.setTime(Math.floor(minutes / 60), minutes % 60)
        tzBar2.setTime(Math.floor(minutes / 60), minutes % 60)
    }
    function reactHint(def, used) {
        var text = ""
        if (def !== "")
            text = "Реагирование по умолчанию: " + "\n - " + def
        if (used.length > 0) {
            if (text !== "")
                text += "\n\n"
            text += "Передана на реагирование: "
            for (var i = 0; i < used.length; ++i)
                text += "\n - " + used[i]
        }
        return text
    }
    function smsIcon(state) {
        if (state === 1)
            return "qrc:///images/smsinform_16_2.png"
        if (state === 3)
            return "qrc:///images/smsinform_16_1.png"
        return "qrc:///images/smsinform_16_0.png"
    }
    function phoneText(phone1, phones) {
        return phone1 + (phones.length > 1 ? " ..." : "")
    }
    // The fields a Kernel card and a web card share.
    function fillCommon(num, name, address, phones, phone1, tactic, specnaz, specnazContent, comment, penal,
                        pswrd, type, objtype, serial, ident, xoname, servorg, techman, objopen, timeenter,
                        islongarm, front, floor, wfront, wside, wback, contract, contractinfo, clas) {
        hintKey = num
        setField(lbSpezNaz, specnaz, specnazContent, "red")
        setField(lbComment, comment)
        setField(lbPenal, penal)
        setField(lbCardNum, num, null, cardColor)
        setField(lbCardPasswd, pswrd)
        setField(lbCardName, name, null, cardColor)
        setField(lbTactic, tactic)
        setField(lbAddress, address, null, cardColor)
        setField(lbPhone, phoneText(phone1, phones), phones.join("\n"))
        setField(lbWait, timeenter)
        setField(cbType, type)
        setField(lbPodezd, front)
        setField(lbFloor, floor)
        setField(lbFront, wfront)
        setField(lbTorec, wside)
        setField(lbBack, wback)
        setField(lbContractActive, contract, contractinfo, Lib.contractColor(contract))
        setField(lbObjOpen, objopen)
        setField(lbTexnik, techman)
        setField(lbOrgserv, servorg)
        setField(lbXo, xoname)
        setField(lbOps, objtype)
        setField(lbIdent, ident)
        setField(lbSerial, serial)
        setField(lbClass, clas)
        rzCUSTALWAYSGUARDED.visible = islongarm
    }
    function fillRow(dateField, dt, textField, text, extField, ext) {
        setField(dateField, dt)
        setField(textField, text)
        setField(extField, ext)
    }
    function follow(key) {
        if (key !== shownKey)
            reset()
        shownKey = key
    }

    Connections {
        target: director
        function onReqCustinfo() {
            custinfo.shownKey = ""
            custinfo.showLoading()
        }
        function onClrCustinfo() {
            custinfo.shownKey = ""
            custinfo.reset()
        }
        function onSetTvrkernelCustinfo(idtvrkernel, idcust, state, num, name, address, tactic, phones, phone1,
                                        phone1type, front, floor, rooms, wtotal, wfront, wside, wback, contract,
                                        contractinfo, specnaz, oths, comment, penal, type, clas, pswrd, objopen,
                                        timeout, timeenter, objtype, serial, ident, xoname, techman,
                                        smsinformstate, cardstate, cardstatedt, cardstateext, cardstatus,
                                        cardstatusdt, cardstatusext, operaction, operactiondt, operactionext,
                                        islongarm, reagorg_def, reagorgs_use, servorg, tzregime, tztrouble,
                                        tzdisarm) {
            custinfo.follow("k#" + idtvrkernel + "." + idcust)
            custinfo.tzcmdid = 0
            custinfo.fillCommon(num, name, address, phones, phone1, tactic, specnaz,
                                custinfo.joinLines(oths, "\n\n"), comment, penal, pswrd, type, objtype, serial,
                                ident, xoname, servorg, techman, objopen, String(timeenter), islongarm, front,
                                floor, wfront, wside, wback, contract, contractinfo.join("\n"), clas)
            pictSmsInform.source = custinfo.smsIcon(smsinformstate)
            pictSmsInform.visible = true
            custinfo.fillRow(lbCardStateDT, cardstatedt, lblCardState, cardstate, lblCardStateAddInfo, cardstateext)
            custinfo.fillRow(lbCardStatusDT, cardstatusdt, lbCardStatus, tvraux.custStateString(cardstatus),
                             lbCardStatusExt, cardstatusext !== 0 ? tvraux.custStateString(cardstatusext) : "")
            lbCardStatus.color = tvraux.custStateFgColor(cardstatus)
            custinfo.fillRow(lbOperActionDT, operactiondt, lbOperAction, operaction, lbOperActionExt,
                             operactionext)
            if (reagorgs_use.length > 0)
                pictReact.source = "qrc:///images/react_22_2.png"
            else if (reagorg_def !== "")
                pictReact.source = "qrc:///images/react_22_1.png"
            pictReact.visible = reagorgs_use.length > 0 || reagorg_def !== ""
            pictReact.hint = custinfo.reactHint(reagorg_def, reagorgs_use)
            custinfo.applyZones(tzregime, tztrouble, tzdisarm)
            custinfo.updateHint()
        }
        function onSetTvrgrdwebCustinfo(idtvrgrdweb, idKernel, idCust, state, extstate, statedt, num, name,
                                        address, phones, phone1, clas, tactic, specnaz, comment, penal, pswrd,
                                        type, objtype, serial, ident, xoname, servorg, techman, objopen,
                                        timeenter, islongarm, front, floor, rooms, wtotal, wfront, wside, wback,
                                        contract, contractinfo, letitle, lecode, leclass, ledt, leinfo, latitle,
                                        lacode, ladt, lainfo, tzcmdid) {
            custinfo.follow("w#" + idtvrgrdweb + "." + idKernel + "." + idCust)
            custinfo.fillCommon(num, name, address, phones, phone1, tactic, specnaz, null, comment, penal, pswrd,
                                type, objtype, serial, ident, xoname, servorg, techman, objopen, timeenter,
                                islongarm, front, floor, wfront, wside, wback, contract, contractinfo, clas)
            custinfo.fillRow(lbCardStateDT, ledt, lblCardState, letitle, lblCardStateAddInfo, leinfo)
            custinfo.fillRow(lbCardStatusDT, statedt, lbCardStatus, tvraux.custStateString(state),
                             lbCardStatusExt, extstate !== 0 ? tvraux.custStateString(extstate) : "")
            lbCardStatus.color = tvraux.custStateFgColor(state)
            custinfo.fillRow(lbOperActionDT, ladt, lbOperAction, latitle, lbOperActionExt, lainfo)
            custinfo.tzcmdid = tzcmdid
            tzBar0.clear()
            tzBar1.clear()
            tzBar2.clear()
            tzName0.text = "Загрузка..."
            tzName1.text = "Загрузка..."
            tzName2.text = "Загрузка..."
            custinfo.updateHint()
        }
        function onSetTvrgrdwebCustinfoTz(cmdid, tzregime, tztrouble, tzdisarm) {
            if (custinfo.tzcmdid === 0 || cmdid !== custinfo.tzcmdid)
                return
            custinfo.applyZones(tzregime, tztrouble, tzdisarm)
        }
    }

    Connections {
        target: owner
        function onShowCustinfoField_Techman() { custinfo.techmanShown = true }
        function onShowCustinfoField_Orgserv() { custinfo.techmanShown = false }
        function onShowCustinfoField_Luid() { custinfo.identShown = true }
        function onShowCustinfoField_Serialnum() { custinfo.identShown = false }
        function onShowCustinfoField_LuidOnly(force) {
            if (force)
                custinfo.identShown = true
            custinfo.identPinned = force
        }
    }

    Timer {
        interval: 1000
        repeat: true
        running: true
        onTriggered: custinfo.tick()
    }

    Column {
        id: body
        width: custinfo.availableWidth
        spacing: 2
        padding: 2

        Row {
            spacing: 6
            Column {
                spacing: 2
                Row {
                    spacing: 4
                    UntitledTextField {
                        id: lbSpezNaz
                        objectName: "lbSpezNaz"
                        width: 250
                        title: "Спец. наз"
                        color: "red"
                        bold: true
                        onTextClicked: custinfo.showHintFor(lbSpezNaz)
                    }
                    Label {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "/"
                        color: "#6D78BF"
                        font.bold: true
                    }
                    UntitledTextField {
                        id: lbComment
                        objectName: "lbComment"
                        width: 250
                        title: "Примечание"
                        color: "red"
                        bold: true
                        onTextClicked: custinfo.showHintFor(lbComment)
                    }
                    LeftTitledTextField {
                        id: lbPenal
                        objectName: "lbPenal"
                        width: 150
                        title: "Пенал"
                    }
                }
                Row {
                    spacing: 4
                    TopTitledTextField {
                        id: lbCardNum
                        objectName: "lbCardNum"
                        width: 125
                        title: "Карточка"
                    }
                    TopTitledTextField {
                        id: lbCardPasswd
                        objectName: "lbCardPasswd"
                        width: 100
                        title: "Пароль"
                    }
                    TopTitledTextField {
                        id: lbCardName
                        objectName: "lbCardName"
                        width: 350
                        title: "Объект"
                        onTextClicked: custinfo.showHintFor(lbCardName)
                    }
                    TopTitledTextField {
                        id: lbTactic
                        objectName: "lbTactic"
                        width: 200
                        title: "Тактика"
                        textFontBold: false
                    }
                }
                Row {
                    spacing: 4
                    TopTitledTextField {
                        id: lbAddress
                        objectName: "lbAddress"
                        width: 350
                        title: "Адрес"
                        onTextClicked: custinfo.showHintFor(lbAddress)
                    }
                    Image {
                        id: pictSmsInform
                        objectName: "pictSmsInform"
                        anchors.bottom: parent.bottom
                        anchors.bottomMargin: 4
                        width: 16
                        height: 16
                    }
                    TopTitledTextField {
                        id: lbPhone
                        objectName: "lbPhone"
                        width: 150
                        title: "Телефоны"
                        onTextClicked: custinfo.showHintFor(lbPhone)
                    }
                    TopTitledTextField {
                        id: lbWait
                        objectName: "lbWait"
                        width: 50
                        title: "На вход"
                        textFontBold: false
                    }
                    Image {
                        id: pictType
                        objectName: "pictType"
                        width: 32
                        height: 32
                    }
                    TopTitledTextField {
                        id: cbType
                        objectName: "cbType"
                        width: 100
                        title: "Тип"
                        textFontBold: false
                    }
                }
            }
            Column {
                id: zones
                objectName: "zones"
                width: 250
                spacing: 2
                Row {
                    spacing: 4
                    RoundButton {
                        objectName: "btnTzPrev"
                        text: "\u25C4"
                        width: 20
                        height: 20
                        onClicked: custinfo.stepZone(-1)
                    }
                    Label {
                        objectName: "lbTzTitle"
                        width: zones.width - 56
                        horizontalAlignment: Text.AlignHCenter
                        anchors.verticalCenter: parent.verticalCenter
                        text: custinfo.tzTitles[custinfo.tzIndex]
                        font.bold: true
                    }
                    RoundButton {
                        objectName: "btnTzNext"
                        text: "\u25BA"
                        width: 20
                        height: 20
                        onClicked: custinfo.stepZone(1)
                    }
                }
                Item {
                    width: zones.width
                    height: zonePage0.implicitHeight
                    Column {
                        id: zonePage0
                        width: parent.width
                        visible: custinfo.tzIndex === 0
                        Label { id: tzName0; objectName: "tzName0"; width: parent.width; elide: Text.ElideRight }
                        TimeBar { id: tzBar0; objectName: "tzBar0"; width: parent.width; title: custinfo.tzTitles[0] }
                    }
                    Column {
                        width: parent.width
                        visible: custinfo.tzIndex === 1
                        Label { id: tzName1; objectName: "tzName1"; width: parent.width; elide: Text.ElideRight }
                        TimeBar { id: tzBar1; objectName: "tzBar1"; width: parent.width; title: custinfo.tzTitles[1] }
                    }
                    Column {
                        width: parent.width
                        visible: custinfo.tzIndex === 2
                        Label { id: tzName2; objectName: "tzName2"; width: parent.width; elide: Text.ElideRight }
                        TimeBar { id: tzBar2; objectName: "tzBar2"; width: parent.width; title: custinfo.tzTitles[2] }
                    }
                    // A click opens the schedule viewer on the page on show.
                    MouseArea {
                        objectName: "tzArea"
                        anchors.fill: parent
                        onClicked: owner.showTzInfo(custinfo.tzTypes[custinfo.tzIndex])
                    }
                }
            }
        }
        Row {
            spacing: 4
            TopTitledTextField { id: lbPodezd; objectName: "lbPodezd"; width: 50; title: "Под-д" }
            TopTitledTextField { id: lbFloor; objectName: "lbFloor"; width: 50; title: "Этаж" }
            TopTitledTextField { id: lbFront; objectName: "lbFront"; width: 50; title: "Фасад" }
            TopTitledTextField { id: lbTorec; objectName: "lbTorec"; width: 50; title: "Торец" }
            TopTitledTextField { id: lbBack; objectName: "lbBack"; width: 50; title: "Тыл" }
            TopTitledTextField {
                id: lbContractActive
                objectName: "lbContractActive"
                width: 350
                title: "Информация о договоре"
                onTextClicked: custinfo.showHintFor(lbContractActive)
            }
            TopTitledTextField { id: lbObjOpen; objectName: "lbObjOpen"; width: 175; title: "Вскрытие" }
            TopTitledTextField {
                id: lbTexnik
                objectName: "lbTexnik"
                width: 225
                title: "Техник"
                visible: custinfo.techmanShown
            }
            TopTitledTextField {
                id: lbOrgserv
                objectName: "lbOrgserv"
                width: 225
                title: "Обслуживающая организация"
                visible: !custinfo.techmanShown
            }
            Button {
                id: btnmenuServiceInfo
                objectName: "btnmenuServiceInfo"
                anchors.bottom: parent.bottom
                flat: true
                padding: custinfo.menuButtonPadding
                text: "\u25BC"
                onClicked: owner.custinfo_menu_ServiceInfo(btnmenuServiceInfo.mapToGlobal(0, btnmenuServiceInfo.height),
                                                           custinfo.techmanShown)
            }
        }
        Row {
            spacing: 4
            TopTitledTextField {
                id: lbXo
                objectName: "lbXo"
                width: 250
                title: "Хоз. орган"
                onTextClicked: custinfo.showHintFor(lbXo)
            }
            TopTitledTextField {
                id: lbOps
                objectName: "lbOps"
                width: 375
                title: "Прибор"
                textFontBold: false
                onTextClicked: custinfo.showHintFor(lbOps)
            }
            Image {
                id: pictReact
                objectName: "pictReact"
                property string hint: ""
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 2
                width: 22
                height: 22
                MouseArea {
                    id: reactArea
                    anchors.fill: parent
                    hoverEnabled: true
                    acceptedButtons: Qt.NoButton
                }
                ToolTip.visible: reactArea.containsMouse && pictReact.hint !== ""
                ToolTip.delay: 1000
                ToolTip.timeout: 5000
                ToolTip.text: pictReact.hint
            }
            TopTitledTextField {
                id: lbIdent
                objectName: "lbIdent"
                width: 150
                title: "Идентификатор"
                visible: custinfo.identShown
            }
            TopTitledTextField {
                id: lbSerial
                objectName: "lbSerial"
                width: 150
                title: "Серийный №"
                visible: !custinfo.identShown
            }
            Button {
                id: btnmenuIdInfo
                objectName: "btnmenuIdInfo"
                anchors.bottom: parent.bottom
                flat: true
                padding: custinfo.menuButtonPadding
                visible: !custinfo.identPinned
                text: "\u25BC"
                onClicked: owner.custinfo_menu_IdInfo(btnmenuIdInfo.mapToGlobal(0, btnmenuIdInfo.height),
                                                      custinfo.identShown)
            }
            TopTitledTextField { id: lbClass; objectName: "lbClass"; width: 200; title: "Тип объекта"; color: "green" }
        }
        Row {
            spacing: 12
            Grid {
                columns: 4
                columnSpacing: 6
                rowSpacing: 1
                Label { objectName: "lbCardStateTitle"; width: 150; text: "Событие"; color: "#555555" }
                Label { id: lbCardStateDT; objectName: "lbCardStateDT"; width: 150; color: "#000064" }
                Label { id: lblCardState; objectName: "lblCardState"; width: 150; color: "#000064"; elide: Text.ElideRight }
                Label { id: lblCardStateAddInfo; objectName: "lblCardStateAddInfo"; width: 150; color: "#870317"; elide: Text.ElideRight }
                Label { width: 150; text: "Состояние"; color: "#555555" }
                Label { id: lbCardStatusDT; objectName: "lbCardStatusDT"; width: 150; color: "#000000"; font.bold: true }
                Label { id: lbCardStatus; objectName: "lbCardStatus"; width: 150; color: "#000000"; font.bold: true; elide: Text.ElideRight }
                Label { id: lbCardStatusExt; objectName: "lbCardStatusExt"; width: 150; color: "#000040"; elide: Text.ElideRight }
                Label { width: 150; text: "Действие"; color: "#555555" }
                Label { id: lbOperActionDT; objectName: "lbOperActionDT"; width: 150; color: "#000000" }
                Label { id: lbOperAction; objectName: "lbOperAction"; width: 150; color: "#000000"; elide: Text.ElideRight }
                Label { id: lbOperActionExt; objectName: "lbOperActionExt"; width: 150; color: "#000040"; elide: Text.ElideRight }
            }
            Label {
                id: rzCUSTALWAYSGUARDED
                objectName: "rzCUSTALWAYSGUARDED"
                anchors.verticalCenter: parent.verticalCenter
                text: "Долговременная охрана"
                color: "#008000"
                font.bold: true
            }
        }
    }
}
