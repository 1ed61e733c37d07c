// The operator profile's XML form: saving edits the text last loaded element
// by element, so that elements this program does not know survive; loading
// streams through the text and picks out the elements it knows.
#include "core/profile/profile.h"
#include "core/util/xml.h"

#include <QXmlStreamReader>

namespace xml = velmor::tvra::xml;

namespace {

// Element names shared by the loader, which matches them against names on its stack, and by
// saveToXml.
const QString WIDGETS = QStringLiteral("XML_WIDGETS");
const QString MAINWINDOW = QStringLiteral("MAINWINDOW");
const QString GRIDS = QStringLiteral("GRIDS");

// The main window's grids by their element under MAINWINDOW/GRIDS.
const struct
{
    const char* element;
    // A pointer to member lets one loop, in both loading and saving, reach each grid through its
    // element name.
    Profile::GridProperties Profile::MainWindowProperties::*member;
} mainWindowGrids[] = {
    {"CUSTDIAPOBJS", &Profile::MainWindowProperties::custdiapObjs},
    {"EVTAPE", &Profile::MainWindowProperties::evtape},
    {"HISTORY", &Profile::MainWindowProperties::history},
    {"ALARMPOT", &Profile::MainWindowProperties::alarmpot},
    {"XOLIST", &Profile::MainWindowProperties::xolist},
    {"OPERLOG", &Profile::MainWindowProperties::operlog},
};

// Sets one element, created at the end of its parent when missing.
void put(QString& text, const QStringList& path, const QVariant& value, xml::SetNodeOptions flags = xml::AppendNew)
{
    // text is rewritten in place, so each call sees the edits of the calls before it.
    text = xml::setNode(text, path, value, flags);
}

QString geometryText(const Profile::WidgetProperties& widget)
{
    QString text;
    // Position (0, 0) writes no LEFT/TOP, and a side of 0 or less writes no WIDTH/HEIGHT. For
    // example, 800 x 600 at (0, 0) gives only WIDTH and HEIGHT, which the loader then rejects
    // because it needs all four.
    if (!widget.position.isNull())
        text += xml::wrap("LEFT", widget.position.x()) + xml::wrap("TOP", widget.position.y());
    if (widget.size.width() > 0 && widget.size.height() > 0)
        text += xml::wrap("WIDTH", widget.size.width()) + xml::wrap("HEIGHT", widget.size.height());
    return text;
}

QString gridText(const Profile::GridProperties& grid)
{
    QString text;
    if (grid.validFont)
        text += xml::wrap("FONT", xml::escape(grid.font.toString()));
    QString cols;
    // Columns are walked from sizes, so a grid without widths writes no columns even when its
    // order is valid.
    for (auto it = grid.sizes.cbegin(); it != grid.sizes.cend(); ++it) {
        QString col;
        if (grid.validSizes)
            col += xml::wrap("WIDTH", it.value());
        if (grid.validIndexes)
            col += xml::wrap("POSITION", grid.indexes.indexOf(it.key()));
        // Written as COL_<logical index>; column() reads the number back from the fifth character
        // on.
        if (!col.isEmpty())
            cols += xml::wrap(QStringLiteral("COL_%1").arg(it.key()), col);
    }
    if (!cols.isEmpty())
        text += xml::wrap("COLS", cols);
    return text;
}

// A window's geometry with its one grid under GRIDS/GRID; empty without geometry.
QString formText(const Profile::WidgetProperties& form, const Profile::GridProperties& grid)
{
    // Without geometry the whole form is dropped, its grid included.
    const QString geometry = geometryText(form);
    if (geometry.isEmpty())
        return QString();
    // The grid goes under GRIDS/GRID inside the geometry text, the place matchGrid expects for
    // these windows.
    return xml::setNode(geometry, QStringList{GRIDS, "GRID"}, gridText(grid), xml::AppendNew);
}

bool toInt(const QString& text, int& value)
{
    bool ok = false;
    // value is left untouched on a parse failure, so callers keep their default or previous value.
    const int v = text.toInt(&ok);
    if (ok)
        value = v;
    return ok;
}

// One open element of the loader: its name, its own text and the last text of
// each direct child (an empty child counts as given with an empty text).
struct Element
{
    QString name;
    QString text;
    // Filled as each child ends; a repeated child overwrites the earlier text.
    QMap<QString, QString> fields;
};

// Collected state of a grid element until it ends.
struct GridState
{
    QMap<int, int> sizes;
    // order[position] holds a logical index, and -1 fills gaps left by missing positions.
    QList<int> order;
    bool ordered = false;
};

// Streams through the text, keeping a stack of open elements. Each element is dispatched when it
// ends, by its own name and its parent's name. window, form and grid carry context set when
// elements start.
class Loader
{
public:
    explicit Loader(Profile& profile) : p(profile) {}

    void run(const QString& text)
    {
        // Wrapping in one root lets a text with several top-level elements parse as one document.
        // A parse error makes atEnd true, so loading stops with whatever was read so far.
        QXmlStreamReader reader(xml::wrap("root", text));
        while (!reader.atEnd()) {
            switch (reader.readNext()) {
            case QXmlStreamReader::StartElement:
                start(reader.name().toString());
                break;
            case QXmlStreamReader::EndElement:
                end(reader.name().toString());
                break;
            case QXmlStreamReader::Characters:
                // Text accumulates across Characters tokens, including whitespace between an
                // element's children.
                if (!stack.isEmpty())
                    stack.last().text += reader.text();
                break;
            default:
                break;
            }
        }
    }

private:
    QString nameAt(int fromTop) const
    {
        // fromTop 0 is the innermost open element; going past the bottom gives a null string,
        // which matches no known name.
        const int i = stack.size() - 1 - fromTop;
        return i >= 0 ? stack[i].name : QString();
    }

    void start(const QString& name)
    {
        const QString parent = nameAt(0);
        // A direct child of XML_WIDGETS opens a window scope; later grids, splitters and forms are
        // matched against it.
        if (parent == WIDGETS) {
            window = name;
            form = nullptr;
        } else if (parent == "ALARMFORMS") {
            bool ok = false;
            // The pot id is read after the four-character POT_ prefix. A name that does not parse
            // leaves form null, so the pot's geometry and grid are skipped.
            const int idpot = name.mid(4).toInt(&ok);
            // The form is created as its element starts, so a pot gets an entry even when its
            // geometry is incomplete.
            form = ok ? p.widgets.addAlarmpotForm(idpot) : nullptr;
        } else if (parent == GRIDS) {
            // Each element under GRIDS starts with empty column state, so columns of one grid
            // never carry into the next.
            grid = GridState();
        }
        stack.append(Element{name, QString(), {}});
    }

    void end(const QString& name)
    {
        // A mismatched end tag is ignored and leaves the stack as it was.
        if (stack.isEmpty() || stack.last().name != name)
            return;
        const Element element = stack.takeLast();
        if (!stack.isEmpty())
            stack.last().fields.insert(name, element.text);
        const QString parent = nameAt(0);

        // Scalar settings are matched by name alone, independent of the parent dispatch that
        // follows.
        scalar(name, element.text);
        if (parent == "XML_ACTIONS_SOUNDS")
            category(element);
        else if (parent == "EVENTS_SOUNDS")
            eventSound(element);
        else if (parent == WIDGETS)
            windowEnded(element);
        else if (parent == "ALARMFORMS")
            formGeometry(element);
        else if (parent == "COLS")
            column(element);
        else if (parent == GRIDS)
            gridEnded(element);
        else if (parent == "CAMS")
            camera(element);

        // Splitters are matched on the window, not the parent, because SPLITTERV sits deeper,
        // under MAINWINDOW/CUSTDIAPS.
        if (name == "SPLITTERV" && window == MAINWINDOW)
            p.widgets.mainWindow.splitter.fromString(element.text, QLatin1Char(' '));
        else if (name == "SPLITTERVDEV" && window == "DEVSETUP")
            p.widgets.devSetup.splitter.fromString(element.text, QLatin1Char(' '));
    }

    // Recognised by name, whatever the parent.
    void scalar(const QString& name, const QString& text)
    {
        // Anything other than the exact true text, an empty element included, reads as false.
        const bool on = text == xml::VAL_TRUE;
        // A bad tape length keeps its previous value, whereas a bad double-click action becomes 0,
        // since QString::toInt returns 0 on failure.
        if (name == "XML_EVENTS_TAPELENGTH")
            toInt(text, p.events.tapeLength);
        else if (name == "XML_ALARMS_DBLCLICKACTION")
            p.intf.alarmsDblClickAction = text.toInt();
        else if (name == "XML_MPO_SHOW_ALARM_POT")
            p.intf.showAlarmPot = on;
        else if (name == "XML_INTFC_SHOW_TZNAME")
            p.intf.showTzname = on;
        else if (name == "XML_DIAPS_SHOWGLYPH")
            p.diaps.showGlyph = on;
        else if (name == "XML_DIAPS_SHOWCLOSEDBRANCHES")
            p.diaps.showClosedBranches = on;
        else if (name == "XML_DIAPS_SHOWINACTIVEOTVS")
            p.diaps.showInactiveOtvs = on;
        else if (name == "XML_SOUNDS_OFF_ONLY_OWN_PC")
            p.sounds.offOnlyOwnPc = on;
    }

    // The stored CODE is not read: a category's number is the program's own.
    void category(const Element& element)
    {
        const auto& f = element.fields;
        // Both children are required; a category lacking either keeps its current sound. WAVE is
        // also written but only WAVEX is read.
        if (!f.contains("ENABLED") || !f.contains("WAVEX"))
            return;
        for (int i = 0; i < Profile::SoundSettings::categoryCount; ++i) {
            // An element name not in the category table is ignored.
            if (Profile::SoundSettings::categoryName(i) == element.name) {
                p.sounds.category(i).set(f.value("ENABLED") == xml::VAL_TRUE, f.value("WAVEX"));
                return;
            }
        }
    }

    void eventSound(const Element& element)
    {
        const auto& f = element.fields;
        // All three children are required; a CODE that is not a number still parses to 0.
        if (!f.contains("CODE") || !f.contains("WAVEX") || !f.contains("LOOP"))
            return;
        // Owned by the profile from here on; clearUnlocked frees it. The constructor marks it
        // enabled.
        auto* sound = new Profile::SoundAlert(f.value("CODE").toInt(), f.value("WAVEX"),
                                              f.value("LOOP") == xml::VAL_TRUE);
        p.sounds.eventsSounds.append(sound);
        p.sounds.eventSoundsByCode.insert(sound->code, sound);
    }

    static bool geometry(const Element& element, QSize& size, QPoint& position)
    {
        int left, top, width, height;
        const auto& f = element.fields;
        // All four must parse, otherwise neither size nor position changes; a missing field's
        // empty text fails toInt.
        if (!toInt(f.value("LEFT"), left) || !toInt(f.value("TOP"), top) || !toInt(f.value("WIDTH"), width)
            || !toInt(f.value("HEIGHT"), height))
            return false;
        size = QSize(width, height);
        position = QPoint(left, top);
        return true;
    }

    void windowEnded(const Element& element)
    {
        windowGeometry(element);
        // Closing the window scope keeps later grids and splitters from being attributed to it.
        window.clear();
        form = nullptr;
    }

    // The main window's own geometry is written but never read back.
    void windowGeometry(const Element& element)
    {
        QSize size;
        QPoint position;
        if (element.name == MAINWINDOW || !geometry(element, size, position))
            return;
        Profile::WidgetProperties* target = nullptr;
        auto& w = p.widgets;
        if (element.name == "OPERLOGFORM") {
            // The pointer windows are created here only when all four geometry values parsed.
            if (!w.operlogForm)
                w.operlogForm = new Profile::OperlogProperties;
            target = w.operlogForm;
        } else if (element.name == "WNDSCHEME") {
            if (!w.wndScheme)
                w.wndScheme = new Profile::WidgetProperties;
            target = w.wndScheme;
        } else if (element.name == "DEVSETUP") {
            target = &w.devSetup;
        } else if (element.name == "CHOOSEDINODE") {
            target = &w.chooseDinode;
        } else if (element.name == "VIDEOPOOL") {
            target = &w.videoPool;
        }
        if (target) {
            target->size = size;
            target->position = position;
        }
    }

    void formGeometry(const Element& element)
    {
        // Skipped for a pot whose id did not parse.
        if (form)
            geometry(element, form->size, form->position);
    }

    void column(const Element& element)
    {
        bool ok = false;
        // The logical index comes from the COL_<n> name; other names are ignored.
        const int index = element.name.mid(4).toInt(&ok);
        if (!ok)
            return;
        int width, position;
        if (toInt(element.fields.value("WIDTH"), width))
            grid.sizes.insert(index, width);
        // Negative positions, including the saved -1, are skipped. A large position pads order
        // with -1 up to it, so positions 0 and 3 give [a, -1, -1, b].
        if (toInt(element.fields.value("POSITION"), position) && position >= 0) {
            while (grid.order.size() <= position)
                grid.order.append(-1);
            // A later column with the same position replaces the earlier one.
            grid.order[position] = index;
            grid.ordered = true;
        }
    }

    Profile::GridProperties* matchGrid(const QString& name)
    {
        auto& w = p.widgets;
        // In the main window the element name selects the grid. Elsewhere the element must be
        // GRID, or LISTVIEW under CHOOSEDINODE.
        if (window == MAINWINDOW) {
            for (const auto& grid : mainWindowGrids) {
                if (name == QLatin1String(grid.element))
                    return &(w.mainWindow.*grid.member);
            }
            return nullptr;
        }
        if (window == "CHOOSEDINODE" && name == "LISTVIEW")
            return &w.chooseDinode.grid;
        if (name != "GRID")
            return nullptr;
        if (window == "COMPLEXWORK")
            return &w.complexWork;
        if (window == "ALARMFORMS")
            return form ? &form->grid : nullptr;
        if (window == "OPERLOGFORM") {
            // The grid ends before its window does, so the operlog form can be created here from a
            // grid alone.
            if (!w.operlogForm)
                w.operlogForm = new Profile::OperlogProperties;
            return &w.operlogForm->grid;
        }
        return nullptr;
    }

    void gridEnded(const Element& element)
    {
        Profile::GridProperties* target = matchGrid(element.name);
        if (!target)
            return;
        QFont font;
        // If the font text fails to parse, the target's font and its valid flag stay as they were.
        if (element.fields.contains("FONT") && font.fromString(element.fields.value("FONT")))
            target->setFont(font);
        // Only what the element supplied replaces the target's state. When the order is applied,
        // its gaps are removed, so positions 0 and 3 give [a, b].
        if (!grid.sizes.isEmpty())
            target->setSizes(grid.sizes);
        if (grid.ordered) {
            QList<int> order = grid.order;
            order.removeAll(-1);
            target->setIndexes(order);
        }
    }

    // Cameras keep document order; the number in the element name is not used.
    void camera(const Element& element)
    {
        bool ok = false;
        // The number only has to parse; it does not place the camera.
        element.name.mid(4).toInt(&ok);
        if (!ok)
            return;
        const auto& f = element.fields;
        VideoData cam;
        cam.url = f.value("URL");
        cam.title = f.value("NAME");
        // Without IDOBJ, idobj keeps VideoData's own default, which the check below still applies
        // to.
        if (f.contains("IDOBJ"))
            cam.idobj = f.value("IDOBJ").toInt();
        // Any non-zero number sets frame; text that is not a number counts as 0.
        cam.frame = f.value("ALARM").toInt() != 0;
        // A camera is kept only with a URL, a title and a non-negative idobj.
        if (!cam.url.isEmpty() && !cam.title.isEmpty() && cam.idobj >= 0)
            p.widgets.videoPool.cams.append(cam);
    }

    Profile& p;
    QList<Element> stack;
    QString window;
    // The pot form being read; set when a pot starts and cleared when its window scope ends.
    Profile::AlarmpotProperties* form = nullptr;
    GridState grid;
};

} // namespace

void Profile::loadUnlocked(const QString& text)
{
    // xml is stored even when null. A null text changes nothing else, whereas an empty text clears
    // without loading.
    xml = text;
    if (text.isNull())
        return;
    // Drops event sounds, forms and widget state. Category sounds and scalar settings are not
    // reset, so values absent from the text keep their current ones.
    clearUnlocked();
    if (!text.isEmpty())
        Loader(*this).run(text);
}

QString Profile::saveToXml() const
{
    QReadLocker locker(&lock);
    // Edits a copy of the loaded text, so elements not set below survive and xml itself stays
    // unchanged.
    QString text = xml;

    put(text, {"XML_EVENTS", "XML_EVENTS_TAPELENGTH"}, events.tapeLength);
    put(text, {"XML_INTFC", "XML_MPO_SHOW_ALARM_POT"}, intf.showAlarmPot);
    put(text, {"XML_INTFC", "XML_ALARMS_DBLCLICKACTION"}, intf.alarmsDblClickAction);
    put(text, {"XML_INTFC", "XML_INTFC_SHOW_TZNAME"}, intf.showTzname);
    put(text, {"XML_DIAPS", "XML_DIAPS_SHOWGLYPH"}, diaps.showGlyph);
    put(text, {"XML_DIAPS", "XML_DIAPS_SHOWCLOSEDBRANCHES"}, diaps.showClosedBranches);
    put(text, {"XML_DIAPS", "XML_DIAPS_SHOWINACTIVEOTVS"}, diaps.showInactiveOtvs);
    put(text, {"XML_SOUNDS", "XML_SOUNDS_OFF_ONLY_OWN_PC"}, sounds.offOnlyOwnPc);

    for (int i = 0; i < SoundSettings::categoryCount; ++i) {
        const SoundAlert& sound = sounds.category(i);
        const QString category = SoundSettings::categoryName(i);
        put(text, {"XML_ACTIONS_SOUNDS", category, "ENABLED"}, sound.enabled);
        // A stored code keeps its value.
        put(text, {"XML_ACTIONS_SOUNDS", category, "CODE"}, sound.code, xml::AppendNew | xml::MissingOnly);
        // WAVE and WAVEX get the same escaped text; only WAVEX is read back.
        put(text, {"XML_ACTIONS_SOUNDS", category, "WAVE"}, xml::escape(sound.sound));
        put(text, {"XML_ACTIONS_SOUNDS", category, "WAVEX"}, xml::escape(sound.sound));
    }

    QString eventSounds;
    for (const SoundAlert* sound : sounds.eventsSounds) {
        // Disabled event sounds are left out of the rebuilt list.
        if (sound->enabled)
            eventSounds += xml::wrap("SOUND", xml::wrap("CODE", sound->code) + xml::wrap("LOOP", sound->loop)
                                                  + xml::wrap("WAVEX", xml::escape(sound->sound)));
    }
    // The whole EVENTS_SOUNDS content is replaced by the rebuilt list.
    put(text, {"EVENTS_SOUNDS"}, eventSounds);

    const WidgetSettings& w = widgets;
    // Replaces everything the main window held; its children follow.
    put(text, {WIDGETS, MAINWINDOW}, geometryText(w.mainWindow));
    for (const auto& grid : mainWindowGrids)
        put(text, {WIDGETS, MAINWINDOW, GRIDS, grid.element}, gridText(w.mainWindow.*grid.member));
    // The main window's splitter is stored under CUSTDIAPS, which is why the loader matches it by
    // window.
    put(text, {WIDGETS, MAINWINDOW, "CUSTDIAPS", "SPLITTERV"}, w.mainWindow.splitter.toString(QLatin1Char(' ')));

    // Without a scheme window the element is given empty content.
    put(text, {WIDGETS, "WNDSCHEME"}, w.wndScheme ? geometryText(*w.wndScheme) : QString());

    put(text, {WIDGETS, "DEVSETUP"}, geometryText(w.devSetup));
    put(text, {WIDGETS, "DEVSETUP", "SPLITTERVDEV"}, w.devSetup.splitter.toString(QLatin1Char(' ')));

    put(text, {WIDGETS, "CHOOSEDINODE"}, geometryText(w.chooseDinode));
    put(text, {WIDGETS, "CHOOSEDINODE", GRIDS, "LISTVIEW"}, gridText(w.chooseDinode.grid));

    put(text, {WIDGETS, "VIDEOPOOL"}, geometryText(w.videoPool));
    // Cameras are numbered from 0 in list order; the loader ignores the number, so list order is
    // what round-trips.
    for (int i = 0; i < w.videoPool.cams.size(); ++i) {
        const VideoData& cam = w.videoPool.cams[i];
        const QString element = QStringLiteral("CAM_%1").arg(i);
        put(text, {WIDGETS, "VIDEOPOOL", "CAMS", element, "URL"}, xml::escape(cam.url));
        put(text, {WIDGETS, "VIDEOPOOL", "CAMS", element, "NAME"}, xml::escape(cam.title));
        put(text, {WIDGETS, "VIDEOPOOL", "CAMS", element, "IDOBJ"}, cam.idobj);
        put(text, {WIDGETS, "VIDEOPOOL", "CAMS", element, "ALARM"}, cam.frame);
    }

    // An operlog form without full geometry writes nothing, its grid included.
    put(text, {WIDGETS, "OPERLOGFORM"}, w.operlogForm ? formText(*w.operlogForm, w.operlogForm->grid) : QString());

    QString forms;
    for (auto it = w.alarmpotForms.cbegin(); it != w.alarmpotForms.cend(); ++it) {
        // Pots without geometry are dropped; ALARMFORMS is rebuilt in ascending pot id order.
        const QString form = formText(*it.value(), it.value()->grid);
        if (!form.isEmpty())
            forms += xml::wrap(QStringLiteral("POT_%1").arg(it.key()), form);
    }
    put(text, {WIDGETS, "ALARMFORMS"}, forms);

    // The complex-work grid has no window geometry of its own, only its GRID element.
    put(text, {WIDGETS, "COMPLEXWORK", GRIDS, "GRID"}, gridText(w.complexWork));
    return text;
}
