// A day from 00:00 to 24:00 as a bar: the schedule's intervals filled, the
// current time as a mark. With modeSlider the mark is a triangle below the
// bar; otherwise a line across it.
import QtQuick 2.12

Item {
    id: root

    property string title: ""
    property string hint: ""
    property bool modeSlider: true

    property var intervals: []
    property int minutes: -1

    implicitWidth: 250
    implicitHeight: 18

    function clear() {
        intervals = [];
        repaint();
    }
    function addInterval(startHour, startMinute, endHour, endMinute) {
        var list = intervals.slice();
        list.push([startHour * 60 + startMinute, endHour * 60 + endMinute]);
        intervals = list;
        repaint();
    }
    function setTime(hour, minute) {
        minutes = ((hour * 60 + minute) % 1440 + 1440) % 1440;
        repaint();
    }
    function two(value) {
        return value < 10 ? "0" + value : String(value);
    }
    function asString() {
        var parts = [];
        for (var i = 0; i < intervals.length; ++i) {
            var from = intervals[i][0], to = intervals[i][1];
            parts.push(two(Math.floor(from / 60)) + ":" + two(from % 60) + "-" + two(Math.floor(to / 60)) + ":"
                       + two(to % 60));
        }
        return parts.join("; ");
    }
    function repaint() {
        canvas.requestPaint();
    }

    onWidthChanged: repaint()
    onHeightChanged: repaint()
    onEnabledChanged: repaint()

    Canvas {
        id: canvas
        anchors.fill: parent
        onPaint: {
            var ctx = getContext("2d");
            var w = width, h = height;
            var barTop = root.modeSlider ? 0 : 0;
            var barHeight = root.modeSlider ? h * 0.6 : h;
            ctx.reset();
            ctx.fillStyle = root.enabled ? "#FFFFFF" : "#D4D0C8";
            ctx.fillRect(0, barTop, w, barHeight);
            ctx.fillStyle = root.enabled ? "#3CB043" : "#A0A0A0";
            for (var i = 0; i < root.intervals.length; ++i) {
                var from = root.intervals[i][0], to = root.intervals[i][1];
                if (to <= from)
                    to += 1440;
                var x1 = w * from / 1440, x2 = Math.min(w, w * to / 1440);
                ctx.fillRect(x1, barTop, x2 - x1, barHeight);
                if (to > 1440)
                    ctx.fillRect(0, barTop, w * (to - 1440) / 1440, barHeight);
            }
            ctx.strokeStyle = "#808080";
            ctx.lineWidth = 1;
            ctx.strokeRect(0.5, barTop + 0.5, w - 1, barHeight - 1);
            for (var hour = 6; hour < 24; hour += 6) {
                var hx = Math.round(w * hour / 24) + 0.5;
                ctx.beginPath();
                ctx.moveTo(hx, barTop + barHeight - 3);
                ctx.lineTo(hx, barTop + barHeight);
                ctx.stroke();
            }
            if (root.minutes >= 0) {
                var mx = w * root.minutes / 1440;
                ctx.fillStyle = "#C00000";
                ctx.strokeStyle = "#C00000";
                if (root.modeSlider) {
                    ctx.beginPath();
                    ctx.moveTo(mx, barHeight);
                    ctx.lineTo(mx - 4, h);
                    ctx.lineTo(mx + 4, h);
                    ctx.closePath();
                    ctx.fill();
                } else {
                    ctx.beginPath();
                    ctx.moveTo(mx, 0);
                    ctx.lineTo(mx, h);
                    ctx.stroke();
                }
            }
        }
    }
}
