// One page of the card information panel. The page lists its fields, labels,
// time bars and icons; reset() empties and greys them, setField() fills one.
// A click on a hint-capable field makes it the hint field: the hint window
// shows its full text under a title made from hintPattern.
import QtQuick 2.12
import QtQuick.Controls 2.12

Frame {
    id: page

    padding: 0
    implicitWidth: 800
    background: Item {}

    property font frameFont
    font: frameFont
    readonly property real basesize: frameFont.pointSize > 0 ? frameFont.pointSize : 11
    readonly property real fontsize14: basesize * 14 / 11
    readonly property real fontsize12: basesize * 12 / 11
    readonly property real fontsize11: basesize
    readonly property real fontsize09: basesize * 9 / 11
    readonly property real fontsize07: basesize * 7 / 11
    property int menuButtonPadding: 4

    // The owner's context-menu operation for a right click on the page.
    property string contextMenu: ""
    // The height the page's content needs.
    property real layoutHeight: implicitHeight

    property var fields: []
    property var labels: []
    property var bars: []
    property var icons: []
    // Colours the fields had when the page was built; reset() restores them.
    property var defaultColors: []

    // Hint window: the chosen field and the title pattern (%1 the page's key,
    // %2 the field's title).
    property var hintField: null
    property string hintPattern: ""
    property string hintKey: ""

    readonly property string loadingText: "Загрука информации..."

    function reset() {
        for (var i = 0; i < fields.length; ++i) {
            var field = fields[i]
            field.text = ""
            if (field.content !== undefined)
                field.content = ""
            field.enabled = false
            if (i < defaultColors.length)
                field.color = defaultColors[i]
        }
        for (var j = 0; j < labels.length; ++j)
            labels[j].text = ""
        for (var k = 0; k < bars.length; ++k)
            bars[k].clear()
        for (var n = 0; n < icons.length; ++n)
            icons[n].visible = false
    }

    function setField(field, value, content, color) {
        if (value === null || value === undefined)
            return
        field.text = value
        field.enabled = true
        if (color !== undefined && color !== null)
            field.color = color
        if (content !== undefined && content !== null && field.content !== undefined)
            field.content = content
        if (field.cursorPosition !== undefined)
            field.cursorPosition = 0
    }

    // Resets the page and shows the loading text in red in its first field.
    function showLoading() {
        reset()
        if (fields.length === 0)
            return
        fields[0].text = loadingText
        fields[0].color = "red"
        fields[0].enabled = true
    }

    function hintTitle() {
        if (!hintField)
            return ": поле не выбрано"
        return hintPattern.arg(hintKey).arg(hintField.title)
    }
    function updateHint() {
        if (!hintField) {
            owner.deskinfo_setHint(hintTitle(), "")
            return
        }
        owner.deskinfo_setHint(hintTitle(), hintField.content !== "" ? hintField.content : hintField.text)
    }
    function showHintFor(field) {
        hintField = field
        owner.deskinfo_showHint()
        updateHint()
    }

    Component.onCompleted: {
        // Kept as text: a colour read from a property would follow it.
        var colours = []
        for (var i = 0; i < fields.length; ++i)
            colours.push(String(fields[i].color))
        defaultColors = colours
        reset()
    }

    MouseArea {
        parent: page
        anchors.fill: parent
        z: 1000
        acceptedButtons: Qt.RightButton
        onClicked: {
            if (page.contextMenu !== "")
                owner[page.contextMenu](mapToGlobal(mouse.x, mouse.y))
        }
    }
}
