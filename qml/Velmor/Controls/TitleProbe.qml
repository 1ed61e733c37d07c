// Reads the font the field inherits, so that the title can be drawn smaller.
import QtQuick 2.12
import QtQuick.Controls 2.12

Label {
    visible: false
    width: 0
    height: 0
}
