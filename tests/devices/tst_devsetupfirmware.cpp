// The firmware and configuration tabs of the device set-up window through
// the real Director against the Kernel simulator: choosing and checking a
// firmware file, device, module and GSM uploads, configuration files, the
// configuration password and its right, and the path label's fitting.
#include "devices/devsetup.h"

#include "core/app/appenv.h"
#include "kernel/tvrkernel.h"
#include "tests/devices/fwfixtures.h"
#include "tests/devices/devsetupfixture.h"
#include "tests/devices/dialogtesting.h"
#include "tests/director/directorfixture.h"
#include "tests/kernel/logcollector.h"
#include "tests/sim/kernel/kerneldevices.h"

#include <QtTest>
#include <QtWidgets>

#include <functional>
#include <memory>

using namespace devsetupfixture;
using namespace directorfixture;
using namespace fwfixtures;

namespace {

// Runs the device set-up window's firmware and configuration tabs against two simulated kernels
// built from one KernelData, and reads the outcome from the simulator's frames, the KernelDevices
// upload log and the window's terminal and widgets. Modal dialogs are answered by a timer-driven
// Operator that must exist before the click or slot call that opens them. initTestCase builds both
// kernels once, init restores all rights and cleanup deletes every pooled window, so each test
// opens a fresh window with open(). Frame counts are taken after sync(), which uses a new mark
// number on each call, so a count before and after an action brackets that action. Kernel 2 is
// opened only by offline(), which destroys it.
constexpr int ukta = 100;      // model 0x4030: firmware "ukt-03", files "ukt-03-v*.dat"
constexpr int moduleA = 101;   // its UKT-A modules, each with a card
constexpr int moduleB = 102;
constexpr int zone = 103;      // no module
constexpr int lonely = 110;    // a UKT-A device without modules
constexpr int gsm = 200;
constexpr int vsn = 300;
constexpr int other = 400;
constexpr int ukt2 = 500;      // two configuration files
constexpr int cardA = 70;
constexpr int cardB = 71;

// Eleven bytes: "app", a NUL, the short name "ukt-03" and a NUL; the explicit length keeps the
// embedded NULs, which a constructor taking only a C string would stop at.
const QByteArray goodTrailer("app\0ukt-03\0", 11);

// Devices with luid 41, 42, 43 and 77; the luid names each device's DevFiles folder, so
// configFilterAndWrite and withoutConfigurationRight expect devFolder(41) for ukta and
// devFolder(77) for ukt2.
KernelData base()
{
    KernelData data;
    data.userid = 12;
    // init() grants allRights again before each test, undoing the narrowing done by the two rights
    // tests.
    data.actions = allRights;
    data.ranges = {1};
    data.customers = {{10, 11, 1, QStringLiteral("Склад"), 3, 0, 1},   {20, 20, -1, QStringLiteral("Киоск"), 3, 0, 1},
                      {30, 30, -1, QStringLiteral("Офис"), 3, 0, 1},    {40, 40, -1, QStringLiteral("Гараж"), 3, 0, 1},
                      {50, 50, -1, QStringLiteral("Цех"), 3, 0, 1},     {cardA, 11, 2, QStringLiteral("Модуль А"), 3, 0, 1},
                      {cardB, 11, 3, QStringLiteral("Модуль Б"), 3, 0, 1}};
    KernelData::Object top = device(ukta, 0, 157, 602, QStringLiteral("УКТ"), 10);
    top.hwver = QStringLiteral("UKT-03 V3.1");
    // The model code that the firmware tab's filter and the mismatch warning depend on; ukt2 and
    // the VSN device set none.
    top.hwcode = 0x4030;
    top.luid = 41;
    KernelData::Object single = device(lonely, 0, 157, 602, QStringLiteral("УКТ без модулей"), 10);
    single.hwver = QStringLiteral("UKT-03 V3.1");
    single.hwcode = 0x4030;
    single.luid = 42;
    KernelData::Object vsnDevice = device(vsn, 0, 157, 300, QStringLiteral("ВСН"), 30);
    // A VSN version but no model code: choiceByKind expects only the generic "All Files (*)"
    // filter for this device and a warning without a named type.
    vsnDevice.usevsn = true;
    vsnDevice.vsnver = QStringLiteral("VSN-01 V1.0");
    vsnDevice.luid = 43;
    // Without a model code but with this hardware version, configFilterAndWrite expects the
    // two-file "*.cf0 | *.cf1" filter for this device.
    KernelData::Object second = device(ukt2, 0, 157, 602, QStringLiteral("УКТ-02"), 50);
    second.hwver = QStringLiteral("UKT-02 V1.5");
    second.luid = 77;
    // Both modules carry their own card (cardA, cardB), which moduleUpdates looks for in the card
    // commands; the zone has none and never appears in the module menu.
    data.objects = {top,
                    device(moduleA, ukta, 157, 705, QStringLiteral("Модуль охраны"), cardA, 1),
                    device(moduleB, ukta, 157, 706, QStringLiteral("Модуль связи"), cardB, 2),
                    device(zone, ukta, 160, 1, QStringLiteral("Зона"), 10, 3),
                    single,
                    device(gsm, 0, 157, 204, QStringLiteral("GSM"), 20),
                    vsnDevice,
                    device(other, 0, 157, 300, QStringLiteral("Прочий"), 40),
                    second};
    return data;
}

// Answers the window's modal dialogs as the operator would: message boxes
// with `boxAnswer` (OK where the box has no such button), file dialogs with
// the next of `files` (an empty one cancels), input dialogs with the next of
// `entries` (a null one cancels). Keeps what each showed in `seen`: "title|text"
// of a box, "filter:" and the filters of a file dialog, "input:" and the label
// of an input dialog; and the folder each file dialog opened in.
class Operator : public QObject
{
public:
    // The 20 ms timer starts at once and keeps firing inside a dialog's own nested event loop, so
    // the Operator answers the dialog that the very next call opens; its destruction stops the
    // answering.
    explicit Operator(QStringList files = {}, QStringList entries = {})
        : files(std::move(files)), entries(std::move(entries))
    {
        connect(&timer, &QTimer::timeout, this, &Operator::answer);
        timer.start(20);
    }

    // Yes by default, so a question such as the size warning goes ahead unless a test sets No.
    QMessageBox::StandardButton boxAnswer = QMessageBox::Yes;
    QStringList files;
    QStringList entries;
    QStringList seen;
    QStringList folders;
    // Each input dialog's title, whether it hides what is typed, whether it
    // is a dialog with title and close button that stays on top, its width.
    QStringList inputLooks;

    // Drops the "filter:" and "input:" entries and keeps the rest in the order shown, which leaves
    // only the message boxes.
    QStringList boxes() const
    {
        QStringList only;
        for (const QString& item : seen) {
            if (!item.startsWith(QStringLiteral("filter:")) && !item.startsWith(QStringLiteral("input:")))
                only << item;
        }
        return only;
    }

private:
    // Runs on each tick. It acts only on a visible modal QDialog, and only once per dialog until
    // that dialog finishes, because ticks keep coming while a queued accept is still pending.
    void answer()
    {
        auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!modal || !modal->isVisible() || answering)
            return;
        // Until the dialog has ended: the same one may run again afterwards.
        answering = true;
        // The connection is held in a shared_ptr captured by the lambda, so that the lambda can
        // disconnect itself after the first finished signal; a plain local would be gone by then.
        auto ended = std::make_shared<QMetaObject::Connection>();
        *ended = connect(modal, &QDialog::finished, this, [this, ended] {
            answering = false;
            disconnect(*ended);
        });
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            seen << box->windowTitle() + QLatin1Char('|') + box->text();
            // button() gives null where the box lacks the wanted button, as on an OK-only warning,
            // and OK is clicked instead.
            QAbstractButton* button = box->button(boxAnswer);
            (button ? button : box->button(QMessageBox::Ok))->click();
        } else if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
            seen << QStringLiteral("filter:") + dialog->nameFilters().join(QStringLiteral(";;"));
            // Taken before setDirectory below changes it, so this is the folder the window opened
            // the dialog in.
            folders << dialog->directory().absolutePath();
            // Each file dialog takes one entry off the front; a list that has run out behaves like
            // an empty entry and cancels.
            const QString path = files.isEmpty() ? QString() : files.takeFirst();
            if (path.isEmpty()) {
                dialog->reject();
            } else {
                // The non-native dialog (see initTestCase) has a "fileNameEdit" line edit; the
                // folder and name are set as an operator would type them, and accept is queued to
                // run from the event loop after this tick returns.
                dialog->setDirectory(QFileInfo(path).path());
                if (auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                    edit->setText(QFileInfo(path).fileName());
                QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
            }
        } else if (auto* input = qobject_cast<QInputDialog*>(modal)) {
            seen << QStringLiteral("input:") + input->labelText();
            // Bools format as 1 or 0, so password() expects "УКТ|1|1|400": the device name as
            // title, hidden echo, the title-bar flags and a width of 400.
            inputLooks << QStringLiteral("%1|%2|%3|%4")
                              .arg(input->windowTitle())
                              .arg(input->textEchoMode() == QLineEdit::Password)
                              .arg(hasTitleBarFlags(*input, true))
                              .arg(input->width());
            // Only a null entry cancels; an empty but non-null one, the "" of password's "empty
            // asks again" row, is accepted as empty text.
            const QString entry = entries.isEmpty() ? QString() : entries.takeFirst();
            if (entry.isNull()) {
                input->reject();
            } else {
                input->setTextValue(entry);
                input->accept();
            }
        } else {
            // Any other modal dialog is left open and the flag is cleared at once, so a later tick
            // may look at it again.
            answering = false;
            disconnect(*ended);
        }
    }

    QTimer timer;
    bool answering = false;
};

// Takes the "file" links the program opens, so that no file manager starts.
class FolderOpener : public QObject
{
    Q_OBJECT

public:
    // Every URL handed to the "file" scheme, in order; init clears it before each test.
    QList<QUrl> opened;

public slots:
    // The name must match "open", the slot named in setUrlHandler in initTestCase.
    void open(const QUrl& url) { opened << url; }
};

// The terminal's line of that text (after its mark and time), or an empty
// text; the device's own lines may come between the window's.
QString lineOf(DevSetup* window, const QString& text)
{
    // section(' ', 2) drops the first two space-separated fields, the mark and the time: a line
    // "<- T text" gives "text". The first matching line is returned.
    const QStringList lines = terminalText(window).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        if (line.section(QLatin1Char(' '), 2) == text)
            return line;
    }
    return QString();
}

bool hasOutLine(DevSetup* window, const QString& text)
{
    // "<- " marks a line the window sent; offline() expects a failed request's line to start with
    // "<> " instead.
    return lineOf(window, text).startsWith(QStringLiteral("<- "));
}

// Which of the firmware tab's upload buttons and warning icon are shown.
QString shown(DevSetup* window)
{
    // The order is fixed by this list, and each name loses everything up to its first underscore,
    // so "button_fwLoad" becomes "fwLoad". isHidden rather than isVisible is used, so the check
    // also holds while the window is not on screen.
    QStringList names;
    for (const char* name : {"button_fwExec", "button_fwLoad", "button_fwExecModule", "label_fwWrong"}) {
        if (!child<QWidget>(window, name)->isHidden())
            names << QString::fromLatin1(name).section(QLatin1Char('_'), 1);
    }
    return names.join(QLatin1Char(' '));
}

QString sizeText(qint64 size, int decimals)
{
    // Base-1024 units in the system locale; the expected terminal lines and size questions are
    // built with this, e.g. 10485760 with 0 decimals for the 10 MiB limit.
    return QLocale::system().formattedDataSize(size, decimals, QLocale::DataSizeTraditionalFormat);
}

void invoke(DevSetup* window, const char* slot)
{
    // A QVERIFY failure inside this helper returns only from the helper; the test is marked
    // failed, but the calling test function goes on.
    QVERIFY(QMetaObject::invokeMethod(window, slot));
}

} // namespace

// Fields hold the two simulated kernels, the device simulator reached through kernel 1, the shared
// data, the URL catcher and the folder for fixture files.
class TestDevSetupFirmware : public QObject
{
    Q_OBJECT

    std::unique_ptr<SimKernel> kernel;
    // Opened only by offline(), which resets it to take its link down.
    std::unique_ptr<SimKernel> kernel2;
    // Created in initTestCase over kernel 1's simulator; it records every upload and serves the
    // device's files.
    KernelDevices* devices = nullptr;
    // Handed with the kernel to grantRights, so rights change in the same data the kernels were
    // built from.
    KernelData data = base();
    FolderOpener folders;
    QString files;
    // Incremented before use, so the first sync uses 90001 and no two calls share a mark.
    int markId = 90000;

    DevSetup* open(int idtvrkernel, int idobj) { return openSetup(idtvrkernel, idobj); }

    bool sync() { return framesArrived(*kernel, ++markId); }

    bool setRights(const QStringList& rights) { return grantRights(*kernel, data, rights); }

    // Gives an empty path when the write fails.
    QString fixture(const QString& name, const QByteArray& bytes)
    {
        const QString path = files + QLatin1Char('/') + name;
        return writeFile(path, bytes) ? path : QString();
    }

    // Chooses the file on the firmware tab; the operator's view of it.
    QStringList choose(DevSetup* window, const QString& path)
    {
        // The Operator lives for the whole direct slot call and answers the file dialog with path
        // (an empty path cancels) and any box that follows with Yes; the first entry of what it
        // saw is the filter.
        Operator person({path});
        QMetaObject::invokeMethod(window, "on_button_fwOpen_clicked");
        return person.seen;
    }

    // The card commands 93 sent for a card.
    int moduleUpdates(int card) const
    {
        int count = 0;
        // The first four body bytes are skipped before the text is read; each frame whose XML
        // holds command 93 with that card counts once, so for cardB (71) a frame with
        // "<command>93</command><cust>71</cust>" adds 1.
        for (const KernelFrame& frame : kernel->framesOf(1104)) {
            const QString xml = KernelFrame::fromCp1251(frame.body().mid(4));
            count += xml.contains(QStringLiteral("<command>93</command><cust>%1</cust>").arg(card)) ? 1 : 0;
        }
        return count;
    }

    // The 1107 frames of the device: (command, text).
    QList<QPair<int, QString>> deviceCommands(int idobj) const
    {
        QList<QPair<int, QString>> commands;
        for (const KernelFrame& frame : kernel->framesOf(1107)) {
            const QByteArray body = frame.body();
            // The first four bytes are the device id in little-endian order; frames of other
            // devices or shorter than 28 bytes are skipped. The command is read from bytes 4 to 7
            // and the text from byte 28 on.
            if (body.left(4) != le32(idobj) || body.size() < 28)
                continue;
            commands << qMakePair(qFromLittleEndian<qint32>(body.constData() + 4),
                                  KernelFrame::fromCp1251(body.mid(28)));
        }
        return commands;
    }

    QString devFolder(int luid) const
    {
        // Where configFilterAndWrite expects the file dialog to open and configReadAndFolder
        // expects read files to land and the folder to open.
        return velmor::tvra::userfolder(QStringLiteral("DevFiles/%1").arg(luid), false);
    }

private slots:
    void initTestCase()
    {
        logcollector::install();
        prepareRoot();
        files = testroot::path() + QStringLiteral("/fwfiles");
        QVERIFY(QDir().mkpath(files));
        // Non-native dialogs are needed: Operator must find them as QDialog widgets and reach
        // QFileDialog's own "fileNameEdit".
        QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
        // Routes QDesktopServices::openUrl for "file" links to folders.open, which records the
        // URL.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &folders, "open");
        kernel = std::make_unique<SimKernel>(data);
        kernel2 = std::make_unique<SimKernel>(data);
        devices = new KernelDevices(kernel->sim.get(), kernel->sim.get());
        // Both kernels must be connected before any window is opened on them.
        QVERIFY(connectBoth(*kernel, *kernel2));
    }

    void init()
    {
        // The rights tests narrow the rights, so every test begins with all of them again.
        QVERIFY(setRights(allRights));
        folders.opened.clear();
    }

    void cleanup()
    {
        // The pool's windows are copied to a list first and then deleted, so the loop does not
        // walk the pool while deleting from it.
        const auto windows = DevSetup::pool.values();
        for (DevSetup* window : windows)
            delete window;
        // Runs pending deleteLater calls now, so objects of the deleted windows are gone before
        // the next test opens its window.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void cleanupTestCase() { QVERIFY(closeAllConnections()); }

    // buttons is what shown() must give, info the label_fwInfo text, and warned whether the
    // mismatch box follows the file dialog.
    void fileChoice_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("buttons");
        QTest::addColumn<QString>("info");
        QTest::addColumn<bool>("warned");

        const QByteArray module = moduleFw("391", '1', "7b");
        const QString moduleInfo = QStringLiteral("ПО для модуля \"Модуль 391 (3)\" v. 7b");
        const QString damaged = QStringLiteral("Файл повреждён или имеет неизвестный формат");
        QTest::newRow("trailer") << deviceFw(goodTrailer) << "fwExec" << QString() << false;
        // The short name is accepted in capitals as well.
        QTest::newRow("short name in capitals")
            << deviceFw(QByteArray("app\0UKT-03\0", 11)) << "fwExec" << QString() << false;
        // The "app" marker in capitals is refused with the warning, unlike the short name.
        QTest::newRow("APP") << deviceFw(QByteArray("APP\0ukt-03\0", 11)) << "fwWrong" << QString() << true;
        // An unusable trailer goes on to the module check.
        QTest::newRow("offset 0, module") << deviceFw(goodTrailer, 0, module) << "fwLoad fwExecModule" << moduleInfo
                                          << false;
        // Offsets of 0, -1 and one past the end all make the trailer unusable, and the module
        // header is found instead.
        QTest::newRow("offset negative, module")
            << deviceFw(goodTrailer, -1, module) << "fwLoad fwExecModule" << moduleInfo << false;
        QTest::newRow("offset too large, module")
            << deviceFw(goodTrailer, module.size() + goodTrailer.size(), module) << "fwLoad fwExecModule" << moduleInfo
            << false;
        // This module header is refused with the same warning as a wrong device file.
        QTest::newRow("module 407") << moduleFw("407", '0') << "fwWrong" << QString() << true;
        QTest::newRow("module 514/1") << moduleFw("514", '1', "12") << "fwLoad fwExecModule"
                                      << QStringLiteral("ПО для модуля \"Модуль 543\" v. 12") << false;
        QTest::newRow("module 532/0") << moduleFw("532", '0', "03") << "fwLoad fwExecModule"
                                      << QStringLiteral("ПО для модуля \"Тавиро-Модуль 192\" v. 03") << false;
        // A version of two NUL bytes leaves out the " v." part of the info.
        QTest::newRow("module without version") << moduleFw("559", '0', QByteArray(2, '\0')) << "fwLoad fwExecModule"
                                                << QStringLiteral("ПО для модуля \"Модуль 559\"") << false;
        // These three are close to a trailer but not one: no buttons, no box, only the
        // damaged-file info.
        QTest::newRow("empty") << QByteArray() << "" << damaged << false;
        QTest::newRow("ends in a") << QByteArray("image bytes a") << "" << damaged << false;
        QTest::newRow("ends in app NUL de") << QByteArray("image app\0de", 12) << "" << damaged << false;
    }

    void fileChoice()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, buttons);
        QFETCH(QString, info);
        QFETCH(bool, warned);
        DevSetup* window = open(1, ukta);
        QVERIFY(window);
        const QString path = fixture(QStringLiteral("choice.dat"), bytes);
        QVERIFY(!path.isEmpty());
        const QStringList seen = choose(window, path);
        // Three filters: the model's own file pattern, all .dat files, then all files.
        QCOMPARE(seen.value(0), QStringLiteral("filter:Подходящие по типу устройства (ukt-03-v*.dat);;"
                                               "Все прошивки Тавиро-А (*.dat);;Все файлы (*)"));
        QCOMPARE(shown(window), buttons);
        QCOMPARE(child<QLabel>(window, "label_fwInfo")->text(), info);
        // The tooltip keeps the full path in native separators, even where the label text is
        // shortened (see pathLabel).
        QCOMPARE(child<QLabel>(window, "label_fwPath")->toolTip(), QDir::toNativeSeparators(path));
        // Stays disabled after a choice; it is enabled only once the device reports the file
        // loaded, as moduleLoad waits for.
        QVERIFY(!child<QWidget>(window, "button_fwExecModule")->isEnabled());
        if (warned) {
            // The warning names the type in capitals and the model's file pattern.
            QCOMPARE(seen.mid(1), QStringList {QStringLiteral("Внимание|Файл \"choice.dat\" не подходит для обновления.\n"
                                                              "Требуется файл с типом прошивки \"УКТ-03\".\n"
                                                              "Выберите для обновления файл вида \"ukt-03-v*.dat\".\n")});
        } else {
            // Only the filter entry: no box was shown.
            QCOMPARE(seen.size(), 1);
        }
    }

    void cancelledChoice()
    {
        DevSetup* window = open(1, ukta);
        QVERIFY(window);
        choose(window, fixture(QStringLiteral("good.dat"), deviceFw(goodTrailer)));
        QCOMPARE(shown(window), QStringLiteral("fwExec"));
        // A cancelled dialog clears the earlier choice: the path label falls back to "-" and every
        // button is hidden.
        choose(window, QString());
        QCOMPARE(child<QLabel>(window, "label_fwPath")->text(), QStringLiteral("-"));
        QCOMPARE(shown(window), QString());
    }

    void choiceByKind_data()
    {
        QTest::addColumn<int>("idobj");
        QTest::addColumn<QStringList>("seen");
        QTest::addColumn<QString>("buttons");
        const QString all = QStringLiteral("Все файлы (*)");
        // A GSM file is checked when sent: any file offers the upload.
        QTest::newRow("GSM") << gsm << QStringList {QStringLiteral("filter:Все прошивки Тавиро-А (*.bit);;") + all}
                             << "fwExec";
        // No model code, hence no short name and no filter: a device file is
        // not recognised, a module file is.
        QTest::newRow("VSN part") << vsn << QStringList {QStringLiteral("filter:All Files (*)"),
                                                         QStringLiteral("Внимание|Файл \"kind.dat\" не подходит для "
                                                                        "обновления.\n")}
                                  << "fwWrong";
        // Only a box and no "filter:" entry: the file dialog never opens for this kind.
        QTest::newRow("other kind") << other
                                    << QStringList {QStringLiteral("Обновление ПО|Операция не поддерживается")} << "";
    }

    void choiceByKind()
    {
        QFETCH(int, idobj);
        QFETCH(QStringList, seen);
        QFETCH(QString, buttons);
        DevSetup* window = open(1, idobj);
        QVERIFY(window);
        // Every row chooses the same valid UKT-03 device file.
        QCOMPARE(choose(window, fixture(QStringLiteral("kind.dat"), deviceFw(goodTrailer))), seen);
        QCOMPARE(shown(window), buttons);
    }

    void deviceUpload_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("sent");
        // 10485760 is 10 × 1024 × 1024; the "No" answer on 10485759 proves that one byte less asks
        // nothing, while exactly 10485760 asks.
        QTest::newRow("small") << qint64(0) << int(QMessageBox::Yes) << false << true;
        QTest::newRow("10485759 bytes") << qint64(10485759) << int(QMessageBox::No) << false << true;
        QTest::newRow("10485760 bytes, yes") << qint64(10485760) << int(QMessageBox::Yes) << true << true;
        QTest::newRow("10485760 bytes, no") << qint64(10485760) << int(QMessageBox::No) << true << false;
    }

    void deviceUpload()
    {
        QFETCH(qint64, size);
        QFETCH(int, answer);
        QFETCH(bool, asked);
        QFETCH(bool, sent);
        DevSetup* window = open(1, ukta);
        QVERIFY(window);
        const QString path = files + QStringLiteral("/ukt-03-v3.dat");
        if (size == 0) {
            QVERIFY(writeFile(path, deviceFw(goodTrailer)));
        } else {
            // The tail is the 11-byte trailer plus a 4-byte number, size − 15; that is the count
            // of bytes before the tail, so for 10485760 it is 10485745, where the trailer starts
            // in a file ending with this tail.
            const QByteArray tail = goodTrailer + le32(qint32(size - goodTrailer.size() - 4));
            QVERIFY(writeSparse(path, size, tail));
        }
        choose(window, path);
        QCOMPARE(shown(window), QStringLiteral("fwExec"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The whole file is read so the uploaded data can be compared byte for byte.
        const QByteArray bytes = file.readAll();
        QVERIFY(sync());
        // Counted after sync, so frames from the choice are already in.
        const int before = devices->uploads.size();
        Operator person;
        person.boxAnswer = QMessageBox::StandardButton(answer);
        child<QPushButton>(window, "button_fwExec")->click();
        const QStringList question {
            QStringLiteral("Обновление ПО|Размер выбранного файла обновления превышает %1. Продолжить?")
                .arg(sizeText(10485760, 0))};
        // The question appears only from 10485760 bytes; with No nothing is sent.
        QCOMPARE(person.boxes(), asked ? question : QStringList());
        QVERIFY(sync());
        QCOMPARE(devices->uploads.size(), before + (sent ? 1 : 0));
        if (!sent)
            return;
        const KernelDevices::Upload& upload = devices->uploads.last();
        QCOMPARE(upload.idobj, ukta);
        // Mode 2 for firmware uploads, as in moduleLoad; configuration files go as 1 and GSM files
        // as 0.
        QCOMPARE(upload.mode, 2);
        QCOMPARE(upload.name, QStringLiteral("ukt-03-v3.dat"));
        QVERIFY(upload.data == bytes);
        // The terminal gives the size with two decimals.
        QVERIFY(hasOutLine(window, QStringLiteral("Обновление ПО из файла \"ukt-03-v3.dat\" (%1)")
                                       .arg(sizeText(bytes.size(), 2))));
    }

    // What goes out is what was checked: a file replaced after its choice
    // is refused with the warning and not sent.
    void replacedFileIsNotSent_data()
    {
        // Each row replaces the chosen file with one that fails its own check: a device file of
        // another type, or a module file without its marker.
        QTest::addColumn<QByteArray>("chosen");
        QTest::addColumn<QByteArray>("replacement");
        QTest::addColumn<QString>("button");
        QTest::newRow("device firmware") << deviceFw(goodTrailer) << deviceFw(QByteArray("app\0ukt-02\0", 11))
                                         << "button_fwExec";
        QTest::newRow("module firmware") << moduleFw("192", '0') << QByteArray("no marker") << "button_fwLoad";
    }

    void replacedFileIsNotSent()
    {
        QFETCH(QByteArray, chosen);
        QFETCH(QByteArray, replacement);
        QFETCH(QString, button);
        DevSetup* window = open(1, ukta);
        QVERIFY(window);
        const QString path = fixture(QStringLiteral("replaced.dat"), chosen);
        choose(window, path);
        // The row's button must be on offer before the file is replaced.
        QVERIFY(!window->findChild<QWidget*>(button)->isHidden());
        // Overwritten after the choice, so only a check made at click time can catch it.
        QVERIFY(writeFile(path, replacement));
        QVERIFY(sync());
        const int before = devices->uploads.size();
        Operator person;
        window->findChild<QPushButton*>(button)->click();
        // Exactly one box: the warning, and no size question or other dialog.
        QCOMPARE(person.boxes().size(), 1);
        QVERIFY(person.boxes().first().startsWith(
            QStringLiteral("Внимание|Файл \"replaced.dat\" не подходит для обновления.\n")));
        QVERIFY(sync());
        QCOMPARE(devices->uploads.size(), before);
        QVERIFY(!terminalText(window).contains(QStringLiteral("Обновление ПО из файла")));
    }

    void moduleLoad()
    {
        DevSetup* window = open(1, ukta);
        QVERIFY(window);
        // Mode '2' with separate image parts, still offered as a module file.
        const QByteArray bytes = moduleFw("514", '2', "05", "image", "rest of the image");
        choose(window, fixture(QStringLiteral("module.bin"), bytes));
        QCOMPARE(shown(window), QStringLiteral("fwLoad fwExecModule"));
        child<QPushButton>(window, "button_fwLoad")->click();
        QVERIFY(sync());
        // Loading sends the file like a device firmware: mode 2, its own name and its bytes
        // unchanged.
        QCOMPARE(devices->uploads.last().mode, 2);
        QCOMPARE(devices->uploads.last().name, QStringLiteral("module.bin"));
        QVERIFY(devices->uploads.last().data == bytes);
        auto* start = child<QPushButton>(window, "button_fwExecModule");
        QVERIFY(start->menu());
        // Every UKT-A module of the device, in the Director's order.
        QStringList entries;
        QAction* second = nullptr;
        for (QAction* action : start->menu()->actions()) {
            // " (off)" marks disabled actions so that one would fail the comparison; sorting makes
            // it independent of order. The zone, having no module, is absent.
            entries << action->text() + (action->isEnabled() ? QString() : QStringLiteral(" (off)"));
            if (action->text() == QStringLiteral("Модуль связи"))
                second = action;
        }
        entries.sort();
        QCOMPARE(entries, (QStringList {QStringLiteral("Модуль охраны"), QStringLiteral("Модуль связи")}));
        QVERIFY(hasOutLine(window,
                           QStringLiteral("Обновление ПО из файла \"module.bin\" (%1)").arg(sizeText(bytes.size(), 2))));

        // The device reports the file loaded: the module may be chosen.
        QVERIFY(QTest::qWaitFor([start] { return start->isEnabled(); }, waitMs));
        second->trigger();
        // Triggering "Модуль связи" sends command 93 for cardB, the card of moduleB, and none for
        // cardA.
        QVERIFY(QTest::qWaitFor([&] { return moduleUpdates(cardB) == 1; }, waitMs));
        QCOMPARE(moduleUpdates(cardA), 0);
        QVERIFY(QTest::qWaitFor([&] { return hasOutLine(window, QStringLiteral("Обновление ПО модуля")); }, waitMs));
    }

    void moduleLoadWithoutModules()
    {
        DevSetup* window = open(1, lonely);
        QVERIFY(window);
        choose(window, fixture(QStringLiteral("module.bin"), moduleFw("192", '0')));
        child<QPushButton>(window, "button_fwLoad")->click();
        QMenu* menu = child<QPushButton>(window, "button_fwExecModule")->menu();
        QVERIFY(menu);
        // A device without modules gets a single disabled placeholder entry instead of an empty
        // menu.
        QCOMPARE(menu->actions().size(), 1);
        QCOMPARE(menu->actions().first()->text(), QStringLiteral("Нет модулей для обновления"));
        QVERIFY(!menu->actions().first()->isEnabled());
    }

    void gsmUpload_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("refusal");
        const QByteArray good = gsmFw("firmware of the deviceTVR11");
        QTest::newRow("good") << good << QString();
        // One extra byte with a zero CRC as well: the size refusal is the one reported.
        QTest::newRow("one byte too long, CRC wrong too")
            << gsmFw("firmware of the deviceTVR11", std::nullopt, 0) + 'x' << "Неверный размер файла";
        // XOR with 0x80 flips one bit of the correct CRC, so the value is wrong whatever the CRC
        // is, while the size stays right.
        QTest::newRow("wrong CRC") << gsmFw("firmware of the deviceTVR11", std::nullopt, crc8(good.mid(5)) ^ 0x80)
                                   << "Неверная контрольная сумма файла";
        QTest::newRow("no signature") << gsmFw("firmware of the device") << "Файл не содержит сигнатуру ПО";
        // A length of -1 is refused as a wrong size rather than read as a large one.
        QTest::newRow("negative length") << gsmFw("firmwareTVR11", -1) << "Неверный размер файла";
        QTest::newRow("3 bytes") << QByteArray("abc") << "Неверный размер файла";
    }

    void gsmUpload()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, refusal);
        DevSetup* window = open(1, gsm);
        QVERIFY(window);
        choose(window, fixture(QStringLiteral("gsm.bit"), bytes));
        QVERIFY(sync());
        const int uploads = devices->uploads.size();
        // GSM start frames counted before the click, to prove a refusal starts nothing.
        const int starts = kernel->countOf(1141);
        Operator person;
        child<QPushButton>(window, "button_fwExec")->click();
        QVERIFY(sync());
        if (!refusal.isEmpty()) {
            // A refusal shows one box titled "Обновление ПО" and sends neither data nor a start.
            QCOMPARE(person.boxes(), QStringList {QStringLiteral("Обновление ПО|") + refusal});
            QCOMPARE(devices->uploads.size(), uploads);
            QCOMPARE(kernel->countOf(1141), starts);
            return;
        }
        QCOMPARE(person.boxes(), QStringList());
        QCOMPARE(devices->uploads.size(), uploads + 1);
        // GSM files go as mode 0, unlike the mode 2 of device and module firmware.
        QCOMPARE(devices->uploads.last().mode, 0);
        QCOMPARE(devices->uploads.last().idobj, gsm);
        QVERIFY(devices->uploads.last().data == bytes);
        // The start follows the data, with the version text.
        const QList<KernelFrame> received = kernel->sim->received();
        int dataAt = -1;
        int startAt = -1;
        // The loop keeps the last index of each code, so the check is that the last start came
        // after the last data frame.
        for (int i = 0; i < received.size(); ++i) {
            if (received.at(i).code() == 1144)
                dataAt = i;
            if (received.at(i).code() == 1141)
                startAt = i;
        }
        QVERIFY(dataAt >= 0 && startAt > dataAt);
        // The start carries the device id and "TVR11", the signature at the end of the payload.
        QCOMPARE(received.at(startAt).body(), le32(gsm) + "TVR11");
        QVERIFY(hasOutLine(window,
                           QStringLiteral("Обновление ПО из файла \"gsm.bit\" (%1)").arg(sizeText(bytes.size(), 2))));

        // The stop.
        child<QPushButton>(window, "button_fwExecCancel")->click();
        QVERIFY(sync());
        // The stop carries -1 and then the device id.
        QCOMPARE(kernel->framesOf(1142).last().body(), le32(-1) + le32(gsm));
    }

    void configFilterAndWrite_data()
    {
        QTest::addColumn<int>("idobj");
        QTest::addColumn<int>("luid");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("file");
        // The written name is the one chosen, whatever it is: a renamed file or one with spaces.
        QTest::newRow("two files") << ukt2 << 77 << "Файл конфигурации (*.cf0 | *.cf1)" << "renamed.cf1";
        QTest::newRow("one file") << ukta << 41 << "Файл конфигурации (*.dcf)" << "my own name.dcf";
    }

    void configFilterAndWrite()
    {
        QFETCH(int, idobj);
        QFETCH(int, luid);
        QFETCH(QString, filter);
        QFETCH(QString, file);
        DevSetup* window = open(1, idobj);
        QVERIFY(window);
        // 18 bytes: the 16-byte text line and two binary bytes, which must arrive unchanged.
        const QByteArray bytes("; configuration\n\x01\x02", 18);
        const QString path = fixture(file, bytes);
        QVERIFY(sync());
        const int before = devices->uploads.size();
        {
            Operator person({path});
            child<QPushButton>(window, "button_confSet")->click();
            QCOMPARE(person.seen, QStringList {QStringLiteral("filter:") + filter});
            QCOMPARE(person.folders, QStringList {devFolder(luid)});
        }
        QVERIFY(sync());
        QCOMPARE(devices->uploads.size(), before + 1);
        QCOMPARE(devices->uploads.last().mode, 1);
        QCOMPARE(devices->uploads.last().name, file);
        // The simulator keeps the upload under its file name with exactly the bytes written.
        QCOMPARE(devices->file(idobj, file), bytes);
        QVERIFY(hasOutLine(window, QStringLiteral("Запись файла \"%1\" (%2)").arg(file, sizeText(bytes.size(), 2))));

        // A cancelled choice sends nothing; a file of 10 MiB asks first.
        {
            // A cancelled choice still opened the dialog once, and the upload count below stays at
            // before + 1.
            Operator cancelling({QString()});
            child<QPushButton>(window, "button_confSet")->click();
            QCOMPARE(cancelling.folders.size(), 1);
        }
        const QString large = files + QStringLiteral("/large.dcf");
        // Exactly the 10 MiB limit; declining the question sends nothing.
        QVERIFY(writeSparse(large, 10485760, "end"));
        Operator declining({large});
        declining.boxAnswer = QMessageBox::No;
        child<QPushButton>(window, "button_confSet")->click();
        QCOMPARE(declining.boxes(),
                 QStringList {QStringLiteral("Конфигурация|Размер выбранного файла конфигурации превышает %1. Продолжить?")
                                  .arg(sizeText(10485760, 0))});
        QVERIFY(sync());
        QCOMPARE(devices->uploads.size(), before + 1);
    }

    void configReadAndFolder()
    {
        DevSetup* window = open(1, ukt2);
        QVERIFY(window);
        // Removed first so the files compared below can only come from this read.
        QDir(devFolder(77)).removeRecursively();
        devices->setFile(ukt2, QStringLiteral("conf-ukt-02.cf0"), "first file");
        devices->setFile(ukt2, QStringLiteral("conf-ukt-02.cf1"), "second file");
        child<QPushButton>(window, "button_confGet")->click();
        // The folder is opened once reading has finished, so waiting for it also waits for both
        // files.
        QVERIFY(QTest::qWaitFor([&] { return !folders.opened.isEmpty(); }, waitMs));
        QFile first(devFolder(77) + QStringLiteral("/conf-ukt-02.cf0"));
        QFile second(devFolder(77) + QStringLiteral("/conf-ukt-02.cf1"));
        QVERIFY(first.open(QIODevice::ReadOnly) && second.open(QIODevice::ReadOnly));
        QCOMPARE(first.readAll(), QByteArray("first file"));
        QCOMPARE(second.readAll(), QByteArray("second file"));
        QCOMPARE(folders.opened, QList<QUrl>({QUrl::fromLocalFile(devFolder(77))}));

        // The folder button opens the same folder again without reading.
        child<QPushButton>(window, "button_confFolder")->click();
        QCOMPARE(folders.opened.size(), 2);
        QCOMPARE(folders.opened.last(), QUrl::fromLocalFile(devFolder(77)));
    }

    void password_data()
    {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QStringList>("seen");
        QTest::addColumn<bool>("sent");
        const QString entry = QStringLiteral("input:Пароль на доступ к конфигурации прибора");
        const QString confirm = QStringLiteral("input:Подтверждение пароля на доступ");
        // The mismatch box has an empty title; after it only the confirmation is asked again, not
        // the first entry.
        const QString mismatch = QStringLiteral("|Пароли не совпадают!");
        QTest::newRow("equal") << QStringList {"Секрет-42", "Секрет-42"} << QStringList {entry, confirm} << true;
        QTest::newRow("empty asks again")
            << QStringList {"", "Секрет-42", "Секрет-42"} << QStringList {entry, entry, confirm} << true;
        // The entries differ only in the case of the first letter, so the comparison is
        // case-sensitive.
        QTest::newRow("mismatch asks again") << QStringList {"Секрет-42", "секрет-42", "Секрет-42"}
                                             << QStringList {entry, confirm, mismatch, confirm} << true;
        QTest::newRow("cancel after the first") << QStringList {"Секрет-42", QString()} << QStringList {entry, confirm}
                                                << false;
        QTest::newRow("cancel at once") << QStringList {QString()} << QStringList {entry} << false;
    }

    void password()
    {
        QFETCH(QStringList, entries);
        QFETCH(QStringList, seen);
        QFETCH(bool, sent);
        DevSetup* window = open(1, ukta);
        QVERIFY(window);
        QVERIFY(sync());
        // Counted after sync so only this click's commands are compared.
        const int before = deviceCommands(ukta).size();
        // Cleared so only this test's log lines are searched for the password.
        logcollector::clear();
        Operator person({}, entries);
        child<QPushButton>(window, "button_pwdInstall")->click();
        QCOMPARE(person.seen, seen);
        for (const QString& looks : qAsConst(person.inputLooks))
            QCOMPARE(looks, QStringLiteral("УКТ|1|1|400"));
        QVERIFY(sync());
        const QList<QPair<int, QString>> commands = deviceCommands(ukta).mid(before);
        if (!sent) {
            QCOMPARE(commands.size(), 0);
            return;
        }
        // Exactly one command 92, carrying the password as its text.
        QCOMPARE(commands, (QList<QPair<int, QString>> {{92, QStringLiteral("Секрет-42")}}));
        QVERIFY(hasOutLine(window, QStringLiteral("Установка пароля на доступ к конфигурации прибора")));
        // The message log shows the command, never the password.
        const QStringList logged = logcollector::logged();
        // At least one log line shows "***" where the password would be.
        QVERIFY(logcollector::count([](const QString& line) { return line.contains(QStringLiteral("***")); }) > 0);
        for (const QString& line : logged)
            QVERIFY2(!line.contains(QStringLiteral("Секрет-42")), qPrintable(line));
        QVERIFY(!terminalText(window).contains(QStringLiteral("Секрет-42")));
    }

    void passwordCheckAndRemove_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("command");
        QTest::addColumn<QString>("line");
        QTest::newRow("check") << "button_pwdCheck" << 90
                               << "Проверка наличия пароля на доступ к конфигурации прибора";
        QTest::newRow("remove") << "button_pwdRemove" << 91 << "Сброс пароля на доступ к конфигурации прибора";
    }

    void passwordCheckAndRemove()
    {
        QFETCH(QString, button);
        QFETCH(int, command);
        QFETCH(QString, line);
        DevSetup* window = open(1, ukta);
        QVERIFY(window);
        QVERIFY(sync());
        const int before = deviceCommands(ukta).size();
        window->findChild<QPushButton*>(button)->click();
        QVERIFY(sync());
        // Each button sends one command without text: 90 to check, 91 to remove.
        QCOMPARE(deviceCommands(ukta).mid(before), (QList<QPair<int, QString>> {{command, QString()}}));
        QVERIFY(hasOutLine(window, line));
    }

    void configMenu()
    {
        DevSetup* window = open(1, ukta);
        QVERIFY(window);
        auto* tree = child<QTreeWidget>(window, "treeWidget");
        // Row -1 selects the window's own device, any other row that child of it; the context menu
        // is found by its object name under the tree and only its configuration entries are kept.
        const auto entries = [&](int row) {
            tree->setCurrentItem(row < 0 ? tree->topLevelItem(0) : tree->topLevelItem(0)->child(row));
            window->showContextMenu(QPoint(5, 5));
            auto* menu = tree->findChild<QMenu*>(QStringLiteral("devSetupMenu"));
            QStringList texts;
            for (QAction* action : menu->actions()) {
                if (action->text().startsWith(QStringLiteral("Конфигурация:")))
                    texts << action->text();
            }
            return std::make_pair(menu, texts);
        };
        auto [menu, texts] = entries(-1);
        QCOMPARE(texts, (QStringList {QStringLiteral("Конфигурация: Записать в прибор..."),
                                      QStringLiteral("Конфигурация: Прочитать из прибора")}));
        // Counted before triggering, so the wait below proves the read entry made one request.
        const int requests = devices->fileRequests();
        for (QAction* action : menu->actions()) {
            if (action->text() == QStringLiteral("Конфигурация: Прочитать из прибора"))
                action->trigger();
        }
        menu->close();
        QVERIFY(QTest::qWaitFor([&] { return devices->fileRequests() == requests + 1; }, waitMs));
        // A module is not the window's own device.
        auto [moduleMenu, moduleTexts] = entries(0);
        // A module selected in the tree gets no configuration entries.
        QCOMPARE(moduleTexts, QStringList());
        moduleMenu->close();
    }

    // Without the configuration right the menu has no configuration entries
    // and each sending slot refuses before any dialog; the folder opens.
    void withoutConfigurationRight()
    {
        DevSetup* window = open(1, ukta);
        QVERIFY(window);
        QVERIFY(setRights({rightCommands, rightFwupd}));
        // Tab 2 is the configuration tab (drawnFirmwareTab shows it at index 2).
        QVERIFY(QTest::qWaitFor([&] { return !child<QTabWidget>(window, "tabWidget")->isTabEnabled(2); }, waitMs));
        window->showContextMenu(QPoint(5, 5));
        auto* menu = child<QTreeWidget>(window, "treeWidget")->findChild<QMenu*>(QStringLiteral("devSetupMenu"));
        for (QAction* action : menu->actions())
            QVERIFY(!action->text().startsWith(QStringLiteral("Конфигурация")));
        menu->close();

        QVERIFY(sync());
        const int sent = kernel->countOf(1107) + kernel->countOf(1144) + kernel->countOf(1147);
        const QList<QPair<const char*, QString>> sending {
            {"on_button_confSet_clicked", QStringLiteral("Записать в прибор...")},
            {"on_button_confGet_clicked", QStringLiteral("Прочитать из прибора")},
            {"on_button_pwdCheck_clicked", QStringLiteral("Проверить наличие пароля")},
            {"on_button_pwdInstall_clicked", QStringLiteral("Установить пароль")},
            {"on_button_pwdRemove_clicked", QStringLiteral("Убрать пароль")}};
        for (const auto& slot : sending) {
            // The Operator is given a file and two passwords, so a slot that got as far as a
            // dialog would add a "filter:" or "input:" entry and fail the comparison.
            Operator person({files + QStringLiteral("/any.dcf")}, {QStringLiteral("pw"), QStringLiteral("pw")});
            invoke(window, slot.first);
            QCOMPARE(person.seen, QStringList {QStringLiteral("Не удалось выполнить команду|Недостаточно прав для "
                                                              "выполнения команды\n\"%1\"")
                                                   .arg(slot.second)});
        }
        QVERIFY(sync());
        QCOMPARE(kernel->countOf(1107) + kernel->countOf(1144) + kernel->countOf(1147), sent);
        // Opening the folder needs no right; init cleared the URL list, so exactly this one is
        // expected.
        invoke(window, "on_button_confFolder_clicked");
        QCOMPARE(folders.opened, QList<QUrl>({QUrl::fromLocalFile(devFolder(41))}));
    }

    // Without the firmware right no firmware slot sends, whatever reaches it.
    void withoutFirmwareRight()
    {
        DevSetup* window = open(1, ukta);
        QVERIFY(window);
        QVERIFY(setRights({rightCommands, rightConfupd}));
        auto* tabs = child<QTabWidget>(window, "tabWidget");
        // The tab is looked up by its widget rather than by a fixed index.
        const int firmwareTab = tabs->indexOf(child<QWidget>(window, "tabFwupd"));
        QVERIFY(QTest::qWaitFor([&] { return !tabs->isTabEnabled(firmwareTab); }, waitMs));
        QVERIFY(sync());
        // Uploads, module updates as card commands, the GSM start and stop.
        const auto firmwareFrames = [&] {
            return kernel->countOf(1144) + kernel->countOf(1104) + kernel->countOf(1141) + kernel->countOf(1142);
        };
        const int before = firmwareFrames();
        const QList<QPair<std::function<void()>, QString>> sending {
            {[&] { invoke(window, "on_button_fwExec_clicked"); }, QStringLiteral("Начать обновление")},
            {[&] { invoke(window, "on_button_fwLoad_clicked"); }, QStringLiteral("Загрузить ПО в прибор")},
            {[&] { window->execSetupFWModule(10); }, QStringLiteral("Начать обновление модуля")},
            {[&] { invoke(window, "on_button_fwExecCancel_clicked"); }, QStringLiteral("Прервать")}};
        for (const auto& slot : sending) {
            Operator person;
            slot.first();
            QCOMPARE(person.seen, QStringList {QStringLiteral("Не удалось выполнить команду|Недостаточно прав для "
                                                              "выполнения команды\n\"%1\"")
                                                   .arg(slot.second)});
        }
        QVERIFY(sync());
        QCOMPARE(firmwareFrames(), before);
    }

    void pathLabel()
    {
        DevSetup* window = open(1, ukta);
        QVERIFY(window);
        QString folder = files;
        // Five long folder names make the path much wider than the label.
        for (int i = 1; i <= 5; ++i)
            folder += QStringLiteral("/папка_с_длинным_именем_%1").arg(i);
        QVERIFY(QDir().mkpath(folder));
        const QString path = folder + QStringLiteral("/ukt-03-v3.dat");
        QVERIFY(writeFile(path, deviceFw(goodTrailer)));
        // Exposed on screen so the label has real widths to fit its text into.
        QVERIFY(QTest::qWaitForWindowExposed(window));
        child<QTabWidget>(window, "tabWidget")->setCurrentIndex(1);
        choose(window, path);
        auto* label = child<QLabel>(window, "label_fwPath");
        const QFontMetrics metrics(label->font());
        const QStringList sections = path.split(QLatin1Char('/'));
        // sections of an absolute path begin with an empty one, so form(1) keeps only the leading
        // slash, as the check below confirms.
        const auto form = [&](int kept) {
            return QStringList(sections.mid(0, kept)).join(QLatin1Char('/')) + QStringLiteral("/.../ukt-03-v3.dat");
        };
        const auto fitsIn = [&](int width, const QString& text) {
            label->setFixedWidth(width);
            return QTest::qWaitFor([&] { return label->text() == text; }, waitMs);
        };
        // Ten pixels of margin: the whole path fits and is shown unshortened.
        QVERIFY(fitsIn(metrics.horizontalAdvance(path) + 10, path));
        // Narrower: the longest form that fits, its last folders as "...".
        const int kept = sections.size() - 3;
        QVERIFY(fitsIn(metrics.horizontalAdvance(form(kept)) + 2, form(kept)));
        QVERIFY(fitsIn(metrics.horizontalAdvance(form(2)) + 2, form(2)));
        // Too narrow even for the shortest form: that form, cut by the label.
        QVERIFY(fitsIn(20, form(1)));
        QCOMPARE(form(1), QStringLiteral("/.../ukt-03-v3.dat"));

        // The window's own narrowing refits the label too.
        label->setMinimumWidth(1);
        label->setMaximumWidth(QWIDGETSIZE_MAX);
        window->resize(1600, 650);
        // A wide window gives more than the shortest form.
        QVERIFY(QTest::qWaitFor([&] { return label->text() != form(1); }, waitMs));
        const QString wide = label->text();
        window->resize(700, 650);
        QVERIFY(QTest::qWaitFor([&] { return label->text() != wide; }, waitMs));
        QVERIFY(label->text().endsWith(QStringLiteral("/.../ukt-03-v3.dat")));
        // After narrowing, the new text still ends in the shortened form and fits inside the
        // label.
        QVERIFY(metrics.horizontalAdvance(label->text()) < label->width());
    }

    // The connection gone: every send tells its failure, and the GSM update
    // is not started for data that did not go.
    void offline()
    {
        // Both windows use kernel 2, so resetting it takes only their link down.
        DevSetup* gsmWindow = open(2, gsm);
        DevSetup* window = open(2, ukta);
        QVERIFY(gsmWindow && window);
        // The files are chosen while still online, so the upload buttons are on offer.
        choose(gsmWindow, fixture(QStringLiteral("gsm.bit"), gsmFw("dataTVR11")));
        choose(window, fixture(QStringLiteral("ukt-03-v3.dat"), deviceFw(goodTrailer)));
        // Destroys the second simulator; the wait below confirms the link is down before any
        // click.
        kernel2.reset();
        QVERIFY(QTest::qWaitFor([] { return !tvrkernel(2)->linkOnline(); }, waitMs));
        // One Operator serves every click: the configuration file goes to confSet's dialog.
        Operator person({fixture(QStringLiteral("offline.dcf"), "conf")});

        child<QPushButton>(gsmWindow, "button_fwExec")->click();
        QVERIFY(hasOutLine(gsmWindow, QStringLiteral("Не удалось отправить файл обновления ПО")));
        QVERIFY(!terminalText(gsmWindow).contains(QStringLiteral("Обновление ПО из файла")));
        child<QPushButton>(window, "button_fwExec")->click();
        QVERIFY(hasOutLine(window, QStringLiteral("Не удалось отправить файл обновления ПО")));
        child<QPushButton>(window, "button_pwdCheck")->click();
        // A failed request is marked "<> " rather than "<- ".
        QVERIFY(lineOf(window, QStringLiteral("Не удалось отправить запрос")).startsWith(QStringLiteral("<> ")));
        child<QPushButton>(window, "button_confSet")->click();
        QVERIFY(hasOutLine(window, QStringLiteral("Не удалось отправить файл конфигурации")));
        // No box: each failure is reported only in the terminal.
        QCOMPARE(person.boxes(), QStringList());
    }

    void drawnFirmwareTab()
    {
        DevSetup* window = open(1, ukta);
        QVERIFY(window);
        window->resize(900, 600);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        child<QTabWidget>(window, "tabWidget")->setCurrentIndex(1);
        choose(window, fixture(QStringLiteral("module-514.bin"), moduleFw("514", '1', "12")));
        QCoreApplication::processEvents();
        // The grabbed images are saved beside the test files.
        QVERIFY(window->grab().save(testroot::path() + QStringLiteral("/devsetup_firmware.png")));
        QCOMPARE(child<QLabel>(window, "label_fwInfo")->text(), QStringLiteral("ПО для модуля \"Модуль 543\" v. 12"));
        QCOMPARE(shown(window), QStringLiteral("fwLoad fwExecModule"));
        QVERIFY(child<QWidget>(window, "button_fwOpen")->isEnabled());
        QVERIFY(child<QWidget>(window, "button_fwLoad")->isVisible());
        // Still disabled: nothing has been loaded into the device.
        QVERIFY(!child<QWidget>(window, "button_fwExecModule")->isEnabled());
        QCOMPARE(child<QLabel>(window, "label_fwPath")->toolTip(),
                 QDir::toNativeSeparators(files + QStringLiteral("/module-514.bin")));

        child<QTabWidget>(window, "tabWidget")->setCurrentIndex(2);
        QCoreApplication::processEvents();
        QVERIFY(window->grab().save(testroot::path() + QStringLiteral("/devsetup_configuration.png")));
        // On the configuration tab every button is shown and enabled with all rights.
        for (const char* name : {"button_confGet", "button_confSet", "button_confFolder", "button_pwdCheck",
                                 "button_pwdInstall", "button_pwdRemove"})
            QVERIFY2(child<QWidget>(window, name)->isVisible() && child<QWidget>(window, name)->isEnabled(), name);
    }
};

// Creates the QApplication the widgets need and runs every private slot as a test.
QTEST_MAIN(TestDevSetupFirmware)
#include "tst_devsetupfirmware.moc"
