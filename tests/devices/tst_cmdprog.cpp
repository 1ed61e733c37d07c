// The progress window of console-equipment commands: its states as event
// sequences, the message colour, the bar and the null message; then the whole
// road through the real Director from the command's send to the Kernel
// simulator's progress reports, with two units cascaded and `shut`.
#include "devices/cmdprog.h"

#include "tests/devices/dialogtesting.h"
#include "tests/director/directorfixture.h"
#include "tests/sim/kernel/kernelcommands.h"

#include <QtTest>
#include <QtWidgets>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace directorfixture;

namespace {

constexpr int unit = 60;        // a commutator: labelled by name and address
// A second commutator on the same connection, for the cascaded window.
constexpr int secondUnit = 61;
constexpr int program = 62;     // a controller program without its controller

// Both simulators share this data, so the same object ids exist on connections 1 and 2.
KernelData base()
{
    KernelData data;
    data.userid = 12;
    data.ranges = {1};
    data.objects = {KernelData::object(unit, 0, 156, 1, QStringLiteral("Коммутатор 1")),
                    KernelData::object(secondUnit, 0, 156, 1, QStringLiteral("Коммутатор 2")),
                    KernelData::object(program, 0, 170, 0, QStringLiteral("Программа"))};
    return data;
}

template <typename T>
T* child(QWidget* window, const char* name)
{
    return window->findChild<T*>(QLatin1String(name));
}

// The colour the message is drawn in, by its name where it is one of the two.
QString colourOf(CmdProg* window)
{
    // ensurePolished applies the style before the palette is read; any colour but the two comes
    // back as its hex name, so a failure message shows it.
    QLabel* label = child<QLabel>(window, "label_msg");
    label->ensurePolished();
    const QColor colour = label->palette().color(label->foregroundRole());
    if (colour == QColor(Qt::red))
        return QStringLiteral("red");
    if (colour == QColor(Qt::black))
        return QStringLiteral("black");
    return colour.name();
}

// Linearises one sRGB channel given as 0 to 255: 0 gives 0 and 255 gives 1.
double channel(int value)
{
    const double c = value / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// Relative luminance from the linear channels, 0 for black and 1 for white.
double luminance(QRgb colour)
{
    return 0.2126 * channel(qRed(colour)) + 0.7152 * channel(qGreen(colour)) + 0.0722 * channel(qBlue(colour));
}

// The contrast ratio of two colours, from 1 (the same) to 21 (black and white).
double contrast(QRgb a, QRgb b)
{
    // Black against white gives (1 + 0.05) / (0 + 0.05) = 21; a colour against itself gives 1.
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

void closeAll()
{
    // Copies the windows first, since deleting one takes it out of the pool being iterated.
    const auto windows = CmdProg::pool.values();
    for (CmdProg* window : windows)
        delete window;
}

} // namespace

class TestCmdProg : public QObject
{
    Q_OBJECT

    std::unique_ptr<SimKernel> kernel;
    std::unique_ptr<SimKernel> second;
    // Kept so tests can script the progress reports the first kernel sends for each command.
    KernelCommands* commands = nullptr;

private slots:
    // The two connects stand in for the main window: cmtcmd registers the unit as awaited and
    // cmdprogress shows a report; being queued, the slots run from the event loop in the order the
    // signals came, so the await is in place before the first report.
    void initTestCase()
    {
        prepareRoot();
        kernel = std::make_unique<SimKernel>(base());
        second = std::make_unique<SimKernel>(base());
        commands = new KernelCommands(kernel->sim.get(), kernel->sim.get());
        new KernelCommands(second->sim.get(), second->sim.get());
        QVERIFY(kernel->listen());
        QVERIFY(second->listen());
        QVERIFY(configure({kernelEntry("Ядро", kernel->port()), kernelEntry("Второе", second->port())}));
        Director::getInstance()->reinit();
        QVERIFY(goOnline(1));
        QVERIFY(goOnline(2));
        // As the main window will: both reach it queued.
        Director* director = Director::getInstance();
        connect(director, &Director::cmtcmd, this, [](int idtvrkernel, int idobj) { CmdProg::wait(idtvrkernel, idobj); },
                Qt::QueuedConnection);
        connect(director, &Director::cmdprogress, this,
                [](int idtvrkernel, int idobj, int total, QString msg, QString label) {
                    CmdProg::showProgress(nullptr, idtvrkernel, idobj, total, msg, label);
                },
                Qt::QueuedConnection);
    }

    void cleanup()
    {
        closeAll();
        QVERIFY(CmdProg::pool.isEmpty());
        // A key left awaited would let the next test's first report open a window.
        CmdProg::awaits.clear();
    }

    void cleanupTestCase() { QVERIFY(closeAllConnections()); }

    // Steps: "w" wait, "r" a report, "c" the operator closes the window.
    // Results: "T"/"F" for wait and report, "-" for a close.
    void states_data()
    {
        // Trace of "wrwcr": wait T, the report opens T, a wait on the open window T, close, then
        // the report finds the key still awaited and opens a new window T. Without that second
        // wait, as in "wrcr", the report after the close is dropped; a second wait with no window
        // gives F; a report to an open window leaves an await in place.
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("results");
        QTest::addColumn<bool>("open");
        QTest::addColumn<bool>("awaited");
        QTest::newRow("idle: dropped") << "r" << "F" << false << false;
        QTest::newRow("awaited") << "w" << "T" << false << true;
        QTest::newRow("awaited: the report opens") << "wr" << "TT" << true << false;
        QTest::newRow("awaited twice") << "wwr" << "TFT" << true << false;
        QTest::newRow("open: reports update") << "wrr" << "TTT" << true << false;
        QTest::newRow("open and awaited") << "wrwr" << "TTTT" << true << true;
        QTest::newRow("open and awaited, closed") << "wrwc" << "TTT-" << false << true;
        QTest::newRow("closed and awaited again: opens") << "wrwcr" << "TTT-T" << true << false;
        QTest::newRow("closed: the next report dropped") << "wrcr" << "TT-F" << false << false;
    }

    void states()
    {
        QFETCH(QString, steps);
        QFETCH(QString, results);
        QFETCH(bool, open);
        QFETCH(bool, awaited);
        QString got;
        QPointer<CmdProg> first;
        // Each step's return value, or a dash for a close, is appended to got, so one comparison
        // checks the whole sequence.
        for (const QChar step : steps) {
            if (step == QLatin1Char('w')) {
                got += CmdProg::wait(1, unit) ? QLatin1Char('T') : QLatin1Char('F');
            } else if (step == QLatin1Char('r')) {
                got += CmdProg::showProgress(nullptr, 1, unit, 50, QStringLiteral("Шаг"), QString()) ? QLatin1Char('T')
                                                                                                     : QLatin1Char('F');
                if (!first)
                    first = CmdProg::pool.value(CmdProg::Key(1, unit));
            } else {
                CmdProg* window = CmdProg::pool.value(CmdProg::Key(1, unit));
                QVERIFY(window);
                // Closing takes the window out of the pool at once, before
                // its deletion: a report right after it finds no window.
                press(*window, QDialogButtonBox::Close);
                QVERIFY(!CmdProg::pool.contains(CmdProg::Key(1, unit)));
                got += QLatin1Char('-');
            }
        }
        QCOMPARE(got, results);
        // What closing left behind is gone now.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(CmdProg::pool.contains(CmdProg::Key(1, unit)), open);
        QCOMPARE(CmdProg::pool.size(), open ? 1 : 0);
        // awaits is checked apart from pool: a key may be awaited with or without an open window.
        QCOMPARE(CmdProg::awaits.contains(CmdProg::Key(1, unit)), awaited);
        if (open)
            QVERIFY(CmdProg::pool.value(CmdProg::Key(1, unit))->isVisible());
    }

    void messageColour_data()
    {
        QTest::addColumn<QString>("msg");
        QTest::addColumn<QString>("colour");
        QTest::newRow("mark in capitals") << "Загрузка (НЕ выполнена)" << "red";
        QTest::newRow("mark in small letters") << "(не выполнено)" << "red";
        QTest::newRow("mark in mixed letters") << "итог (Не удалось)" << "red";
        QTest::newRow("word without parenthesis") << "НЕ выполнено" << "black";
        QTest::newRow("no blank behind") << "(НЕвыполнено" << "black";
        QTest::newRow("plain") << "Выполнено" << "black";
    }

    // Red marks a parenthesis followed by не in any letter case and a blank; without the
    // parenthesis or the blank the text stays black. The label argument becomes the tooltip.
    void messageColour()
    {
        QFETCH(QString, msg);
        QFETCH(QString, colour);
        QVERIFY(CmdProg::wait(1, unit));
        QVERIFY(CmdProg::showProgress(nullptr, 1, unit, 10, msg, QStringLiteral("оператор")));
        CmdProg* window = CmdProg::pool.value(CmdProg::Key(1, unit));
        QCOMPARE(child<QLabel>(window, "label_msg")->text(), msg);
        QCOMPARE(colourOf(window), colour);
        QCOMPARE(child<QLabel>(window, "label_msg")->toolTip(), QStringLiteral("оператор"));
    }

    // A new window shows the placeholder until a message comes; a null message leaves text and
    // colour as they were, but the tooltip is replaced even by a null label.
    void nullMessageKeepsTheLast()
    {
        QVERIFY(CmdProg::wait(1, unit));
        QVERIFY(CmdProg::showProgress(nullptr, 1, unit, 10, QString(), QStringLiteral("a")));
        CmdProg* window = CmdProg::pool.value(CmdProg::Key(1, unit));
        auto* msg = child<QLabel>(window, "label_msg");
        QCOMPARE(msg->text(), QStringLiteral("<сообщение>"));
        QVERIFY(CmdProg::showProgress(nullptr, 1, unit, 20, QStringLiteral("(не готово)"), QStringLiteral("b")));
        QVERIFY(CmdProg::showProgress(nullptr, 1, unit, 30, QString(), QString()));
        QCOMPARE(msg->text(), QStringLiteral("(не готово)"));
        QCOMPARE(colourOf(window), QStringLiteral("red"));
        QCOMPARE(msg->toolTip(), QString());
        // An empty message is a message: it replaces the text.
        QVERIFY(CmdProg::showProgress(nullptr, 1, unit, 30, QLatin1String(""), QString()));
        QCOMPARE(msg->text(), QString());
        QCOMPARE(colourOf(window), QStringLiteral("black"));
    }

    void bar_data()
    {
        QTest::addColumn<QList<int>>("totals");
        QTest::addColumn<int>("value");
        // Totals outside 0 to 100, such as -1 or 150, leave the bar where it was, and a new window
        // starts at 0.
        QTest::newRow("no total on a new window") << QList<int>{-1} << 0;
        QTest::newRow("full") << QList<int>{100} << 100;
        QTest::newRow("part") << QList<int>{40} << 40;
        QTest::newRow("beyond the range keeps the value") << QList<int>{40, 150} << 40;
        QTest::newRow("no total later keeps the value") << QList<int>{40, -1} << 40;
    }

    void bar()
    {
        QFETCH(QList<int>, totals);
        QFETCH(int, value);
        QVERIFY(CmdProg::wait(1, unit));
        for (int total : totals)
            QVERIFY(CmdProg::showProgress(nullptr, 1, unit, total, QStringLiteral("x"), QString()));
        auto* bar = child<QProgressBar>(CmdProg::pool.value(CmdProg::Key(1, unit)), "progressBar_common");
        QCOMPARE(bar->minimum(), 0);
        QCOMPARE(bar->maximum(), 100);
        QCOMPARE(bar->value(), value);
    }

    // The plain bar under the theme: its text over the green chunks and the
    // white groove (and the light gaps between chunks) stands out from what
    // lies beneath by at least 4 to 1 (black on the theme's green is 4.09).
    void barTextReadable_data()
    {
        QTest::addColumn<int>("total");
        QTest::addColumn<bool>("overChunks");
        QTest::newRow("empty") << 0 << false;
        QTest::newRow("half") << 50 << false;
        QTest::newRow("full") << 100 << true;
    }

    void barTextReadable()
    {
        QFETCH(int, total);
        QFETCH(bool, overChunks);
        QVERIFY(CmdProg::wait(1, unit));
        QVERIFY(CmdProg::showProgress(nullptr, 1, unit, total, QStringLiteral("x"), QString()));
        CmdProg* window = CmdProg::pool.value(CmdProg::Key(1, unit));
        auto* bar = child<QProgressBar>(window, "progressBar_common");
        // The bar must be a plain QProgressBar so the theme's sheet styles it as in use; the sheet
        // is read from the source tree named by OPDESK_SOURCE_DIR.
        QCOMPARE(bar->metaObject(), &QProgressBar::staticMetaObject);
        QFile sheet(qEnvironmentVariable("OPDESK_SOURCE_DIR") + QStringLiteral("/style/Tvr3x/1 progressbar.css"));
        QVERIFY2(sheet.open(QIODevice::ReadOnly), qPrintable(sheet.fileName()));
        window->setStyleSheet(QString::fromUtf8(sheet.readAll()));
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QCOMPARE(bar->text(), QStringLiteral("%1%").arg(total));

        bar->setTextVisible(false);
        // Grabbing once without and once with the text makes every differing pixel a text pixel,
        // and the first image the ground beneath it.
        const QImage beneath = bar->grab().toImage().convertToFormat(QImage::Format_RGB32);
        bar->setTextVisible(true);
        const QImage drawn = bar->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QVERIFY(QDir().mkpath(testroot::path()));
        // The screenshot is kept under the test root for inspection by eye.
        QVERIFY(window->grab().save(testroot::path() + QStringLiteral("/cmdprog-%1.png").arg(total)));
        // The text's strongest pixel over each kind of ground, dark (the
        // chunks) and light (the groove).
        double best[2] = {0, 0};
        for (int y = 0; y < drawn.height(); ++y) {
            for (int x = 0; x < drawn.width(); ++x) {
                const QRgb under = beneath.pixel(x, y);
                const QRgb text = drawn.pixel(x, y);
                if (under == text)
                    continue;
                // 0.179 is where black and white give the same contrast: (0.179 + 0.05) / 0.05 ≈
                // 1.05 / (0.179 + 0.05) ≈ 4.58; dark ground goes to best[1], light to best[0].
                const bool dark = luminance(under) < 0.179;
                best[dark] = std::max(best[dark], contrast(under, text));
            }
        }
        QVERIFY(best[0] > 0 || best[1] > 0);
        // Only the full bar puts text over the chunks; at 0 and 50 it lies over the groove alone.
        QCOMPARE(best[1] > 0, overChunks);
        for (const double ground : best)
            QVERIFY2(ground == 0 || ground >= 4.0, qPrintable(QString::number(ground)));
    }

    void windowForm()
    {
        // Connection 9 is not configured, so nothing labels object 5.
        QVERIFY(CmdProg::wait(9, 5));
        // An object nobody can label: empty title and detail lines.
        QVERIFY(CmdProg::showProgress(nullptr, 9, 5, 10, QStringLiteral("x"), QString()));
        CmdProg* window = CmdProg::pool.value(CmdProg::Key(9, 5));
        QCOMPARE(window->windowTitle(), QStringLiteral("Результат обработки команды"));
        QCOMPARE(child<QLabel>(window, "label_title")->text(), QString());
        QCOMPARE(child<QLabel>(window, "label_info")->text(), QString());
        QVERIFY(hasTitleBarFlags(*window, true));
        QVERIFY(window->testAttribute(Qt::WA_DeleteOnClose));
        QCOMPARE(child<QProgressBar>(window, "progressBar_common")->property("styleclass").toString(),
                 QStringLiteral("green"));
        QPointer<CmdProg> closed = window;
        // Escape takes the window out of the pool at once and the deletion follows, as with the
        // title bar's close below.
        QTest::keyClick(window, Qt::Key_Escape);
        QVERIFY(CmdProg::pool.isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(closed.isNull(), waitMs);
        // The title bar's button closes it too.
        QVERIFY(CmdProg::wait(9, 5));
        QVERIFY(CmdProg::showProgress(nullptr, 9, 5, 10, QStringLiteral("x"), QString()));
        closed = CmdProg::pool.value(CmdProg::Key(9, 5));
        QVERIFY(closed->close());
        QVERIFY(CmdProg::pool.isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(closed.isNull(), waitMs);
    }

    void roadFromTheCommand()
    {
        // The script sends total -1 with a start message, then 40 with a marked message, then 100
        // with a null message, so each window ends full and still shows the second message in red.
        commands->progress = {{-1, QStringLiteral("Начало"), QStringLiteral("оператор")},
                              {40, QStringLiteral("Ответ (не получен)"), QStringLiteral("оператор")},
                              {100, QString(), QStringLiteral("оператор")}};
        QVERIFY(tvrkernel(1)->sendCmtcmdGetVersion(unit));
        QVERIFY(tvrkernel(1)->sendCmtcmdGetVersion(secondUnit));
        QTRY_COMPARE_WITH_TIMEOUT(CmdProg::pool.size(), 2, waitMs);
        CmdProg* first = CmdProg::pool.value(CmdProg::Key(1, unit));
        CmdProg* next = CmdProg::pool.value(CmdProg::Key(1, secondUnit));
        QVERIFY(first && next);
        auto* bar = child<QProgressBar>(first, "progressBar_common");
        QTRY_COMPARE_WITH_TIMEOUT(bar->value(), 100, waitMs);
        QTRY_COMPARE_WITH_TIMEOUT(child<QProgressBar>(next, "progressBar_common")->value(), 100, waitMs);
        QCOMPARE(child<QLabel>(first, "label_msg")->text(), QStringLiteral("Ответ (не получен)"));
        QCOMPARE(colourOf(first), QStringLiteral("red"));
        QCOMPARE(child<QLabel>(first, "label_msg")->toolTip(), QStringLiteral("оператор"));
        QCOMPARE(child<QLabel>(first, "label_title")->text(), QStringLiteral("Коммутатор 1"));
        // The detail line ends with the unit's object id in parentheses.
        QVERIFY(child<QLabel>(first, "label_info")->text().endsWith(QStringLiteral("(60)")));
        QCOMPARE(child<QLabel>(next, "label_title")->text(), QStringLiteral("Коммутатор 2"));
        QVERIFY(CmdProg::awaits.isEmpty());
        // Each unit has its window, the later 10 px right and down.
        QCOMPARE(next->pos(), first->pos() + QPoint(10, 10));

        QVERIFY(QDir().mkpath(testroot::path()));
        QTest::qWait(200);
        QScreen* screen = QGuiApplication::primaryScreen();
        // Both windows with a 20 px margin, grabbed from the screen so the cascade shows as the
        // operator sees it.
        const QRect both = first->frameGeometry().united(next->frameGeometry()).adjusted(-20, -20, 20, 20);
        QVERIFY(screen->grabWindow(0, both.x(), both.y(), both.width(), both.height())
                    .save(testroot::path() + QStringLiteral("/cmdprog-cascade.png")));
        QVERIFY(first->grab().save(testroot::path() + QStringLiteral("/cmdprog.png")));

        // A unit without labels of its own is named by its object's label.
        QVERIFY(tvrkernel(1)->sendCmtcmdGetVersion(program));
        QTRY_COMPARE_WITH_TIMEOUT(CmdProg::pool.size(), 3, waitMs);
        CmdProg* lone = CmdProg::pool.value(CmdProg::Key(1, program));
        QCOMPARE(child<QLabel>(lone, "label_title")->text(), QStringLiteral("Программа"));
        QCOMPARE(child<QLabel>(lone, "label_info")->text(), QString());

        // A second command of the same unit: its reports go to the open window.
        commands->progress = {{100, QStringLiteral("Готово"), QString()}};
        QVERIFY(tvrkernel(1)->sendCmtcmdGetVersion(unit));
        QTRY_COMPARE_WITH_TIMEOUT(child<QLabel>(first, "label_msg")->text(), QStringLiteral("Готово"), waitMs);
        QCOMPARE(colourOf(first), QStringLiteral("black"));
        // The second command reused the first window rather than opening a fourth.
        QCOMPARE(CmdProg::pool.size(), 3);
    }

    void shutKeepsOtherConnections()
    {
        commands->progress.clear();
        QVERIFY(tvrkernel(1)->sendCmtcmdGetVersion(unit));
        QVERIFY(tvrkernel(2)->sendCmtcmdGetVersion(unit));
        QTRY_COMPARE_WITH_TIMEOUT(CmdProg::pool.size(), 2, waitMs);
        // Awaited without any window, to show that shut leaves awaits alone.
        QVERIFY(CmdProg::wait(1, secondUnit));
        QPointer<CmdProg> gone = CmdProg::pool.value(CmdProg::Key(1, unit));
        CmdProg* stays = CmdProg::pool.value(CmdProg::Key(2, unit));
        // Connections 1 and 2 each show a window for the same unit; shut(1) closes only connection
        // 1's, and the await for (1, secondUnit) survives it.
        CmdProg::shut(1);
        QTRY_VERIFY_WITH_TIMEOUT(gone.isNull(), waitMs);
        QCOMPARE(CmdProg::pool.keys(), QList<CmdProg::Key>{CmdProg::Key(2, unit)});
        QVERIFY(stays->isVisible());
        QCOMPARE(CmdProg::awaits, QSet<CmdProg::Key>{CmdProg::Key(1, secondUnit)});
    }
};

QTEST_MAIN(TestCmdProg)
#include "tst_cmdprog.moc"
