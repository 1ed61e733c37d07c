// The settings dialog's profile pages over two profiles that ProfileManager
// holds (the second one current): what each page shows of the chosen profile,
// what OK stores in it with which change flags, the event sounds with their
// event list, and that Cancel or another chosen profile leaves a profile as it
// was.
#include "optionsfixture.h"
#include "../picturematch.h"

#include "admin/soundalertwidget.h"
#include "core/profile/profilemanager.h"
#include "core/vocab/eventcode.h"

#include <QtTest>
#include <QtWidgets>

using namespace optionsfixture;

namespace {

// The profile combo offers profile 1 first; profile 2 is current.
const int idFirst = 1;
// The profile combo is expected to list profile 1 first, at index 0, and this id at index 1.
const int idCurrent = 2;

// One category element named after the category, with ENABLED as 1 or 0, CODE fixed at 0 and the
// sound in WAVEX.
QString categoryXml(const QString& name, bool enabled, const QString& sound)
{
    return QStringLiteral("<%1><ENABLED>%2</ENABLED><CODE>0</CODE><WAVEX>%3</WAVEX></%1>")
        .arg(name)
        .arg(enabled ? 1 : 0)
        .arg(sound);
}

// One event-sound entry; LOOP is written as 1 or 0.
QString eventXml(int code, bool loop, const QString& sound)
{
    return QStringLiteral("<SOUND><CODE>%1</CODE><LOOP>%2</LOOP><WAVEX>%3</WAVEX></SOUND>")
        .arg(code)
        .arg(loop ? 1 : 0)
        .arg(sound);
}

// A profile whose fifteen categories are told apart: category i (0..14) is
// switched on for even i and plays built-in sound i % 7 + 1, except the
// connection error, which plays "Звук 7" switched off. `extra` comes after
// the scalars' defaults, so that it overrides them.
QString profileXml(const QString& extra = QString(), const QString& events = QString())
{
    QString categories;
    // Stops one short of categoryCount so that the last category, index 14, can be written apart
    // below. For example, i = 3 gives an entry switched off with "Звук 4", and i = 8 one switched
    // on with "Звук 2".
    for (int i = 0; i < Profile::SoundSettings::categoryCount - 1; ++i)
        categories += categoryXml(Profile::SoundSettings::categoryName(i), i % 2 == 0,
                                  QStringLiteral("Звук %1").arg(i % 7 + 1));
    categories += categoryXml(Profile::SoundSettings::categoryName(14), false, QStringLiteral("Звук 7"));
    // Defaults the description reads back: tape=300, mpo=1, dbl=1, tz=0, glyph=0, closed=1,
    // inactive=0, own=1.
    return QStringLiteral("<PROPERTIES><XML_EVENTS><XML_EVENTS_TAPELENGTH>300</XML_EVENTS_TAPELENGTH></XML_EVENTS>"
                         "<XML_INTFC><XML_MPO_SHOW_ALARM_POT>1</XML_MPO_SHOW_ALARM_POT>"
                         "<XML_ALARMS_DBLCLICKACTION>1</XML_ALARMS_DBLCLICKACTION>"
                         "<XML_INTFC_SHOW_TZNAME>0</XML_INTFC_SHOW_TZNAME></XML_INTFC>"
                         "<XML_DIAPS><XML_DIAPS_SHOWGLYPH>0</XML_DIAPS_SHOWGLYPH>"
                         "<XML_DIAPS_SHOWCLOSEDBRANCHES>1</XML_DIAPS_SHOWCLOSEDBRANCHES>"
                         "<XML_DIAPS_SHOWINACTIVEOTVS>0</XML_DIAPS_SHOWINACTIVEOTVS></XML_DIAPS>"
                         "<XML_SOUNDS><XML_SOUNDS_OFF_ONLY_OWN_PC>1</XML_SOUNDS_OFF_ONLY_OWN_PC></XML_SOUNDS>"
                         "<XML_ACTIONS_SOUNDS>")
        + categories + QStringLiteral("</XML_ACTIONS_SOUNDS><EVENTS_SOUNDS>") + events
        + QStringLiteral("</EVENTS_SOUNDS>") + extra + QStringLiteral("</PROPERTIES>");
}

// Everything the profile pages edit, one "name=value" per entry: the
// categories by their element names, the event sounds in list order.
QStringList describe(Profile& profile)
{
    QStringList rows;
    // The reads of the profile are bracketed by beginRead and endRead.
    profile.beginRead();
    rows << QStringLiteral("own=%1").arg(profile.sounds.offOnlyOwnPc);
    // One row per category, keyed by its element name, for example "XML_SOUNDS_FOR_TROUBLE=on Звук
    // 1".
    for (int i = 0; i < Profile::SoundSettings::categoryCount; ++i) {
        const Profile::SoundAlert& entry = profile.sounds.category(i);
        rows << QStringLiteral("%1=%2 %3")
                    .arg(Profile::SoundSettings::categoryName(i), entry.enabled ? "on" : "off", entry.sound);
    }
    // Event sounds in list order, each written as code, loop or once, and sound.
    for (const Profile::SoundAlert* entry : qAsConst(profile.sounds.eventsSounds))
        rows << QStringLiteral("event=%1 %2 %3").arg(entry->code).arg(entry->loop ? "loop" : "once", entry->sound);
    QStringList byCode;
    // The by-code index is written as one row, "code:sound" pairs joined by commas in the
    // container's iteration order, so a difference between the list and the index shows up too.
    for (auto it = profile.sounds.eventSoundsByCode.cbegin(); it != profile.sounds.eventSoundsByCode.cend(); ++it)
        byCode << QStringLiteral("%1:%2").arg(it.key()).arg(it.value()->sound);
    rows << QStringLiteral("byCode=") + byCode.join(',');
    rows << QStringLiteral("glyph=%1").arg(profile.diaps.showGlyph)
         << QStringLiteral("closed=%1").arg(profile.diaps.showClosedBranches)
         << QStringLiteral("inactive=%1").arg(profile.diaps.showInactiveOtvs)
         << QStringLiteral("mpo=%1").arg(profile.intf.showAlarmPot)
         << QStringLiteral("dbl=%1").arg(profile.intf.alarmsDblClickAction)
         << QStringLiteral("tz=%1").arg(profile.intf.showTzname)
         << QStringLiteral("tape=%1").arg(profile.events.tapeLength);
    profile.endRead();
    return rows;
}

// The description with the named entries replaced ("name=value" each).
QStringList changed(QStringList rows, const QStringList& changes)
{
    // The name is the text before the first '='. The row with that name is replaced, and an
    // unknown name is appended. For example, "glyph=1" replaces "glyph=0" in place.
    for (const QString& change : changes) {
        const QString name = change.section('=', 0, 0);
        bool found = false;
        for (QString& row : rows) {
            if (row.section('=', 0, 0) == name) {
                row = change;
                found = true;
                break;
            }
        }
        if (!found)
            rows << change;
    }
    return rows;
}

QList<SoundAlertWidget*> widgetsIn(QWidget* dialog, const char* layoutName)
{
    // Looks the layout up by object name; if it is missing, the loop condition yields an empty
    // list.
    auto* layout = dialog->findChild<QLayout*>(QString::fromLatin1(layoutName));
    QList<SoundAlertWidget*> widgets;
    for (int i = 0; layout && i < layout->count(); ++i) {
        // Layout items that are not SoundAlertWidgets, or not widgets at all, are skipped, so the
        // result keeps layout order without them.
        if (auto* widget = qobject_cast<SoundAlertWidget*>(layout->itemAt(i)->widget()))
            widgets << widget;
    }
    return widgets;
}

QList<SoundAlertWidget*> alertKindWidgets(QWidget* dialog)
{
    return widgetsIn(dialog, "page_profile_sound_actions_scrollAreaContent");
}

QList<SoundAlertWidget*> eventWidgets(QWidget* dialog)
{
    return widgetsIn(dialog, "page_profile_sound_events_scrollAreaContent");
}

QString captionOf(SoundAlertWidget* widget)
{
    // The caption is the text of the widget's action check box.
    return widget->findChild<QCheckBox*>(QStringLiteral("checkBox_action"))->text();
}

QList<int> offeredCodes(QWidget* dialog)
{
    auto* combo = child<QComboBox>(dialog, "page_profile_sound_events_comboBoxEvents");
    QList<int> codes;
    // Each row's event code is kept in its UserRole data.
    for (int row = 0; row < combo->count(); ++row)
        codes << combo->itemData(row, Qt::UserRole).toInt();
    return codes;
}

// The first codes from 0 up that have a text, and the first without one.
QList<int> knownCodes(int count)
{
    QList<int> codes;
    // The search runs from 0 up to 2026 and may return fewer than count codes; callers check the
    // size.
    for (int code = 0; code <= 2026 && codes.size() < count; ++code) {
        if (!velmor::tvra::event::code::toString(code, true).isEmpty())
            codes << code;
    }
    return codes;
}

int unknownCode()
{
    for (int code = 0; code <= 2026; ++code) {
        if (velmor::tvra::event::code::toString(code, true).isEmpty())
            return code;
    }
    // Returned only when every code from 0 to 2026 has a text.
    return 2027;
}

void chooseProfile(QWidget* dialog, int id)
{
    auto* combo = child<QComboBox>(dialog, "comboBox_srcProfile");
    // findData returns -1 for an id the combo lacks, and setCurrentIndex(-1) then leaves no
    // profile chosen.
    combo->setCurrentIndex(combo->findData(id, Qt::UserRole));
}

void pressOk(QWidget* dialog)
{
    // Clicking the OK button takes the same path as the operator pressing OK.
    child<QDialogButtonBox>(dialog, "buttonBox")->button(QDialogButtonBox::Ok)->click();
}

// Page order: caption and the category element the widget edits.
struct AlertKindRow
{
    // The caption expected on the widget's action check box.
    const char* caption;
    // The category's element name, as returned by Profile::SoundSettings::categoryName.
    const char* element;
};

// One row per widget on the alert-kinds page, in layout order. alertKindsPairedByRow and saveFlags
// index widgets by the same row, so the table must follow the page.
const AlertKindRow alertKindRows[] = {
    {"Добавление в стакан \"Сработки\"", "XML_SOUNDS_FOR_TROUBLE"},
    {"Добавление в стакан \"Оп. тревоги\"", "XML_SOUNDS_FOR_ALARM"},
    {"Добавление в стакан \"Аварии\"", "XML_SOUNDS_FOR_DAMAGES"},
    {"Добавление в стакан \"Долг. тревог\"", "XML_SOUNDS_FOR_LONG_ALARM"},
    {"Добавление в стакан \"Патруль\"", "XML_SOUNDS_FOR_TEST_TS"},
    {"Добавление в стакан \"Контроль\"", "XML_SOUNDS_FOR_FUCKED_ARMS"},
    {"Добавление в стакан \"Неиспр. пит.\"", "XML_SOUNDS_FOR_AC_FAILS"},
    {"Добавление в стакан \"Проверенные\"", "XML_SOUNDS_FOR_NORMAL_CUSTS"},
    {"Добавление в стакан \"Сн. вз. без к-ды\"", "XML_SOUNDS_FOR_DISARMC"},
    {"Добавление в стакан \"Проверка\"", "XML_SOUNDS_FOR_TEST_MODE"},
    {"Добавление в стакан \"МПО\"", "XML_SOUNDS_FOR_MPO_ALARM"},
    {"Добавление в стакан \"Неиспр. пульт\"", "XML_SOUNDS_FOR_PULT_HW_FAIL"},
    {"Добавление в стакан \"Неиспр. объект\"", "XML_SOUNDS_FOR_DAMAGES_HW"},
    {"Добавление в стакан \"Реагирование\"", "XML_SOUNDS_FOR_REACT_GRDWEB"},
    {"Разрыв соединения с сервером", "XML_SOUNDS_ERR_CONNECT"},
};

// Returns -1 for a name no category has; callers check for it before use.
int categoryIndex(const QString& element)
{
    for (int i = 0; i < Profile::SoundSettings::categoryCount; ++i) {
        if (Profile::SoundSettings::categoryName(i) == element)
            return i;
    }
    return -1;
}

} // namespace

// The two SharedProfile members keep the profiles that put() returned, so each test can read what
// OK stored in them and spy on their changed signal after the dialog is gone.
class TestOptionsProfile : public QObject
{
    Q_OBJECT

    SharedProfile first;
    SharedProfile current;

    // Two profiles in the manager, the second current (the first one put
    // into an empty manager becomes current).
    void putProfiles(const QString& firstXml, const QString& currentXml)
    {
        ProfileManager* manager = ProfileManager::getInstance();
        // Both ids are removed first, so the two puts start from an empty manager.
        manager->remove(idFirst);
        manager->remove(idCurrent);
        // Putting idCurrent before idFirst is what makes it current; in the other order
        // currentid() would be 1 and the check below would fail.
        current = manager->put(idCurrent, QStringLiteral("Пульт-2 (Логин: oper)"), currentXml);
        first = manager->put(idFirst, QStringLiteral("Пульт-1 (Логин: oper)"), firstXml);
        QCOMPARE(manager->currentid(), idCurrent);
    }

private slots:
    void initTestCase()
    {
        QDir(testroot::path()).removeRecursively();
        // The current directory is switched to the work folder once, for every test.
        const QString work = testroot::path() + QStringLiteral("/work");
        QVERIFY(QDir().mkpath(work));
        QVERIFY(QDir::setCurrent(work));
        // Stores a default program configuration.
        store(Config());
    }

    void cleanup()
    {
        // Runs after each test, so the next one finds the manager empty. noProfile relies on this.
        ProfileManager::getInstance()->remove(idFirst);
        ProfileManager::getInstance()->remove(idCurrent);
        // Dropping the fixture's references ends its hold on the removed profiles.
        first.reset();
        current.reset();
    }

    // Without a profile the tab is disabled and OK writes only the program
    // settings.
    void noProfile()
    {
        // The manager reports -1 when it holds no profile.
        QCOMPARE(ProfileManager::getInstance()->currentid(), -1);
        Config config;
        // 300 is stored first, so reading back 42 shows that OK wrote the spin box's value.
        config.count = 300;
        store(config);
        Options options(nullptr);
        QVERIFY(!child<QWidget>(&options, "tab_Profile")->isEnabled());
        QCOMPARE(child<QComboBox>(&options, "comboBox_srcProfile")->count(), 0);
        child<QSpinBox>(&options, "edit_program_operlog_cachesize")->setValue(42);
        pressOk(&options);
        QCOMPARE(readBack().count, 42);
        // Restores the default configuration for the tests that follow.
        store(Config());
    }

    // The combo offers both profiles in id order, the current one chosen and
    // marked; the tab and the profile pages open.
    void profileCombo()
    {
        putProfiles(profileXml(), profileXml());
        Options options(nullptr);
        QVERIFY(child<QWidget>(&options, "tab_Profile")->isEnabled());
        auto* combo = child<QComboBox>(&options, "comboBox_srcProfile");
        QCOMPARE(combo->count(), 2);
        QCOMPARE(combo->itemText(0), QString("Пульт-1 (Логин: oper)"));
        QCOMPARE(combo->itemText(1), QString("Пульт-2 (Логин: oper)"));
        QCOMPARE(combo->itemData(0, Qt::UserRole).toInt(), idFirst);
        // Index 1 is idCurrent, so the current profile is the one chosen.
        QCOMPARE(combo->currentIndex(), 1);
        const QImage favourite(QStringLiteral(":/images/fav_16.png"));
        const QImage plain(QStringLiteral(":/images/_16.png"));
        QVERIFY(!favourite.isNull() && !plain.isNull());
        // The current profile's item carries the favourite icon and the other one the plain icon,
        // each compared at 16 px with the resource image.
        VERIFY_SAME_PICTURE(combo->itemIcon(1).pixmap(16).toImage(), favourite);
        VERIFY_SAME_PICTURE(combo->itemIcon(0).pixmap(16).toImage(), plain);

        auto* tabs = child<QTabWidget>(&options, "tabWidget");
        tabs->setCurrentWidget(child<QWidget>(&options, "tab_Profile"));
        auto* tree = child<QTreeWidget>(&options, "treeWidget_navProfile");
        auto* stack = child<QStackedWidget>(&options, "stackedWidget_pages");
        const QList<QPair<QString, QString>> pages = {{"Звуки", "page_profile_sound"},
                                                      {"Списки", "page_profile_sound_actions"},
                                                      {"События", "page_profile_sound_events"},
                                                      {"Диапазоны", "page_profile_diaps"},
                                                      {"Лента и История", "page_profile_events"},
                                                      {"Интерфейс", "page_profile_intf"},
                                                      {"Тревоги", "page_profile_alarms"}};
        for (const auto& page : pages) {
            // Each navigation item must bring up its page in the shared stack.
            tree->setCurrentItem(tree->findItems(page.first, Qt::MatchExactly | Qt::MatchRecursive).first());
            QCOMPARE(stack->currentWidget()->objectName(), page.second);
        }
    }

    // Each alert-kind widget shows the entry of its row, rows 12 to 14 being
    // kinds 13, 14 and 12, and OK stores each widget into that entry.
    void alertKindsPairedByRow()
    {
        putProfiles(profileXml(), profileXml());
        Options options(nullptr);
        const QList<SoundAlertWidget*> widgets = alertKindWidgets(&options);
        QCOMPARE(widgets.size(), 15);
        for (int row = 0; row < 15; ++row) {
            SoundAlertWidget* widget = widgets[row];
            // The table gives the element; categoryIndex turns it into the index that
            // current->sounds.category takes.
            const int index = categoryIndex(QString::fromLatin1(alertKindRows[row].element));
            QVERIFY(index >= 0);
            QCOMPARE(captionOf(widget), QString::fromUtf8(alertKindRows[row].caption));
            const Profile::SoundAlert& entry = current->sounds.category(index);
            QCOMPARE(widget->isEnabled(), entry.enabled);
            QCOMPARE(widget->wave(), entry.sound);
            // Category widgets hide the loop box and never report a loop.
            QVERIFY(!widget->findChild<QCheckBox*>(QStringLiteral("checkBox_loop"))->isVisibleTo(widget));
            QVERIFY(!widget->isLoop());
        }
        // Every widget gets a sound of its own; each lands in its entry.
        for (int row = 0; row < 15; ++row)
            widgets[row]->set(row % 3 == 0, QStringLiteral("Звук %1").arg(row % 7 + 1));
        // The spy is attached only after the edits, so it counts only what OK emits.
        QSignalSpy spy(current.data(), &Profile::changed);
        pressOk(&options);
        // A single changed signal for the whole save, however many widgets changed.
        QCOMPARE(spy.count(), 1);
        for (int row = 0; row < 15; ++row) {
            const Profile::SoundAlert& entry
                = current->sounds.category(categoryIndex(QString::fromLatin1(alertKindRows[row].element)));
            // For example, row 12 is expected to hold "Звук 6", switched on because 12 % 3 == 0.
            QCOMPARE(entry.sound, QStringLiteral("Звук %1").arg(row % 7 + 1));
            QCOMPARE(entry.enabled, row % 3 == 0);
        }
    }

    // Edits of the pages, the entries stored at OK (compared as the whole
    // description of the profile) and the flags passed to endWrite (compared
    // as whole values: Diaps and Events share bits).
    void saveFlags_data()
    {
        // XML appended to the current profile, so it overrides the defaults.
        QTest::addColumn<QString>("stored");      // extra scalars of the current profile
        QTest::addColumn<QStringList>("edits");   // widget=value
        QTest::addColumn<QStringList>("entries"); // changed entries of the description
        QTest::addColumn<int>("flags");

        // Stored values the pages are expected to show differently.
        const QString tape5 = "<XML_EVENTS><XML_EVENTS_TAPELENGTH>5</XML_EVENTS_TAPELENGTH></XML_EVENTS>";
        const QString dbl7 = "<XML_INTFC><XML_ALARMS_DBLCLICKACTION>7</XML_ALARMS_DBLCLICKACTION></XML_INTFC>";
        // Even with no edits, OK emits changed once, with None.
        QTest::newRow("no change") << "" << QStringList() << QStringList() << int(Profile::None);
        // Changes to the sounds alone are reported with None.
        QTest::newRow("sounds only")
            << "" << QStringList({"own=0", "alert1=on Звук 6", "alert15=on Звук 1"})
            << QStringList({"own=0", "XML_SOUNDS_FOR_TROUBLE=on Звук 6", "XML_SOUNDS_ERR_CONNECT=on Звук 1"})
            << int(Profile::None);
        QTest::newRow("one range box") << "" << QStringList({"glyph=1"}) << QStringList({"glyph=1"})
                                       << int(Profile::Diaps);
        QTest::newRow("three range boxes") << "" << QStringList({"glyph=1", "closed=0", "inactive=1"})
                                           << QStringList({"glyph=1", "closed=0", "inactive=1"}) << int(Profile::Diaps);
        // Flags that come from different pages are combined with OR.
        QTest::newRow("time zone and tape") << "" << QStringList({"tz=1", "tape=1000"})
                                            << QStringList({"tz=1", "tape=1000"}) << int(Profile::Intf | Profile::Events);
        // The double-click combo and the MPO box both report Alarmpots.
        QTest::newRow("double click alone") << "" << QStringList({"dbl=2"}) << QStringList({"dbl=2"})
                                            << int(Profile::Alarmpots);
        QTest::newRow("MPO box and double click") << "" << QStringList({"mpo=0", "dbl=0"})
                                                  << QStringList({"mpo=0", "dbl=0"}) << int(Profile::Alarmpots);
        QTest::newRow("range box and tape") << "" << QStringList({"inactive=1", "tape=10"})
                                            << QStringList({"inactive=1", "tape=10"})
                                            << int(Profile::Diaps | Profile::Events);
        // The spin box shows 10 for a stored 5, so OK writes tape=10 and reports Events without
        // any edit.
        QTest::newRow("stored tape 5 shows 10") << tape5 << QStringList() << QStringList({"tape=10"})
                                                << int(Profile::Events);
        // With 7 stored, the combo shows no item (index -1), so OK writes dbl=-1 and reports
        // Alarmpots.
        QTest::newRow("stored double click 7 shows none") << dbl7 << QStringList() << QStringList({"dbl=-1"})
                                                          << int(Profile::Alarmpots);
        // alert12 is widget index 11, which the table pairs with XML_SOUNDS_FOR_PULT_HW_FAIL and
        // not with the twelfth category by index.
        QTest::newRow("12th widget: faulty console") << "" << QStringList({"alert12=on Звук 5"})
                                                     << QStringList({"XML_SOUNDS_FOR_PULT_HW_FAIL=on Звук 5"})
                                                     << int(Profile::None);
        QTest::newRow("14th widget: reaction") << "" << QStringList({"alert14=off Звук 3"})
                                               << QStringList({"XML_SOUNDS_FOR_REACT_GRDWEB=off Звук 3"})
                                               << int(Profile::None);
    }

    void saveFlags()
    {
        QFETCH(QString, stored);
        QFETCH(QStringList, edits);
        QFETCH(QStringList, entries);
        QFETCH(int, flags);
        // The first profile is left without the extra scalars.
        putProfiles(profileXml(), profileXml(stored));
        // Both profiles are described before the dialog exists, so the comparisons below see only
        // what OK did.
        const QStringList firstBefore = describe(*first);
        const QStringList before = describe(*current);
        QSignalSpy currentSpy(current.data(), &Profile::changed);
        QSignalSpy firstSpy(first.data(), &Profile::changed);

        Options options(nullptr);
        // The shown values are checked before any edit touches them.
        if (stored.contains("DBLCLICK"))
            QCOMPARE(child<QComboBox>(&options, "page_profile_alarms_dblClickAction")->currentIndex(), -1);
        if (stored.contains("TAPELENGTH"))
            QCOMPARE(child<QSpinBox>(&options, "edit_program_events_tapeLength")->value(), 10);
        const QList<SoundAlertWidget*> alerts = alertKindWidgets(&options);
        for (const QString& edit : edits) {
            const QString name = edit.section('=', 0, 0);
            const QString value = edit.section('=', 1);
            if (name.startsWith("alert")) {
                // "alertN" takes the N-th widget from 1, so "alert1" is index 0.
                SoundAlertWidget* widget = alerts.at(name.mid(5).toInt() - 1);
                // For example, "on Звук 6": the first word gives the check state and the rest is
                // the sound.
                widget->set(value.section(' ', 0, 0) == "on", value.section(' ', 1));
            } else if (name == "own") {
                child<QCheckBox>(&options, "page_profile_sound_onlyOwnControl")->setChecked(value == "1");
            } else if (name == "glyph" || name == "closed" || name == "inactive") {
                const QString box = name == "glyph"    ? "page_profile_diaps_showGlyph"
                                    : name == "closed" ? "page_profile_diaps_showClosedBranches"
                                                       : "page_profile_diaps_showInactiveOtvs";
                options.findChild<QCheckBox*>(box)->setChecked(value == "1");
            } else if (name == "mpo") {
                child<QCheckBox>(&options, "page_profile_alarms_showAlarmpotMpo")->setChecked(value == "1");
            } else if (name == "tz") {
                child<QCheckBox>(&options, "page_profile_intf_showTzName")->setChecked(value == "1");
            } else if (name == "dbl") {
                // The value is used as the combo's index, and the description is expected to show
                // that same number.
                child<QComboBox>(&options, "page_profile_alarms_dblClickAction")->setCurrentIndex(value.toInt());
            } else if (name == "tape") {
                child<QSpinBox>(&options, "edit_program_events_tapeLength")->setValue(value.toInt());
            } else {
                // An unknown edit name in the data fails the row instead of being ignored.
                QFAIL(qPrintable("unknown edit " + edit));
            }
        }
        pressOk(&options);

        // The whole description must match: every entry not listed in the data must keep its
        // value.
        QCOMPARE(describe(*current), changed(before, entries));
        QCOMPARE(currentSpy.count(), 1);
        // The first argument of changed is the Renews flags, compared as an int.
        QCOMPARE(int(currentSpy.at(0).at(0).value<Profile::Renews>()), flags);
        // Edits of the current profile must neither change the first profile nor signal it.
        QCOMPARE(describe(*first), firstBefore);
        QCOMPARE(firstSpy.count(), 0);
    }

    // The event sounds: the page shows the stored ones (a code without a text
    // captioned as unknown), the event list leaves out the codes on the page;
    // adding a code takes it out of the list; another profile offers it again
    // unless it has it; an unchecked widget is dropped at OK.
    void eventSounds()
    {
        const QList<int> codes = knownCodes(3);
        QCOMPARE(codes.size(), 3);
        const int unknown = unknownCode();
        // The first profile holds codes[1]; the current one holds codes[0], looping with "Звук 2",
        // and the unknown code with "Звук 3".
        putProfiles(profileXml(QString(), eventXml(codes[1], false, "Звук 1")),
                    profileXml(QString(), eventXml(codes[0], true, "Звук 2") + eventXml(unknown, false, "Звук 3")));
        Options options(nullptr);
        QList<SoundAlertWidget*> widgets = eventWidgets(&options);
        QCOMPARE(widgets.size(), 2);
        // A known code is captioned with its text; the unknown one with "Неизвестное событие" and
        // its number.
        QCOMPARE(captionOf(widgets[0]), velmor::tvra::event::code::toString(codes[0], false));
        QCOMPARE(captionOf(widgets[1]), QStringLiteral("Неизвестное событие (код: %1)").arg(unknown));
        QCOMPARE(widgets[0]->code(), codes[0]);
        QVERIFY(widgets[0]->isLoop());
        QVERIFY(widgets[0]->isEnabled());
        QCOMPARE(widgets[0]->wave(), QString("Звук 2"));
        QCOMPARE(widgets[1]->wave(), QString("Звук 3"));
        // codes[1] belongs only to the first profile, so it is still offered while the current
        // profile is shown.
        QVERIFY(!offeredCodes(&options).contains(codes[0]));
        QVERIFY(offeredCodes(&options).contains(codes[1]));
        // The count is kept to check that adding removes exactly one code.
        const int offered = offeredCodes(&options).size();

        // Adding the code chosen in the list.
        auto* combo = child<QComboBox>(&options, "page_profile_sound_events_comboBoxEvents");
        // Picks codes[2] by its UserRole data.
        combo->setCurrentIndex(combo->findData(codes[2], Qt::UserRole));
        child<QPushButton>(&options, "page_profile_sound_events_buttonAddEvent")->click();
        widgets = eventWidgets(&options);
        QCOMPARE(widgets.size(), 3);
        QCOMPARE(widgets[2]->code(), codes[2]);
        QVERIFY(widgets[2]->isEnabled());
        QVERIFY(!widgets[2]->isLoop());
        // A newly added event is switched on, plays once and has no sound.
        QCOMPARE(widgets[2]->wave(), QString());
        QVERIFY(!offeredCodes(&options).contains(codes[2]));
        QCOMPARE(offeredCodes(&options).size(), offered - 1);

        // The first profile: its own sound, the added code offered again.
        chooseProfile(&options, idFirst);
        // Widgets of the page just left that are waiting for deferred deletion are deleted now, so
        // that findChildren below counts only the first profile's widgets.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        widgets = eventWidgets(&options);
        QCOMPARE(widgets.size(), 1);
        QCOMPARE(widgets[0]->code(), codes[1]);
        QVERIFY(offeredCodes(&options).contains(codes[2]));
        QVERIFY(offeredCodes(&options).contains(codes[0]));
        QVERIFY(!offeredCodes(&options).contains(codes[1]));
        // 15 category widgets plus the first profile's single event widget.
        QCOMPARE(options.findChildren<SoundAlertWidget*>().size(), 15 + 1);

        // Back to the current one: what was stored, the addition gone.
        chooseProfile(&options, idCurrent);
        // The addition made before switching profiles was not kept: only the two stored entries
        // come back.
        widgets = eventWidgets(&options);
        QCOMPARE(widgets.size(), 2);
        combo->setCurrentIndex(combo->findData(codes[2], Qt::UserRole));
        child<QPushButton>(&options, "page_profile_sound_events_buttonAddEvent")->click();
        widgets = eventWidgets(&options);
        // Index 2 is the re-added codes[2], given "Звук 4".
        widgets[2]->set(true, "Звук 4");
        // Unchecking the unknown code's widget drops it at OK.
        widgets[1]->set(false, "Звук 3");
        QSignalSpy spy(current.data(), &Profile::changed);
        pressOk(&options);
        QCOMPARE(spy.count(), 1);
        // Changes to event sounds alone are reported with None.
        QCOMPARE(int(spy.at(0).at(0).value<Profile::Renews>()), int(Profile::None));
        const QStringList rows = describe(*current);
        QStringList events;
        // Only the event rows and the by-code row are compared; the rest of the description is
        // left out.
        for (const QString& row : rows) {
            if (row.startsWith("event=") || row.startsWith("byCode="))
                events << row;
        }
        // The unchecked unknown code is gone from both the list and the index, and codes[2] is
        // stored after codes[0].
        QCOMPARE(events, QStringList({QStringLiteral("event=%1 loop Звук 2").arg(codes[0]),
                                      QStringLiteral("event=%1 once Звук 4").arg(codes[2]),
                                      QStringLiteral("byCode=%1:Звук 2,%2:Звук 4").arg(codes[0]).arg(codes[2])}));
    }

    // Without a current item in the event list the add button does nothing.
    void addWithoutCurrentItem()
    {
        // No event sounds are stored, so the page starts with no event widgets.
        putProfiles(profileXml(), profileXml());
        Options options(nullptr);
        auto* combo = child<QComboBox>(&options, "page_profile_sound_events_comboBoxEvents");
        // Index -1 leaves the combo without a current item.
        combo->setCurrentIndex(-1);
        child<QPushButton>(&options, "page_profile_sound_events_buttonAddEvent")->click();
        QVERIFY(eventWidgets(&options).isEmpty());
        // Nothing was taken out of the list: every model row is still offered.
        QCOMPARE(offeredCodes(&options).size(), combo->model()->rowCount());
    }

    // Edits of one profile followed by choosing another, or by Cancel, leave
    // the edited profile unchanged; OK after choosing the other writes only
    // that one.
    void editsDiscarded_data()
    {
        QTest::addColumn<bool>("switchThenOk");
        QTest::newRow("other profile chosen, OK") << true;
        QTest::newRow("cancel") << false;
    }

    void editsDiscarded()
    {
        QFETCH(bool, switchThenOk);
        // value(0) yields 0 if no code was found.
        const int code = knownCodes(1).value(0);
        putProfiles(profileXml(), profileXml(QString(), eventXml(code, true, "Звук 2")));
        // XML snapshots that the checks below compare against.
        const QString firstXml = first->saveToXml();
        const QString currentXml = current->saveToXml();
        QSignalSpy firstSpy(first.data(), &Profile::changed);
        QSignalSpy currentSpy(current.data(), &Profile::changed);
        {
            Options options(nullptr);
            // Edits of the current profile on four pages: a category, an event sound, a range box
            // and the tape length.
            alertKindWidgets(&options).at(0)->set(true, "Звук 7");
            eventWidgets(&options).at(0)->set(false, "Звук 2");
            child<QCheckBox>(&options, "page_profile_diaps_showGlyph")->setChecked(true);
            child<QSpinBox>(&options, "edit_program_events_tapeLength")->setValue(999);
            if (switchThenOk) {
                // Choosing the first profile discards the current profile's edits; OK then saves
                // the first profile, which was not edited.
                chooseProfile(&options, idFirst);
                pressOk(&options);
            } else {
                child<QDialogButtonBox>(&options, "buttonBox")->button(QDialogButtonBox::Cancel)->click();
            }
        }
        QCOMPARE(current->saveToXml(), currentXml);
        QCOMPARE(currentSpy.count(), 0);
        // Only the saved first profile signals, once, with None.
        QCOMPARE(firstSpy.count(), switchThenOk ? 1 : 0);
        if (switchThenOk)
            QCOMPARE(int(firstSpy.at(0).at(0).value<Profile::Renews>()), int(Profile::None));
        // Saving the unedited first profile leaves its XML as it was.
        QCOMPARE(first->saveToXml(), firstXml);
    }
};

// Runs every private slot in order, with init and cleanup around each one.
QTEST_MAIN(TestOptionsProfile)
#include "tst_optionsprofile.moc"
