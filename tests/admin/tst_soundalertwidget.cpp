// The sound choice widget over the dialog's shared sound list: stored choices,
// local files added and seen by every widget, the browse entry with its file
// dialog, and the preview through the real audio output (PulseAudio with a
// null sink in the test run).
#include "../picturematch.h"
#include "../testroot.h"
#include "admin/soundalertwidget.h"
#include "admin/soundlistmodel.h"
#include "alarms/audio/soundcontroller.h"

#include <QtTest>
#include <QtWidgets>
#include <QSoundEffect>
#include <QStandardItemModel>

namespace {

const QString browseText = QStringLiteral("Обзор...");

QComboBox* soundsOf(SoundAlertWidget& widget)
{
    return widget.findChild<QComboBox*>(QStringLiteral("comboBox_sounds"));
}

QToolButton* playbackOf(SoundAlertWidget& widget)
{
    return widget.findChild<QToolButton*>(QStringLiteral("button_playback"));
}

// The rows between the separator and the browse entry: the local files.
QStringList localRows(const QStandardItemModel& model)
{
    QStringList rows;
    bool afterSeparator = false;
    for (int row = 0; row < model.rowCount() - 1; ++row) {
        if (afterSeparator)
            rows << model.item(row)->text();
        if (model.item(row)->data(Qt::AccessibleDescriptionRole).toString() == QLatin1String("separator"))
            afterSeparator = true;
    }
    return rows;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Answers the next modal file dialog: chooses `file`, or cancels when it is
// empty. Remembers the dialog's caption and filters.
struct FileDialogAnswer
{
    QString caption;
    QStringList filters;

    void answerNext(const QString& file)
    {
        QTimer::singleShot(0, [this, file] { answer(file); });
    }

private:
    void answer(const QString& file)
    {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            QTimer::singleShot(10, [this, file] { answer(file); });
            return;
        }
        caption = dialog->windowTitle();
        filters = dialog->nameFilters();
        if (file.isEmpty()) {
            dialog->reject();
            return;
        }
        dialog->selectFile(file);
        static_cast<QDialog*>(dialog)->accept();
    }
};

} // namespace

class TestSoundAlertWidget : public QObject
{
    Q_OBJECT

    QString root;
    QString work;
    QStandardItemModel model;
    QStringList builtins;

    // "@work" and "@root" in a table's texts stand for the two folders.
    QString expand(QString text) const
    {
        return text.replace(QLatin1String("@work"), work).replace(QLatin1String("@root"), root);
    }

    QStringList expand(const QStringList& texts) const
    {
        QStringList out;
        for (const QString& text : texts)
            out << expand(text);
        return out;
    }

    // Whether the audio output plays a built-in sound; the preview's playback
    // cases need it. Decided once, within the sound player's own decode limit.
    bool audioReady = false;
    const QString childFlag = QStringLiteral("OPDESK_SOUNDALERT_CHILD");

private slots:
    void initTestCase()
    {
        root = testroot::path();
        QDir(root).removeRecursively();
        work = root + QStringLiteral("/work");
        QVERIFY(QDir().mkpath(work));
        QVERIFY(QDir::setCurrent(work));
        builtins = velmor::audio::SoundController::getInstance()->files;
        QCOMPARE(builtins.size(), 7);
        QFile sound(builtins.at(1));
        QVERIFY(sound.open(QIODevice::ReadOnly));
        const QByteArray wave = sound.readAll();
        QVERIFY(writeFile(work + QStringLiteral("/sub/local.wav"), wave));
        QVERIFY(writeFile(root + QStringLiteral("/outside.wav"), wave));
        QVERIFY(writeFile(work + QStringLiteral("/notwave.wav"), "not a waveform, only text\n"));
        if (!qEnvironmentVariableIsSet(qPrintable(childFlag)))
            audioReady = velmor::audio::SoundController::getInstance()->test(builtins.at(0));
    }

    // Every test starts from the list the dialog builds.
    void init()
    {
        model.clear();
        fillSoundListModel(&model, builtins);
    }

    void soundList()
    {
        QStringList texts;
        for (int row = 0; row < model.rowCount(); ++row)
            texts << model.item(row)->text();
        QCOMPARE(texts,
                 QStringList({"Звук 1", "Звук 2", "Звук 3", "Звук 4", "Звук 5", "Звук 6", "Звук 7",
                              "  Локальные звуки", "", browseText}));
        for (int row = 0; row < 7; ++row)
            QCOMPARE(model.item(row)->data(Qt::UserRole).toUrl(), QUrl::fromLocalFile(builtins.at(row)));
        for (int row = 7; row < 10; ++row)
            QVERIFY2(!model.item(row)->data(Qt::UserRole).isValid(), qPrintable(model.item(row)->text()));
        QCOMPARE(model.item(8)->data(Qt::AccessibleDescriptionRole).toString(), QStringLiteral("separator"));
        QVERIFY(!(model.item(7)->flags() & (Qt::ItemIsEnabled | Qt::ItemIsSelectable)));
        QVERIFY(!(model.item(8)->flags() & (Qt::ItemIsEnabled | Qt::ItemIsSelectable)));
    }

    void constructors_data()
    {
        QTest::addColumn<bool>("perEvent");
        QTest::addColumn<QString>("sound");
        QTest::addColumn<bool>("loop");
        QTest::addColumn<bool>("loopShown");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("wave");
        QTest::addColumn<int>("code");
        QTest::newRow("alert kind") << false << "" << false << false << false << "" << 0;
        QTest::newRow("event, repeated") << true << "Звук 4" << true << true << true << "Звук 4" << 512;
        QTest::newRow("event, once, stored file")
            << true << "@work/sub/local.wav" << false << true << true << "sub/local.wav" << 7;
    }

    void constructors()
    {
        QFETCH(bool, perEvent);
        QFETCH(QString, sound);
        QFETCH(bool, loop);
        QFETCH(int, code);
        QWidget page;
        auto* widget = perEvent ? new SoundAlertWidget(&page, "Заголовок", expand(sound), code, loop, &model)
                                : new SoundAlertWidget(&page, "Заголовок", &model);
        page.show();
        auto* title = widget->findChild<QCheckBox*>(QStringLiteral("checkBox_action"));
        auto* repeat = widget->findChild<QCheckBox*>(QStringLiteral("checkBox_loop"));
        QCOMPARE(title->text(), QStringLiteral("Заголовок"));
        QCOMPARE(repeat->text(), QStringLiteral("Повтор"));
        QTEST(repeat->isVisible(), "loopShown");
        QCOMPARE(widget->isLoop(), loop);
        QTEST(widget->isEnabled(), "enabled");
        QTEST(widget->wave(), "wave");
        QCOMPARE(widget->code(), code);
        QCOMPARE(playbackOf(*widget)->text(), QStringLiteral("Воспроизвести"));
        QVERIFY(playbackOf(*widget)->isCheckable());
        // The checked button shows the stop picture, the unchecked one play.
        const QIcon icon = playbackOf(*widget)->icon();
        const QImage play(QStringLiteral(":/images/snd-play_16.png"));
        const QImage stop(QStringLiteral(":/images/snd-stop_16.png"));
        QVERIFY(!play.isNull() && !stop.isNull());
        VERIFY_SAME_PICTURE(icon.pixmap(16, QIcon::Normal, QIcon::Off).toImage(), play);
        VERIFY_SAME_PICTURE(icon.pixmap(16, QIcon::Active, QIcon::On).toImage(), stop);
        QCOMPARE(soundsOf(*widget)->focusPolicy(), Qt::ClickFocus);
    }

    // The comparison of a shown icon with its file holds whichever way the
    // processor rounds premultiplied pixels, and still tells pictures apart.
    void pictureComparison_data()
    {
        QTest::addColumn<QImage>("shown");
        QTest::addColumn<QImage>("file");
        QTest::addColumn<bool>("same");
        const QImage play(QStringLiteral(":/images/snd-play_16.png"));
        const QImage stop(QStringLiteral(":/images/snd-stop_16.png"));
        // A translucent pixel as one processor returns it from a pixmap, and
        // as the file holds it: one step apart in blue.
        QImage file(2, 1, QImage::Format_ARGB32);
        file.setPixel(0, 0, 0xfc1e6e2a);
        file.setPixel(1, 0, 0x80ff0000);
        QImage rounded = file;
        rounded.setPixel(0, 0, 0xfc1e6e2b);
        QImage moved = file;
        moved.setPixel(0, 0, 0xfc1e6e40);
        QTest::newRow("translucent, rounded apart") << QPixmap::fromImage(rounded).toImage() << file << true;
        QTest::newRow("translucent, another colour") << QPixmap::fromImage(moved).toImage() << file << false;
        QTest::newRow("play icon, play file") << QIcon(QStringLiteral(":/images/snd-play_16.png")).pixmap(16).toImage()
                                              << play << true;
        QTest::newRow("stop icon, play file") << QIcon(QStringLiteral(":/images/snd-stop_16.png")).pixmap(16).toImage()
                                              << play << false;
        QTest::newRow("another size") << play.scaled(8, 8) << play << false;
    }

    void pictureComparison()
    {
        QFETCH(QImage, shown);
        QFETCH(QImage, file);
        QTEST(pictureMismatch(shown, file).isEmpty(), "same");
    }

    // Stored choices shown by two widgets over one list: a stored name that
    // matches no row is a file, added before the browse entry once.
    void sharedList_data()
    {
        QTest::addColumn<QString>("soundA");
        QTest::addColumn<QString>("soundB");
        QTest::addColumn<QStringList>("locals");
        QTest::addColumn<QString>("waveA");
        QTest::addColumn<QString>("waveB");
        QTest::newRow("built-in") << "Звук 3"
                                  << "" << QStringList() << "Звук 3"
                                  << "";
        QTest::newRow("nothing stored") << ""
                                        << "" << QStringList() << ""
                                        << "";
        QTest::newRow("file inside, relative") << "@work/sub/local.wav"
                                               << "Звук 7" << QStringList({"sub/local.wav"}) << "sub/local.wav"
                                               << "Звук 7";
        QTest::newRow("file outside, unchanged")
            << "@root/outside.wav"
            << "" << QStringList({"@root/outside.wav"}) << "@root/outside.wav"
            << "";
        QTest::newRow("same file twice") << "@work/sub/local.wav"
                                         << "@work/sub/local.wav" << QStringList({"sub/local.wav"})
                                         << "sub/local.wav"
                                         << "sub/local.wav";
        QTest::newRow("relative and absolute forms")
            << "sub/local.wav"
            << "@work/sub/local.wav" << QStringList({"sub/local.wav"}) << "sub/local.wav"
            << "sub/local.wav";
        QTest::newRow("the browse entry's text is a file") << "Обзор..."
                                                          << "Звук 1" << QStringList({"Обзор..."}) << "Обзор..."
                                                          << "Звук 1";
        QTest::newRow("the heading's text is a file") << "  Локальные звуки"
                                                      << "" << QStringList({"  Локальные звуки"})
                                                      << "  Локальные звуки"
                                                      << "";
        QTest::newRow("two files in order") << "@work/sub/local.wav"
                                            << "@root/outside.wav"
                                            << QStringList({"sub/local.wav", "@root/outside.wav"})
                                            << "sub/local.wav"
                                            << "@root/outside.wav";
    }

    void sharedList()
    {
        QFETCH(QString, soundA);
        QFETCH(QString, soundB);
        SoundAlertWidget a(nullptr, "A", &model);
        SoundAlertWidget b(nullptr, "B", &model);
        // A stored choice never opens a window.
        QStringList windows;
        QTimer closer;
        connect(&closer, &QTimer::timeout, this, [&windows] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                windows << modal->windowTitle();
                modal->close();
            }
        });
        closer.start(10);
        a.set(true, expand(soundA));
        b.set(false, expand(soundB));
        closer.stop();
        QCOMPARE(windows, QStringList());
        QFETCH(QStringList, locals);
        QCOMPARE(localRows(model), expand(locals));
        QCOMPARE(model.item(model.rowCount() - 1)->text(), browseText);
        QFETCH(QString, waveA);
        QFETCH(QString, waveB);
        QCOMPARE(a.wave(), expand(waveA));
        QCOMPARE(b.wave(), expand(waveB));
        QVERIFY(a.isEnabled());
        QVERIFY(!b.isEnabled());
        // A chosen local file carries its URL for the preview.
        if (!locals.isEmpty()) {
            const int row = soundsOf(a)->currentIndex();
            QCOMPARE(soundsOf(a)->itemData(row).toUrl(), QUrl::fromLocalFile(a.wave()));
        }
    }

    // The operator picks the browse entry in one widget: a chosen file joins
    // the shared list and is chosen there, the other widget keeps its choice
    // and lists the file too; a cancelled dialog restores the previous choice.
    void browse_data()
    {
        QTest::addColumn<QString>("previous");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("waveA");
        QTest::addColumn<QStringList>("locals");
        QTest::newRow("file inside") << "Звук 2"
                                     << "@work/sub/local.wav"
                                     << "sub/local.wav" << QStringList({"sub/local.wav"});
        QTest::newRow("file outside") << ""
                                      << "@root/outside.wav"
                                      << "@root/outside.wav" << QStringList({"@root/outside.wav"});
        QTest::newRow("cancelled, back to the previous sound") << "Звук 2"
                                                               << ""
                                                               << "Звук 2" << QStringList();
        QTest::newRow("cancelled, nothing chosen") << ""
                                                   << ""
                                                   << "" << QStringList();
    }

    void browse()
    {
        QFETCH(QString, previous);
        QFETCH(QString, file);
        QFETCH(QStringList, locals);
        SoundAlertWidget a(nullptr, "A", &model);
        SoundAlertWidget b(nullptr, "B", &model);
        a.set(true, previous);
        b.set(true, QStringLiteral("Звук 1"));

        FileDialogAnswer answer;
        answer.answerNext(expand(file));
        QComboBox* list = soundsOf(a);
        list->setCurrentIndex(list->count() - 1);

        QCOMPARE(answer.caption, QStringLiteral("Выбрать звуковой файл"));
        QCOMPARE(answer.filters, QStringList({"Waveform Audio Format (*.wav)"}));
        QFETCH(QString, waveA);
        QCOMPARE(a.wave(), expand(waveA));
        QCOMPARE(b.wave(), QStringLiteral("Звук 1"));
        QCOMPARE(localRows(model), expand(locals));
        QCOMPARE(soundsOf(b)->count(), model.rowCount());
        QCOMPARE(soundsOf(b)->itemText(model.rowCount() - 1), browseText);
        // The same file in the other widget finds the row just added, and a
        // later cancelled dialog returns to the file just chosen.
        if (!file.isEmpty()) {
            answer.answerNext(QString());
            list->setCurrentIndex(list->count() - 1);
            QCOMPARE(a.wave(), expand(waveA));
            b.set(true, expand(file));
            QCOMPARE(b.wave(), a.wave());
            QCOMPARE(localRows(model), expand(locals));
        }
    }

    // The preview: nothing chosen pops the button back at once; a file that
    // is not a WAV (or is gone) turns its row red in every widget and pops the
    // button back at once, whether or not a sound server answers; a sound
    // plays with the list locked and unchecks the button at its end.
    void preview_data()
    {
        QTest::addColumn<QString>("sound");
        QTest::addColumn<bool>("plays");
        QTest::addColumn<bool>("red");
        QTest::newRow("nothing chosen") << "" << false << false;
        QTest::newRow("not a WAV") << "@work/notwave.wav" << false << true;
        QTest::newRow("missing file") << "@work/gone.wav" << false << true;
        QTest::newRow("built-in sound") << "Звук 5" << true << false;
        QTest::newRow("local file") << "@work/sub/local.wav" << true << false;
    }

    void preview()
    {
        QFETCH(QString, sound);
        QFETCH(bool, plays);
        QFETCH(bool, red);
        if (plays && !audioReady)
            QSKIP("no sound server plays the built-in sounds here");
        SoundAlertWidget a(nullptr, "A", &model);
        SoundAlertWidget b(nullptr, "B", &model);
        a.set(true, expand(sound));
        b.set(true, expand(sound));
        QToolButton* button = playbackOf(a);
        QComboBox* list = soundsOf(a);
        const int row = list->currentIndex();
        QSignalSpy toggles(button, &QToolButton::toggled);

        button->click();
        if (plays) {
            QCOMPARE(toggles.size(), 1);
            QVERIFY(button->isChecked());
            QVERIFY(!list->isEnabled());
            QVERIFY(soundsOf(b)->isEnabled());
            // The button unchecks by itself at the sound's end.
            while (toggles.size() < 2)
                QVERIFY(toggles.wait(60000));
        }
        QVERIFY(!button->isChecked());
        QVERIFY(list->isEnabled());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(a.findChildren<QSoundEffect*>().isEmpty());
        const QVariant colour = soundsOf(b)->itemData(row, Qt::ForegroundRole);
        QCOMPARE(colour.isValid(), red);
        if (red) {
            QCOMPARE(qvariant_cast<QBrush>(colour).color(), QColor(Qt::red));
            // Previewing again fails the same way: still red, button up.
            button->click();
            QVERIFY(!button->isChecked());
            QCOMPARE(qvariant_cast<QBrush>(soundsOf(b)->itemData(row, Qt::ForegroundRole)).color(), QColor(Qt::red));
        }
    }

    // Without a sound server no preview is made: it ends unplayed at once,
    // the list free again and the sound not marked, and no sound effect is
    // left behind to try the server again and again. Run in a child process
    // whose sound server address leads nowhere.
    void previewWithoutServer()
    {
        if (qEnvironmentVariableIsSet(qPrintable(childFlag)))
            QSKIP("child run");
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(childFlag, QStringLiteral("1"));
        env.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:") + root + QStringLiteral("/no-such-socket"));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("previewWithoutServerChild")});
        QVERIFY(child.waitForFinished(60000));
        const QByteArray output = child.readAll();
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, output.constData());
        QVERIFY2(output.contains("PASS   : TestSoundAlertWidget::previewWithoutServerChild()"), output.constData());
        QVERIFY2(!output.contains("pa_context_connect"), output.constData());
    }

    void previewWithoutServerChild()
    {
        if (!qEnvironmentVariableIsSet(qPrintable(childFlag)))
            QSKIP("runs only as the child of previewWithoutServer");
        // The player's first check of the server has answered.
        QVERIFY(!velmor::audio::SoundController::getInstance()->load(builtins.at(0)));
        SoundAlertWidget a(nullptr, "A", &model);
        a.set(true, QStringLiteral("Звук 2"));
        const int row = soundsOf(a)->currentIndex();
        QSignalSpy toggles(playbackOf(a), &QToolButton::toggled);
        playbackOf(a)->click();
        QCOMPARE(toggles.size(), 2);
        QVERIFY(!playbackOf(a)->isChecked());
        QVERIFY(soundsOf(a)->isEnabled());
        QVERIFY(!model.item(row)->data(Qt::ForegroundRole).isValid());
        QVERIFY(a.findChildren<QSoundEffect*>().isEmpty());
        QVERIFY(velmor::audio::SoundController::getInstance()->findChildren<QSoundEffect*>().isEmpty());
    }

    // A red mark is cleared when that sound is previewed again and plays.
    void previewClearsMark()
    {
        if (!audioReady)
            QSKIP("no sound server plays the built-in sounds here");
        SoundAlertWidget a(nullptr, "A", &model);
        a.set(true, QStringLiteral("Звук 3"));
        const int row = soundsOf(a)->currentIndex();
        model.item(row)->setData(QBrush(Qt::red), Qt::ForegroundRole);
        QSignalSpy toggles(playbackOf(a), &QToolButton::toggled);
        playbackOf(a)->click();
        QVERIFY(!model.item(row)->data(Qt::ForegroundRole).isValid());
        while (toggles.size() < 2)
            QVERIFY(toggles.wait(60000));
        QVERIFY(!model.item(row)->data(Qt::ForegroundRole).isValid());
    }
};

QTEST_MAIN(TestSoundAlertWidget)
#include "tst_soundalertwidget.moc"
