// The command strip: one button per card command of the main window, each
// enabled while its action is and triggering it; "Еще..." opens the menu of
// further commands.
import QtQuick 2.12
import QtQuick.Controls 2.12
import Velmor.Controls 1.0

CustcmdsFrame {
    id: custcmds

    implicitWidth: 800
    implicitHeight: flow.implicitHeight + topPadding + bottomPadding

    readonly property color green: "#008000"

    function reportHeight() {
        owner.custcmds_contentHeightChanged(flow.height + custcmds.topPadding + custcmds.bottomPadding)
    }

    Flow {
        id: flow
        width: custcmds.availableWidth
        spacing: 4

        onHeightChanged: custcmds.reportHeight()

        ActionButton {
            objectName: "btnTestTS"
            text: "Проверка ТС"
            color: custcmds.green
            font.bold: true
            highlighted: true
            qaction: action_Current_Testts
        }
        ActionButton {
            objectName: "btnArm"
            text: "Взять"
            color: custcmds.green
            font.bold: true
            highlighted: true
            qaction: action_Current_Arm
        }
        ActionButton {
            objectName: "btnDisArm"
            text: "Снять"
            width: 80
            color: "#000080"
            font.bold: true
            highlighted: true
            qaction: action_Current_Disarm
        }
        ActionButton {
            objectName: "btnState"
            text: "Опросить"
            color: "#800080"
            font.bold: true
            highlighted: true
            qaction: action_Current_State
        }
        ActionButton {
            objectName: "btnArmTK"
            text: "Восстановить ТК/ПС"
            color: custcmds.green
            font.bold: true
            highlighted: true
            qaction: action_Current_Armts
        }
        ActionButton {
            objectName: "btnArmAfterExit"
            text: "Взять после ухода"
            color: custcmds.green
            font.bold: true
            highlighted: true
            qaction: action_Current_Armbye
        }
        ActionButton {
            objectName: "btnArmingTest"
            text: "Проверка-берется"
            color: custcmds.green
            font.bold: true
            highlighted: true
            qaction: action_Current_Testarm
        }
        ActionButton {
            objectName: "btnDropAlarm"
            text: "Сброс тревоги"
            highlighted: true
            qaction: action_Current_Droptk
        }
        ActionButton {
            objectName: "btnFindCust"
            text: "Поиск"
            color: custcmds.green
            font.bold: true
            highlighted: true
            qaction: action_FindCustByNum
        }
        ActionButton {
            objectName: "btnShowCamera"
            text: "Показать камеру"
            highlighted: true
            qaction: action_Current_ShowVideocam
        }
        ActionButton {
            objectName: "btnCustxka"
            text: "Х-ка"
            width: 50
            highlighted: true
            qaction: action_WndCustxka
        }
        DropdownButton {
            id: btnYet
            objectName: "btnYet"
            text: "Еще..."
            width: 60
            highlighted: true
            onClicked: owner.custcmdsYet_contextMenu(btnYet.mapToGlobal(0, btnYet.height))
        }
    }

    Component.onCompleted: reportHeight()
}
