// The card information panel's frame: no padding.
import QtQuick 2.12
import QtQuick.Controls 2.12

Frame {
    padding: 0
    implicitWidth: 800
    implicitHeight: 600
    background: Item {}
}
