// The responsible person page (setCarinfoXo) with the person's photo, which
// arrives later by its photo id (setXophoto).
import QtQuick 2.12
import QtQuick.Controls 2.12
import Velmor.Controls 1.0

DeskinfoItem {
    id: carinfoXo

    contextMenu: "carinfoXo_contextMenu"
    hintPattern: "%1: поле \"%2\""
    layoutHeight: body.implicitHeight

    property string shownKey: ""
    property int idphoto: 0
    property string fio: ""

    fields: [lbFio, lbAddr, lbPhones, lbWork, lbBirth, txtDescr]

    function showNoPhoto() {
        photo.source = ""
        photoText.text = "НЕТ ФОТО"
    }
    function birthText(birthdate) {
        if (!tvraux.isValidDate(birthdate))
            return ""
        return Lib.birthText(birthdate, new Date())
    }
    function reset() {
        for (var i = 0; i < fields.length; ++i) {
            fields[i].text = ""
            fields[i].content = ""
            fields[i].enabled = false
            if (i < defaultColors.length)
                fields[i].color = defaultColors[i]
        }
        idphoto = 0
        photo.source = ""
        photoText.text = ""
    }

    Connections {
        target: director
        function onReqCarinfoXo() {
            carinfoXo.shownKey = ""
            carinfoXo.showLoading()
        }
        function onClrCarinfoXo() {
            carinfoXo.shownKey = ""
            carinfoXo.reset()
        }
        function onSetCarinfoXo(idtvrkernel, idxo, fio, birthdate, addr, work, phones, descr, idphoto) {
            var key = idtvrkernel + "." + idxo
            if (key !== carinfoXo.shownKey)
                carinfoXo.reset()
            carinfoXo.shownKey = key
            carinfoXo.fio = fio
            carinfoXo.hintKey = fio
            carinfoXo.setField(lbFio, fio)
            carinfoXo.setField(lbAddr, addr)
            carinfoXo.setField(lbPhones, phones.join("; "))
            carinfoXo.setField(lbWork, work)
            carinfoXo.setField(lbBirth, carinfoXo.birthText(birthdate))
            carinfoXo.setField(txtDescr, descr)
            if (idphoto === 0) {
                carinfoXo.idphoto = 0
                carinfoXo.showNoPhoto()
            } else if (idphoto !== carinfoXo.idphoto) {
                carinfoXo.idphoto = idphoto
                photo.source = ""
                photoText.text = "Загрузка..."
            }
            carinfoXo.updateHint()
        }
        function onSetXophoto(idphoto, file) {
            if (carinfoXo.idphoto === 0 || idphoto !== carinfoXo.idphoto)
                return
            if (file === "") {
                carinfoXo.showNoPhoto()
                return
            }
            photoText.text = "<не удалось загрузить фото>"
            photo.source = "file:" + file
        }
    }

    Column {
        id: body
        width: carinfoXo.availableWidth
        spacing: 2
        padding: 2
        Row {
            spacing: 6
            Column {
                spacing: 2
                Row {
                    spacing: 4
                    TopTitledTextField { id: lbFio; objectName: "lbFio"; width: 350; title: "Клиент" }
                    TopTitledTextField { id: lbBirth; objectName: "lbBirth"; width: 175; title: "Дата рождения" }
                }
                TopTitledTextField {
                    id: lbAddr
                    objectName: "lbAddr"
                    width: 529
                    title: "Адрес"
                    onTextClicked: carinfoXo.showHintFor(lbAddr)
                }
                Row {
                    spacing: 4
                    TopTitledTextField {
                        id: lbPhones
                        objectName: "lbPhones"
                        width: 262
                        title: "Телефоны"
                        onTextClicked: carinfoXo.showHintFor(lbPhones)
                    }
                    TopTitledTextField { id: lbWork; objectName: "lbWork"; width: 263; title: "Место работы" }
                }
                TopTitledTextArea {
                    id: txtDescr
                    objectName: "txtDescr"
                    width: 529
                    height: 60
                    title: "Описание внешности"
                    onTextClicked: carinfoXo.showHintFor(txtDescr)
                }
            }
            Rectangle {
                objectName: "photoArea"
                width: 120
                height: 160
                color: "#F4F4F4"
                border.color: "#808080"
                Text {
                    id: photoText
                    objectName: "photoText"
                    anchors.fill: parent
                    anchors.margins: 4
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    wrapMode: Text.Wrap
                    color: "#808080"
                    visible: photo.status !== Image.Ready
                }
                Image {
                    id: photo
                    objectName: "photo"
                    anchors.fill: parent
                    anchors.margins: 1
                    fillMode: Image.PreserveAspectFit
                    cache: false
                }
                MouseArea {
                    anchors.fill: parent
                    acceptedButtons: Qt.LeftButton
                    cursorShape: Qt.PointingHandCursor
                    onClicked: {
                        if (photo.status === Image.Ready)
                            owner.carinfoxo_showPhoto("Изображение" + " - " + carinfoXo.fio, photo.source)
                    }
                }
            }
        }
    }
}
