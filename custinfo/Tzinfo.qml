// The schedule viewer's document: one schedule (a TzList that the owner
// names with setTzlist) as nine day rows, each a 24-hour bar with the day's
// intervals. The intervals are copied into the bars when the schedule is
// named, so the document never reads an interval object later. Hovering a
// row puts its intervals into the owner's hint line.
import QtQuick 2.12
import QtQuick.Controls 2.12
import Velmor.Controls 1.0

Item {
    id: tzinfo

    readonly property var dayTitles: ["Понедельник", "Вторник", "Среда", "Четверг", "Пятница", "Суббота",
                                      "Воскресенье", "Праздник 1", "Праздник 2"]
    readonly property var dayKeys: ["monday", "tuesday", "wednesday", "thursday", "friday", "saturday", "sunday",
                                    "pr1day", "pr2day"]
    readonly property int rowHeight: 26
    // The shown schedule holds at all times.
    property bool always: false

    width: 600
    height: header.height + days.height + 12

    function bar(index) {
        return rows.itemAt(index).bar;
    }
    function clearRows() {
        always = false;
        for (var i = 0; i < dayKeys.length; ++i)
            bar(i).clear();
    }
    function showList(tz) {
        clearRows();
        if (!tz)
            return;
        always = tz.always;
        for (var i = 0; i < dayKeys.length; ++i) {
            var intervals = tz[dayKeys[i]];
            for (var j = 0; j < intervals.length; ++j) {
                var each = intervals[j];
                bar(i).addInterval(each.startHour, each.startMinute, each.endHour, each.endMinute);
            }
        }
    }

    Connections {
        target: owner
        function onSetTzlist(tz) {
            tzinfo.showList(tz);
        }
    }
    Connections {
        target: director
        function onClrTzinfo() {
            tzinfo.clearRows();
        }
    }

    Label {
        id: header
        objectName: "lbAlways"
        x: 6
        y: 4
        // The line keeps its place, so the fixed-height dialog shows every row.
        height: implicitHeight + 4
        text: tzinfo.always ? "Действует круглосуточно" : ""
        font.bold: true
    }
    Column {
        id: days
        anchors.top: header.bottom
        anchors.topMargin: 4
        x: 6
        width: tzinfo.width - 12
        spacing: 2
        Repeater {
            id: rows
            model: tzinfo.dayTitles.length
            Item {
                objectName: "dayRow" + index
                property alias bar: dayBar
                property string title: tzinfo.dayTitles[index]
                width: days.width
                height: tzinfo.rowHeight
                Label {
                    id: dayTitle
                    objectName: "dayTitle" + index
                    width: 110
                    anchors.verticalCenter: parent.verticalCenter
                    text: parent.title
                }
                TimeBar {
                    id: dayBar
                    objectName: "dayBar" + index
                    anchors.left: dayTitle.right
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    height: 18
                    modeSlider: false
                    title: parent.title
                }
                MouseArea {
                    anchors.fill: parent
                    hoverEnabled: true
                    onEntered: {
                        var text = dayBar.asString();
                        owner.setTzHint(parent.title + ": " + (text.length > 0 ? text : "нет интервалов"));
                    }
                }
            }
        }
    }
}
