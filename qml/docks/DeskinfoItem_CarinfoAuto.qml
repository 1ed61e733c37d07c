// The vehicle page (setCarinfoAuto).
import QtQuick 2.12
import QtQuick.Controls 2.12
import Velmor.Controls 1.0

DeskinfoItem {
    id: carinfoAuto

    contextMenu: "carinfoAuto_contextMenu"
    hintPattern: "Автомобиль [%1]: поле \"%2\""
    layoutHeight: body.implicitHeight

    property string shownKey: ""

    fields: [lbMark, lbModel, lbStatenum, lbColor, lbOutyear, lbPhone, lbDep, lbVin, lbXo, lbXoPhones, txtAddinfo]

    Connections {
        target: director
        function onReqCarinfoAuto() {
            carinfoAuto.shownKey = ""
            carinfoAuto.showLoading()
        }
        function onClrCarinfoAuto() {
            carinfoAuto.shownKey = ""
            carinfoAuto.reset()
        }
        function onSetCarinfoAuto(idtvrkernel, idobj, ident, car_model, car_mark, car_vin, car_color, car_statenum,
                                  car_phone, car_enginenum, car_bodynum, car_chassisnum, car_regcert, car_outyear,
                                  car_addinfo, car_dep, owner_name, owner_phones) {
            var key = idtvrkernel + "." + idobj
            if (key !== carinfoAuto.shownKey)
                carinfoAuto.reset()
            carinfoAuto.shownKey = key
            carinfoAuto.hintKey = ident
            carinfoAuto.setField(lbMark, car_mark)
            carinfoAuto.setField(lbModel, car_model)
            carinfoAuto.setField(lbStatenum, car_statenum)
            carinfoAuto.setField(lbColor, car_color)
            carinfoAuto.setField(lbOutyear, car_outyear)
            carinfoAuto.setField(lbPhone, car_phone)
            carinfoAuto.setField(lbDep, car_dep)
            carinfoAuto.setField(lbVin, car_vin)
            carinfoAuto.setField(lbXo, owner_name)
            carinfoAuto.setField(lbXoPhones, owner_phones.join("; "))
            carinfoAuto.setField(txtAddinfo, car_addinfo)
            carinfoAuto.updateHint()
        }
    }

    Column {
        id: body
        width: carinfoAuto.availableWidth
        spacing: 2
        padding: 2
        Row {
            spacing: 4
            TopTitledTextField { id: lbMark; objectName: "lbMark"; width: 175; title: "Марка ТС" }
            TopTitledTextField { id: lbModel; objectName: "lbModel"; width: 175; title: "Модель ТС" }
            TopTitledTextField { id: lbStatenum; objectName: "lbStatenum"; width: 125; title: "Гос.номер"; color: "green" }
            TopTitledTextField { id: lbColor; objectName: "lbColor"; width: 150; title: "Цвет кузова ТС" }
            TopTitledTextField { id: lbOutyear; objectName: "lbOutyear"; width: 75; title: "Год вып." }
        }
        Row {
            spacing: 4
            TopTitledTextField { id: lbPhone; objectName: "lbPhone"; width: 175; title: "Телефон БК" }
            TopTitledTextField { id: lbDep; objectName: "lbDep"; width: 250; title: "Принадлежность/условный номер" }
            TopTitledTextField { id: lbVin; objectName: "lbVin"; width: 275; title: "Идентификационный номер (VIN)" }
        }
        Row {
            spacing: 4
            TopTitledTextField { id: lbXo; objectName: "lbXo"; width: 300; title: "Владелец" }
            TopTitledTextField {
                id: lbXoPhones
                objectName: "lbXoPhones"
                width: 400
                title: "Телефоны владельца"
                onTextClicked: carinfoAuto.showHintFor(lbXoPhones)
            }
        }
        TopTitledTextArea {
            id: txtAddinfo
            objectName: "txtAddinfo"
            width: 704
            height: 70
            title: "Дополнительная информация"
            onTextClicked: carinfoAuto.showHintFor(txtAddinfo)
        }
    }
}
