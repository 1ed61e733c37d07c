// The command strip's frame: no padding, no border.
import QtQuick 2.12
import QtQuick.Controls 2.12

Frame {
    padding: 0
    background: Item {}
}
