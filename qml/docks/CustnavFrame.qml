// The navigation strip's frame: no padding, the theme's border.
import QtQuick 2.12
import QtQuick.Controls 2.12

Frame {
    padding: 0
}
