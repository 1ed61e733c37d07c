// The ambulance crew page (setCarinfoSmp).
import QtQuick 2.12
import QtQuick.Controls 2.12
import Velmor.Controls 1.0

DeskinfoItem {
    id: carinfoSmp

    contextMenu: "carinfoSmp_contextMenu"
    hintPattern: "Бригада [%1]: поле \"%2\""
    layoutHeight: body.implicitHeight

    property string shownKey: ""

    fields: [lbCar, lbMark, lbModel, lbStatenum, lbSmpId, lbFio, lbPhone, lbHospname, lbHospaddr, lbCalladdr]

    Connections {
        target: director
        function onReqCarinfoSmp() {
            carinfoSmp.shownKey = ""
            carinfoSmp.showLoading()
        }
        function onClrCarinfoSmp() {
            carinfoSmp.shownKey = ""
            carinfoSmp.reset()
        }
        function onSetCarinfoSmp(idtvrkernel, idobj, car_model, car_mark, car_statenum, smp_id, smp_fio, smp_phone,
                                 smp_hospname, smp_hospaddr, smp_car, smp_callid, smp_calladdr, smp_status,
                                 smp_statusDt) {
            var key = idtvrkernel + "." + idobj
            if (key !== carinfoSmp.shownKey)
                carinfoSmp.reset()
            carinfoSmp.shownKey = key
            carinfoSmp.hintKey = smp_id
            carinfoSmp.setField(lbCar, smp_car)
            carinfoSmp.setField(lbMark, car_mark)
            carinfoSmp.setField(lbModel, car_model)
            carinfoSmp.setField(lbStatenum, car_statenum)
            carinfoSmp.setField(lbSmpId, smp_id)
            carinfoSmp.setField(lbFio, smp_fio)
            carinfoSmp.setField(lbPhone, smp_phone)
            carinfoSmp.setField(lbHospname, smp_hospname)
            carinfoSmp.setField(lbHospaddr, smp_hospaddr)
            carinfoSmp.setField(lbCalladdr, smp_calladdr)
            carinfoSmp.updateHint()
        }
    }

    Column {
        id: body
        width: carinfoSmp.availableWidth
        spacing: 2
        padding: 2
        Row {
            spacing: 4
            TopTitledTextField { id: lbCar; objectName: "lbCar"; width: 250; title: "Описание ТС" }
            TopTitledTextField { id: lbMark; objectName: "lbMark"; width: 150; title: "Марка ТС" }
            TopTitledTextField { id: lbModel; objectName: "lbModel"; width: 150; title: "Модель ТС" }
            TopTitledTextField { id: lbStatenum; objectName: "lbStatenum"; width: 125; title: "Гос.номер" }
        }
        Row {
            spacing: 4
            TopTitledTextField { id: lbSmpId; objectName: "lbSmpId"; width: 150; title: "Идентификатор бригады" }
            TopTitledTextField { id: lbFio; objectName: "lbFio"; width: 300; title: "Контактное лицо" }
            TopTitledTextField { id: lbPhone; objectName: "lbPhone"; width: 225; title: "Телефон" }
        }
        Row {
            spacing: 4
            TopTitledTextField {
                id: lbHospname
                objectName: "lbHospname"
                width: 300
                title: "Наименование стационара"
                onTextClicked: carinfoSmp.showHintFor(lbHospname)
            }
            TopTitledTextField {
                id: lbHospaddr
                objectName: "lbHospaddr"
                width: 379
                title: "Адрес стационара"
                onTextClicked: carinfoSmp.showHintFor(lbHospaddr)
            }
        }
        TopTitledTextField {
            id: lbCalladdr
            objectName: "lbCalladdr"
            width: 683
            title: "Пункт назначения"
            onTextClicked: carinfoSmp.showHintFor(lbCalladdr)
        }
    }
}
