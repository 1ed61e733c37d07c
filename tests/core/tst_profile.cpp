/*
 * Exercises Profile as a whole: its defaults, how loadFromXml reads stored text, and how saveToXml
 * writes it back, including exact round trips, escaping, unknown sections and the records the
 * reader drops. Helpers category and golden build the text a default profile saves, which several
 * tests load, edit with string replacement and compare against. Other tests cover the write
 * section (beginWrite then endWrite, which may emit changed with Renews flags) and its blocking of
 * readers on another thread. The remaining tests cover the Renews flag values, SoundAlert paths,
 * Pair parsing, the rectangle setters and assign.
 */
#include "core/profile/profile.h"

#include <QRect>
#include <QSignalSpy>
#include <QTest>
#include <QSemaphore>

#include <thread>

class TestProfile : public QObject
{
    Q_OBJECT

private slots:
    void defaults();
    void emptyTextSavesGolden();
    void roundTripKeepsUnknownAndEscapedTexts();
    void storedCodeKept();
    void geometryAndGrids();
    void skippedRecords();
    void malformedTextStopsReading();
    void nullAndEmptyText();
    void writeSectionSignals();
    void renewTests_data();
    void renewTests();
    void soundPaths();
    void pairFromString_data();
    void pairFromString();
    void rectSetters();
    void assign();
};

namespace {

QString category(const char* name, bool enabled, int code, int sound)
{
    // Produces one category block in the order saveToXml writes it; e.g. category("X", true, 2, 2)
    // gives <X><ENABLED>1</ENABLED><CODE>2</CODE><WAVE>Звук 2</WAVE><WAVEX>Звук 2</WAVEX></X>,
    // with the same name in WAVE and WAVEX.
    return QStringLiteral("<%1><ENABLED>%2</ENABLED><CODE>%3</CODE><WAVE>Звук %4</WAVE><WAVEX>Звук %4</WAVEX></%1>")
        .arg(QLatin1String(name))
        .arg(enabled ? 1 : 0)
        .arg(code)
        .arg(sound);
}

// What a full-default profile saves, written out from the document layout.
QString golden()
{
    // Sections appear in a fixed order and empty widget containers are still written, so any
    // change to section order, a default value or an empty element breaks the exact comparisons
    // that use this text; categories run by code 1 to 14, then 101.
    return QStringLiteral("<XML_EVENTS><XML_EVENTS_TAPELENGTH>500</XML_EVENTS_TAPELENGTH></XML_EVENTS>"
                          "<XML_INTFC><XML_MPO_SHOW_ALARM_POT>1</XML_MPO_SHOW_ALARM_POT>"
                          "<XML_ALARMS_DBLCLICKACTION>1</XML_ALARMS_DBLCLICKACTION>"
                          "<XML_INTFC_SHOW_TZNAME>0</XML_INTFC_SHOW_TZNAME></XML_INTFC>"
                          "<XML_DIAPS><XML_DIAPS_SHOWGLYPH>0</XML_DIAPS_SHOWGLYPH>"
                          "<XML_DIAPS_SHOWCLOSEDBRANCHES>0</XML_DIAPS_SHOWCLOSEDBRANCHES>"
                          "<XML_DIAPS_SHOWINACTIVEOTVS>0</XML_DIAPS_SHOWINACTIVEOTVS></XML_DIAPS>"
                          "<XML_SOUNDS><XML_SOUNDS_OFF_ONLY_OWN_PC>1</XML_SOUNDS_OFF_ONLY_OWN_PC></XML_SOUNDS>"
                          "<XML_ACTIONS_SOUNDS>")
        + category("XML_SOUNDS_FOR_TROUBLE", false, 1, 3) + category("XML_SOUNDS_FOR_ALARM", true, 2, 2)
        + category("XML_SOUNDS_FOR_DAMAGES", false, 3, 4) + category("XML_SOUNDS_FOR_LONG_ALARM", false, 4, 2)
        + category("XML_SOUNDS_FOR_TEST_TS", false, 5, 7) + category("XML_SOUNDS_FOR_FUCKED_ARMS", false, 6, 7)
        + category("XML_SOUNDS_FOR_AC_FAILS", false, 7, 4) + category("XML_SOUNDS_FOR_NORMAL_CUSTS", false, 8, 7)
        + category("XML_SOUNDS_FOR_DISARMC", false, 9, 2) + category("XML_SOUNDS_FOR_TEST_MODE", false, 10, 7)
        + category("XML_SOUNDS_FOR_MPO_ALARM", true, 11, 2) + category("XML_SOUNDS_FOR_REACT_GRDWEB", true, 12, 2)
        + category("XML_SOUNDS_FOR_PULT_HW_FAIL", false, 13, 4) + category("XML_SOUNDS_FOR_DAMAGES_HW", false, 14, 4)
        + category("XML_SOUNDS_ERR_CONNECT", true, 101, 7)
        + QStringLiteral("</XML_ACTIONS_SOUNDS><EVENTS_SOUNDS></EVENTS_SOUNDS>"
                         "<XML_WIDGETS><MAINWINDOW><GRIDS><CUSTDIAPOBJS></CUSTDIAPOBJS><EVTAPE></EVTAPE>"
                         "<HISTORY></HISTORY><ALARMPOT></ALARMPOT><XOLIST></XOLIST><OPERLOG></OPERLOG></GRIDS>"
                         "<CUSTDIAPS><SPLITTERV></SPLITTERV></CUSTDIAPS></MAINWINDOW>"
                         "<WNDSCHEME></WNDSCHEME><DEVSETUP><SPLITTERVDEV></SPLITTERVDEV></DEVSETUP>"
                         "<CHOOSEDINODE><GRIDS><LISTVIEW></LISTVIEW></GRIDS></CHOOSEDINODE>"
                         "<VIDEOPOOL></VIDEOPOOL><OPERLOGFORM></OPERLOGFORM><ALARMFORMS></ALARMFORMS>"
                         "<COMPLEXWORK><GRIDS><GRID></GRID></GRIDS></COMPLEXWORK></XML_WIDGETS>");
}

} // namespace

void TestProfile::defaults()
{
    // The three-argument constructor with empty text yields the full set of defaults, including
    // every category's code and built-in sound.
    Profile full(3, "Ядро (Логин: oper)", "");
    QCOMPARE(full.id, 3);
    QCOMPARE(full.events.tapeLength, 500);
    QVERIFY(full.intf.showAlarmPot);
    QCOMPARE(full.intf.alarmsDblClickAction, 1);
    QVERIFY(!full.intf.showTzname);
    QVERIFY(!full.diaps.showGlyph && !full.diaps.showClosedBranches && !full.diaps.showInactiveOtvs);
    QVERIFY(full.sounds.offOnlyOwnPc);
    QCOMPARE(full.sounds.forTrouble.sound, QString("Звук 3"));
    QCOMPARE(full.sounds.forDamagesHw.code, 14);
    QVERIFY(full.sounds.forMpoAlarm.enabled);
    QVERIFY(full.sounds.forTrouble.loop);

    // A default-constructed profile differs: id is -1 and only two categories keep their enabled
    // flag and sound, while every category keeps loop set.
    Profile empty;
    QCOMPARE(empty.id, -1);
    for (int i = 0; i < Profile::SoundSettings::categoryCount; ++i) {
        const Profile::SoundAlert& sound = empty.sounds.category(i);
        const QString name = Profile::SoundSettings::categoryName(i);
        if (name == "XML_SOUNDS_FOR_REACT_GRDWEB" || name == "XML_SOUNDS_ERR_CONNECT") {
            QVERIFY(sound.enabled);
            // The digit swap makes the expectation "Звук 7" for ERR_CONNECT and "Звук 2" for
            // REACT_GRDWEB.
            QCOMPARE(sound.sound, QString("Звук 2").replace('2', name.endsWith("CONNECT") ? '7' : '2'));
        } else {
            QVERIFY2(!sound.enabled && sound.code == 0 && sound.sound.isEmpty() && sound.loop, qPrintable(name));
        }
    }
    // These two categories keep their codes (12 and 101) even in the empty profile; the other
    // categories drop their codes to 0.
    QCOMPARE(empty.sounds.forReactGrdweb.code, 12);
    QCOMPARE(empty.sounds.errConnect.code, 101);
}

void TestProfile::emptyTextSavesGolden()
{
    Profile profile(1, "p", "");
    // With no stored text, saving writes every section from the in-memory defaults.
    QCOMPARE(profile.saveToXml(), golden());
    // Saving does not change what was loaded.
    QCOMPARE(profile.xml, QString(""));

    // The golden text loads back to the same text.
    Profile again(1, "p", golden());
    // Loading the golden text and saving again must give it back unchanged, so reading and writing
    // agree on every default field.
    QCOMPARE(again.saveToXml(), golden());
}

void TestProfile::roundTripKeepsUnknownAndEscapedTexts()
{
    // Starts from golden, puts escaped entities into a camera and an event sound, and appends a
    // top-level section the profile does not know, with an attribute.
    const QString text = golden()
                             .replace("<VIDEOPOOL></VIDEOPOOL>",
                                      "<VIDEOPOOL><CAMS><CAM_0><URL>rtsp://h/x?a=1&amp;b=2</URL>"
                                      "<NAME>Вход &lt;1&gt;</NAME><IDOBJ>17</IDOBJ><ALARM>1</ALARM></CAM_0>"
                                      "</CAMS></VIDEOPOOL>")
                             .replace("<EVENTS_SOUNDS></EVENTS_SOUNDS>",
                                      "<EVENTS_SOUNDS><SOUND><CODE>120</CODE><LOOP>0</LOOP>"
                                      "<WAVEX>/snd/a&amp;b.wav</WAVEX></SOUND></EVENTS_SOUNDS>")
                         + "<MY_OWN><X a=\"1\">keep</X></MY_OWN>";

    Profile first(1, "p", text);
    QCOMPARE(first.widgets.videoPool.cams.size(), 1);
    const VideoData cam = first.widgets.videoPool.cams.first();
    // Loading unescapes &amp;, &lt; and &gt;, and ALARM 1 turns on the camera's frame flag.
    QCOMPARE(cam.url, QString("rtsp://h/x?a=1&b=2"));
    QCOMPARE(cam.title, QString("Вход <1>"));
    QCOMPARE(cam.idobj, 17);
    QVERIFY(cam.frame);
    QCOMPARE(first.sounds.eventsSounds.size(), 1);
    // eventSoundsByCode looks up the loaded event sounds by their CODE value.
    QCOMPARE(first.sounds.eventSoundsByCode.value(120)->sound, QString("/snd/a&b.wav"));
    QVERIFY(!first.sounds.eventsSounds.first()->loop);

    const QString saved = first.saveToXml();
    // The saved text must equal the input exactly: entities are escaped again and the unknown
    // section with its attribute is written back as it was.
    QCOMPARE(saved, text);

    // A camera added in memory with a URL holding "&" loads back whole.
    first.beginWrite(true);
    VideoData added;
    added.url = "rtsp://h/y?a=1&b=2";
    added.title = "Двор";
    added.idobj = 5;
    first.widgets.videoPool.cams.append(added);
    first.endWrite(Profile::Widgets);
    Profile second(1, "p", first.saveToXml());
    QCOMPARE(second.widgets.videoPool.cams.size(), 2);
    // The URL, stored with a raw "&", comes back whole, so saving escaped it.
    QCOMPARE(second.widgets.videoPool.cams[1].url, added.url);
    QVERIFY(second.saveToXml().contains("<MY_OWN><X a=\"1\">keep</X></MY_OWN>"));
    QCOMPARE(second.sounds.eventsSounds.size(), 1);
}

void TestProfile::storedCodeKept()
{
    // Only the alarm category has <CODE>2</CODE> in golden, so this replacement changes just its
    // stored code to 77.
    Profile profile(1, "p", golden().replace("<CODE>2</CODE>", "<CODE>77</CODE>"));
    // The field stays 2 after loading, so a stored CODE is not read into the field.
    QCOMPARE(profile.sounds.forAlarm.code, 2);
    profile.sounds.forTrouble.code = 55;
    const QString saved = profile.saveToXml();
    QVERIFY(saved.contains("<XML_SOUNDS_FOR_ALARM><ENABLED>1</ENABLED><CODE>77</CODE>"));
    // Saving writes the stored code (77) for the alarm and the default code (1) for trouble,
    // ignoring the in-memory 55; a code changed in memory never reaches the text.
    QVERIFY(saved.contains("<XML_SOUNDS_FOR_TROUBLE><ENABLED>0</ENABLED><CODE>1</CODE>"));
}

void TestProfile::geometryAndGrids()
{
    Profile profile(1, "p", "");
    auto& w = profile.widgets;
    w.devSetup.size = QSize(400, 300);
    w.devSetup.position = QPoint(10, 20);
    w.devSetup.splitter.fromString("120 340", ' ');
    w.chooseDinode.size = QSize(200, 100); // at (0, 0): no LEFT and TOP, so not restored
    w.mainWindow.size = QSize(800, 600);
    w.mainWindow.position = QPoint(5, 5);
    w.mainWindow.splitter.fromString("1 2", ' ');
    w.mainWindow.evtape.setFont(QFont("Sans", 11));
    // Sizes for three columns with the order {2, 0}: column 2 is shown first, so it gets POSITION
    // 0; column 0 gets POSITION 1; column 1 gets -1.
    w.mainWindow.evtape.setSizes({{0, 50}, {1, 60}, {2, 70}});
    w.mainWindow.evtape.setIndexes({2, 0}); // column 1 has no place
    w.mainWindow.history.setIndexes({1, 0}); // order without sizes: no COLS
    w.complexWork.setSizes({{3, 90}});
    auto* pot = w.addAlarmpotForm(4);
    pot->size = QSize(300, 200);
    pot->position = QPoint(30, 40);
    pot->grid.setSizes({{0, 10}});
    w.addAlarmpotForm(5); // nothing stored: left out
    // The operlog form starts unset and is created here, so it is written only once it exists.
    w.operlogForm = new Profile::OperlogProperties;
    w.operlogForm->size = QSize(768, 256);
    w.operlogForm->position = QPoint(1, 2);

    const QString saved = profile.saveToXml();
    // Geometry is written as LEFT, TOP, WIDTH, HEIGHT, followed by the splitter pair joined by a
    // space.
    QVERIFY(saved.contains("<DEVSETUP><LEFT>10</LEFT><TOP>20</TOP><WIDTH>400</WIDTH><HEIGHT>300</HEIGHT>"
                           "<SPLITTERVDEV>120 340</SPLITTERVDEV></DEVSETUP>"));
    // The chooser at the origin is saved with WIDTH and HEIGHT only.
    QVERIFY(saved.contains("<CHOOSEDINODE><WIDTH>200</WIDTH><HEIGHT>100</HEIGHT><GRIDS>"));
    QVERIFY(saved.contains("<EVTAPE><FONT>" + QFont("Sans", 11).toString()
                           + "</FONT><COLS><COL_0><WIDTH>50</WIDTH><POSITION>1</POSITION></COL_0>"
                             "<COL_1><WIDTH>60</WIDTH><POSITION>-1</POSITION></COL_1>"
                             "<COL_2><WIDTH>70</WIDTH><POSITION>0</POSITION></COL_2></COLS></EVTAPE>"));
    QVERIFY(saved.contains("<HISTORY></HISTORY>"));
    // Form 4 is written as POT_4 with its grid sizes and no POSITION, since it has no column
    // order; form 5, with nothing set, is absent.
    QVERIFY(saved.contains("<ALARMFORMS><POT_4><LEFT>30</LEFT><TOP>40</TOP><WIDTH>300</WIDTH><HEIGHT>200</HEIGHT>"
                           "<GRIDS><GRID><COLS><COL_0><WIDTH>10</WIDTH></COL_0></COLS></GRID></GRIDS></POT_4>"
                           "</ALARMFORMS>"));

    Profile loaded(1, "p", saved);
    const auto& l = loaded.widgets;
    QCOMPARE(l.devSetup.size, QSize(400, 300));
    QCOMPARE(l.devSetup.position, QPoint(10, 20));
    QVERIFY(l.devSetup.splitter.valid);
    QCOMPARE(l.devSetup.splitter.second, 340);
    // The chooser's size is not restored because its saved block lacks LEFT and TOP; -1 by -1 is
    // the unset size.
    QCOMPARE(l.chooseDinode.size, QSize(-1, -1));
    // The main window's geometry is not read back; its grids and splitter are.
    QCOMPARE(l.mainWindow.size, QSize(-1, -1));
    QCOMPARE(l.mainWindow.splitter.first, 1);
    QVERIFY(l.mainWindow.evtape.isValidFont());
    QCOMPARE(l.mainWindow.evtape.font.pointSize(), 11);
    QCOMPARE(l.mainWindow.evtape.sizes, (QMap<int, int>{{0, 50}, {1, 60}, {2, 70}}));
    QCOMPARE(l.mainWindow.evtape.indexes, (QList<int>{2, 0}));
    // The history order was saved without sizes, so no COLS were written and the loaded order is
    // invalid.
    QVERIFY(!l.mainWindow.history.isValidIndexes());
    QCOMPARE(l.complexWork.sizes.value(3), 90);
    QCOMPARE(l.alarmpotForms.keys(), QList<int>{4});
    QCOMPARE(l.alarmpotForms[4]->position, QPoint(30, 40));
    QCOMPARE(l.alarmpotForms[4]->grid.sizes.value(0), 10);
    QVERIFY(l.operlogForm);
    QCOMPARE(l.operlogForm->size, QSize(768, 256));
    // An empty WNDSCHEME block does not create the scheme window.
    QVERIFY(!l.wndScheme);
    // What is not read back (main window and chooser geometry) drops out once;
    // from then on the text is stable.
    const QString resaved = loaded.saveToXml();
    QVERIFY(!resaved.contains("<WIDTH>800</WIDTH>"));
    // Loading and saving the resaved text reproduces it exactly.
    QCOMPARE(Profile(1, "p", resaved).saveToXml(), resaved);
}

void TestProfile::skippedRecords()
{
    // Camera 1 lacks NAME, camera 2 lacks IDOBJ and CAM_X has no number, so all three are dropped;
    // CAM_9 is kept despite the gap in numbering.
    const QString text =
        "<XML_WIDGETS><VIDEOPOOL><CAMS>"
        "<CAM_0><URL>u0</URL><NAME>n0</NAME><IDOBJ>1</IDOBJ><ALARM>0</ALARM></CAM_0>"
        "<CAM_1><URL>u1</URL><IDOBJ>2</IDOBJ></CAM_1>"
        "<CAM_2><URL>u2</URL><NAME>n2</NAME></CAM_2>"
        "<CAM_X><URL>u3</URL><NAME>n3</NAME><IDOBJ>3</IDOBJ></CAM_X>"
        "<CAM_9><URL>u4</URL><NAME>n4</NAME><IDOBJ>4</IDOBJ></CAM_9>"
        "</CAMS></VIDEOPOOL></XML_WIDGETS>"
        "<XML_ACTIONS_SOUNDS><XML_SOUNDS_FOR_TROUBLE><ENABLED>1</ENABLED><WAVE>w</WAVE></XML_SOUNDS_FOR_TROUBLE>"
        "<XML_SOUNDS_FOR_ALARM><ENABLED>0</ENABLED><WAVEX>/a.wav</WAVEX></XML_SOUNDS_FOR_ALARM>"
        "<XML_SOUNDS_FOR_NOTHING><ENABLED>1</ENABLED><WAVEX>x</WAVEX></XML_SOUNDS_FOR_NOTHING></XML_ACTIONS_SOUNDS>"
        "<EVENTS_SOUNDS><SOUND><CODE>7</CODE><WAVEX>a</WAVEX><LOOP>1</LOOP></SOUND>"
        "<SOUND><CODE>8</CODE><WAVEX>b</WAVEX></SOUND>"
        "<SOUND><CODE>7</CODE><WAVEX>c</WAVEX><LOOP>0</LOOP></SOUND></EVENTS_SOUNDS>"
        // A splitter outside its window is not the window's.
        "<XML_WIDGETS><MAINWINDOW></MAINWINDOW></XML_WIDGETS><SPLITTERV>1 2</SPLITTERV>";
    Profile profile(1, "p", text);
    const auto& cams = profile.widgets.videoPool.cams;
    QCOMPARE(cams.size(), 2);
    QCOMPARE(cams[0].url, QString("u0"));
    // ALARM 0 leaves the frame flag off.
    QVERIFY(!cams[0].frame);
    QCOMPARE(cams[1].url, QString("u4"));
    // A category without WAVEX changes nothing.
    QVERIFY(!profile.sounds.forTrouble.enabled);
    QCOMPARE(profile.sounds.forTrouble.sound, QString("Звук 3"));
    // Unlike trouble, the alarm category has WAVEX, so its ENABLED 0 and its sound are both taken;
    // the unknown XML_SOUNDS_FOR_NOTHING category is ignored.
    QVERIFY(!profile.sounds.forAlarm.enabled);
    QCOMPARE(profile.sounds.forAlarm.sound, QString("/a.wav"));
    // The code-8 sound has no LOOP and is dropped. Both code-7 sounds stay in the list, but the
    // lookup by code keeps the later one, "c" with loop off.
    QCOMPARE(profile.sounds.eventsSounds.size(), 2);
    QCOMPARE(profile.sounds.eventSoundsByCode.size(), 1);
    QCOMPARE(profile.sounds.eventSoundsByCode.value(7)->sound, QString("c"));
    QVERIFY(!profile.sounds.eventSoundsByCode.value(7)->loop);
    QVERIFY(!profile.widgets.mainWindow.splitter.valid);
}

void TestProfile::malformedTextStopsReading()
{
    // Reading stops at the malformed BAD element: the values before it are taken (42 and time zone
    // on), while the later alarm-pot value 0 is never applied, so the default true stays.
    Profile profile(1, "p", "<XML_EVENTS><XML_EVENTS_TAPELENGTH>42</XML_EVENTS_TAPELENGTH></XML_EVENTS>"
                            "<XML_INTFC><XML_INTFC_SHOW_TZNAME>1</XML_INTFC_SHOW_TZNAME><BAD a&b></BAD>"
                            "<XML_MPO_SHOW_ALARM_POT>0</XML_MPO_SHOW_ALARM_POT></XML_INTFC>");
    QCOMPARE(profile.events.tapeLength, 42);
    QVERIFY(profile.intf.showTzname);
    QVERIFY(profile.intf.showAlarmPot);

    // Non-numeric values: the tape length keeps its default of 500, while the double-click action
    // becomes 0 instead of its default of 1.
    Profile other(1, "p", "<XML_EVENTS_TAPELENGTH>x</XML_EVENTS_TAPELENGTH>"
                          "<XML_ALARMS_DBLCLICKACTION>x</XML_ALARMS_DBLCLICKACTION>");
    QCOMPARE(other.events.tapeLength, 500);
    QCOMPARE(other.intf.alarmsDblClickAction, 0);
}

void TestProfile::nullAndEmptyText()
{
    Profile profile(1, "p", "<XML_EVENTS><XML_EVENTS_TAPELENGTH>42</XML_EVENTS_TAPELENGTH></XML_EVENTS>"
                            "<EVENTS_SOUNDS><SOUND><CODE>7</CODE><WAVEX>a</WAVEX><LOOP>1</LOOP></SOUND></EVENTS_SOUNDS>"
                            "<XML_WIDGETS><DEVSETUP><LEFT>1</LEFT><TOP>2</TOP><WIDTH>3</WIDTH><HEIGHT>4</HEIGHT>"
                            "</DEVSETUP><WNDSCHEME><LEFT>1</LEFT><TOP>2</TOP><WIDTH>3</WIDTH><HEIGHT>4</HEIGHT>"
                            "</WNDSCHEME></XML_WIDGETS>");
    // A value set in memory, to check what each kind of reload clears.
    profile.sounds.forAlarm.sound = "mine";
    // A null text only stores the null; event sounds and geometry loaded earlier stay untouched.
    profile.loadFromXml(QString());
    QVERIFY(profile.xml.isNull());
    QCOMPARE(profile.sounds.eventsSounds.size(), 1);
    QCOMPARE(profile.widgets.devSetup.size, QSize(3, 4));

    // An empty text resets the widget geometry and event sounds, unlike a null one.
    profile.loadFromXml("");
    QCOMPARE(profile.sounds.eventsSounds.size(), 0);
    QCOMPARE(profile.widgets.devSetup.size, QSize(-1, -1));
    // Options, category sounds and the scheme window survive an empty text.
    QCOMPARE(profile.events.tapeLength, 42);
    QCOMPARE(profile.sounds.forAlarm.sound, QString("mine"));
    QVERIFY(profile.widgets.wndScheme);
}

// endWrite releases the lock before it emits, so a listener may save.
void TestProfile::writeSectionSignals()
{
    Profile profile(1, "p", "");
    QSignalSpy spy(&profile, &Profile::changed);
    QString savedInListener;
    // The listener saves while handling changed, which needs the profile to be unlocked by the
    // time endWrite emits.
    connect(&profile, &Profile::changed, this, [&] { savedInListener = profile.saveToXml(); });

    profile.beginWrite(true);
    profile.events.tapeLength = 100;
    profile.endWrite(Profile::Widgets);
    // beginWrite(true) suppresses the signal even though a field changed.
    QCOMPARE(spy.count(), 0);

    profile.beginWrite(false);
    profile.endWrite(Profile::Widgets);
    QCOMPARE(spy.count(), 1);
    // beginWrite(false) makes endWrite emit once, with exactly the flags it was given.
    QCOMPARE(spy.first().first().value<Profile::Renews>(), Profile::Renews(Profile::Widgets));
    // The tape length set during the earlier silent section is visible to the listener.
    QVERIFY(savedInListener.contains("<XML_EVENTS_TAPELENGTH>100<"));

    // A reader on another thread waits for the writer.
    profile.beginWrite(true);
    QSemaphore readerIn;
    // The reader signals the semaphore only after beginRead returns, so an unreleased semaphore
    // means the reader is still blocked.
    std::thread reader([&] {
        profile.beginRead();
        readerIn.release();
        profile.endRead();
    });
    // A negative check needs a window; 100 ms is ample for an unblocked reader.
    QVERIFY(!readerIn.tryAcquire(1, 100));
    profile.endWrite(Profile::None);
    // Closing the write section lets the reader in; 5000 ms only bounds a hang.
    QVERIFY(readerIn.tryAcquire(1, 5000));
    reader.join();
    // endWrite(None) after beginWrite(true) emits nothing, so the count stays at 1.
    QCOMPARE(spy.count(), 1);
}

void TestProfile::renewTests_data()
{
    QTest::addColumn<int>("renews");
    QTest::addColumn<bool>("sounds");
    QTest::addColumn<bool>("diaps");
    QTest::addColumn<bool>("events");

    // Rows expect flags that include others: Diaps and Events each contain the Sounds bits,
    // Diaps|Events contains all three, while Alarmpots|Intf contains none of them.
    QTest::newRow("Diaps") << int(Profile::Diaps) << true << true << false;
    QTest::newRow("Events") << int(Profile::Events) << true << false << true;
    QTest::newRow("Sounds|Widgets") << int(Profile::Sounds | Profile::Widgets) << true << false << false;
    QTest::newRow("Alarmpots|Intf") << int(Profile::Alarmpots | Profile::Intf) << false << false << false;
    QTest::newRow("Diaps|Events") << int(Profile::Diaps | Profile::Events) << true << true << true;
}

void TestProfile::renewTests()
{
    QFETCH(int, renews);
    QFETCH(bool, sounds);
    QFETCH(bool, diaps);
    QFETCH(bool, events);
    const Profile::Renews flags(renews);
    // testFlag is true only when every bit of the tested flag is set, so these checks show which
    // flags' values include which.
    QCOMPARE(flags.testFlag(Profile::Sounds), sounds);
    QCOMPARE(flags.testFlag(Profile::Diaps), diaps);
    QCOMPARE(flags.testFlag(Profile::Events), events);
}

void TestProfile::soundPaths()
{
    // A built-in name "Звук N" maps to the resource ":/audio/soundN.wav", and any other text is
    // taken as a file path as it stands.
    QCOMPARE(Profile::SoundAlert(1, "Звук 2", true).path(), QString(":/audio/sound2.wav"));
    QCOMPARE(Profile::SoundAlert(1, "/home/a/Звук 2.wav", true).path(), QString("/home/a/Звук 2.wav"));
    QCOMPARE(Profile::SoundAlert::nameOf(":/audio/sound3.wav"), QString("Звук 3"));
    // nameOf turns only resource paths back into names; a file path with the same file name gives
    // a null string.
    QVERIFY(Profile::SoundAlert::nameOf("/usr/share/sound3.wav").isNull());
    // The third constructor argument does not control enabled.
    QVERIFY(Profile::SoundAlert(1, "x", false).enabled);
}

void TestProfile::pairFromString_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");

    // Parsing needs two parts split at the separator; a part that is not a number, or is empty,
    // becomes 0 without making the pair invalid, e.g. " 5" gives 0 and 5.
    QTest::newRow("two numbers") << "300 500" << true << 300 << 500;
    QTest::newRow("one number") << "300" << false << 0 << 0;
    QTest::newRow("words") << "ab cd" << true << 0 << 0;
    QTest::newRow("empty part kept") << " 5" << true << 0 << 5;
    QTest::newRow("empty") << "" << false << 0 << 0;
}

void TestProfile::pairFromString()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(int, first);
    QFETCH(int, second);
    Pair<int> pair;
    // fromString's return value must agree with the valid field it sets.
    QCOMPARE(pair.fromString(text, ' '), valid);
    QCOMPARE(pair.valid, valid);
    QCOMPARE(pair.first, first);
    QCOMPARE(pair.second, second);
    // A valid pair prints back as "first second"; an invalid one prints a null string.
    if (valid)
        QCOMPARE(pair.toString(' '), QString("%1 %2").arg(first).arg(second));
    else
        QVERIFY(pair.toString(' ').isNull());
}

void TestProfile::rectSetters()
{
    Profile::DevSetupProperties dev;
    // Negative width and height make this rectangle invalid.
    QRect invalid(10, 10, -5, -5);
    // With an invalid rectangle the setter takes neither the size nor the splitter pair, so both
    // stay unset.
    dev.set(&invalid, {1, 2});
    QCOMPARE(dev.size, QSize(-1, -1));
    QVERIFY(!dev.splitter.valid);
    QRect rect(10, 20, 300, 200);
    // A valid rectangle sets position and size, but a one-element list does not make a valid
    // splitter.
    dev.set(&rect, {7});
    QCOMPARE(dev.position, QPoint(10, 20));
    QCOMPARE(dev.size, QSize(300, 200));
    QVERIFY(!dev.splitter.valid);

    Profile::ChoosedinodeProperties chooser;
    chooser.set(&invalid);
    QCOMPARE(chooser.size, QSize(-1, -1));

    Profile::VideoPoolProperties pool;
    QList<VideoData> cams{VideoData()};
    pool.set(&invalid, cams);
    // The video pool takes the size even from the invalid rectangle (-5 by -5), unlike the other
    // setters, and takes the camera list as given.
    QCOMPARE(pool.size, invalid.size());
    QCOMPARE(pool.cams.size(), 1);
}

void TestProfile::assign()
{
    Profile source(4, "source", "<XML_EVENTS><XML_EVENTS_TAPELENGTH>42</XML_EVENTS_TAPELENGTH></XML_EVENTS>");
    // assign reloads from the source's stored text, so the target gets 42 from the text rather
    // than the in-memory 99.
    source.events.tapeLength = 99; // not in the text: assign loads the text
    Profile target;
    target.assign(&source);
    QCOMPARE(target.id, 4);
    QCOMPARE(target.events.tapeLength, 42);
    // The id is copied but the name is not.
    QVERIFY(target.name.isEmpty());
    // A null source resets the id to -1 but leaves the loaded options as they were.
    target.assign(nullptr);
    QCOMPARE(target.id, -1);
    QCOMPARE(target.events.tapeLength, 42);
}

// QTEST_MAIN is used because these tests build QFont objects, which need a GUI application object.
QTEST_MAIN(TestProfile)
#include "tst_profile.moc"
