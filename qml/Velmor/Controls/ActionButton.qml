// A button bound to a window action (a QProxyAction): enabled while the
// action is, triggering it when clicked.
import QtQuick 2.12
import QtQuick.Controls 2.12

Button {
    id: root

    property color color: "#000000"
    property var qaction: null

    enabled: qaction ? qaction.enabled : false
    palette.buttonText: color
    onClicked: {
        if (qaction)
            qaction.trigger()
    }
}
