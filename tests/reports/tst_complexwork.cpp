// The bulk-work and list-report window against simulated Kernels: the form
// each kind shows, the panel toggle, the remembered geometry, the filter
// description of the printout, loading a source and the row colours, the
// row check toggle, rights and group commands, report parameters, express
// SMS, fonts, and the printed list read back from the engine's PDF.
#include "reports/complexwork.h"
#include "reports/engine/qpreprep.h"

#include "core/app/appenv.h"
#include "core/gui/widgetstore.h"
#include "core/vocab/custstate.h"
#include "devices/cmdmass.h"
#include "uikit/qtablegrid.h"

#include "tests/reports/complexfixture.h"
#include "tests/testroot.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFontDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QHeaderView>
#include <QProcess>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTableView>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

using namespace complexfixture;

using Presets = std::function<void(ComplexWork&)>;
// Registers the std::function type with Qt's meta-type system, so that the data tables can add a
// column of type Presets and QFETCH can read it back in filterDescription.
Q_DECLARE_METATYPE(Presets)

namespace {

// Finds a descendant of any depth by object name and type, and returns nullptr when none matches.
// Most callers dereference the result at once, so the name must exist in the window's form.
template<class T>
T* part(QWidget* window, const char* name)
{
    return window->findChild<T*>(QLatin1String(name));
}

QComboBox* combo(QWidget* window, const char* name)
{
    return part<QComboBox>(window, name);
}

// Collects the item texts in index order. The tests compare the whole list, so both the order and
// the count of entries matter.
QStringList itemTexts(QComboBox* box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i);
    return texts;
}

// Answers the next message box with its default button and hands back its text.
void catchMessage(QString* text)
{
    // A zero-delay single shot runs only once the event loop turns again, which is inside the exec
    // of the message box the next call opens. If no box is active yet, the callback posts itself
    // again and keeps polling on each pass of the loop until a box shows.
    QTimer::singleShot(0, [text] {
        // qobject_cast yields null when no modal widget is active or the active one is not a
        // message box. Either case goes to the re-post branch.
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            *text = box->text();
            // Accepting closes the box, so its exec returns and the code that opened it goes on.
            box->accept();
        } else {
            catchMessage(text);
        }
    });
}

// An OPDESK_TEST_ENGINE value of exactly "none" marks a run without the report engine. The print
// tests skip, and initTestCase then expects the engine to stay uninitialised.
bool withoutEngine()
{
    return qgetenv("OPDESK_TEST_ENGINE") == "none";
}

// The text of the newest PDF the engine wrote into the folder.
QString newestPdfText(const QString& folder)
{
    // With QDir::Time the newest file comes first, so first() is the PDF most recently written
    // into the folder.
    const QStringList files = QDir(folder).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Time);
    if (files.isEmpty())
        return QString();
    // pdftotext with -raw keeps the text in content-stream order and writes it to standard output
    // because the output name is "-". The row-order check in printout searches this text.
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), QDir(folder).filePath(files.first()),
                                                  QStringLiteral("-")});
    // Waits up to 60 s. A tool that fails, is missing or times out yields an empty string, so the
    // later contains() checks fail instead of the test hanging.
    if (!pdftotext.waitForFinished(60000) || pdftotext.exitCode() != 0)
        return QString();
    return QString::fromUtf8(pdftotext.readAllStandardOutput());
}

// Answers the window's modal dialogs as they come: the SMS form gets the
// text and is sent, each message box's text is kept and answered with
// button. Stops once `boxes` message boxes were answered.
// beforeAnswer runs once, just before the first box is answered; the report
// parameter dialog is accepted as it opens.
// Only the newest answering chain acts; earlier ones end.
int answerChain = 0;

// Each call polls every 20 ms, acts on whatever modal is active and then re-arms itself. The
// smsText, button and callback travel with each hop by value, and texts by pointer.
void answerModals(QString smsText, QMessageBox::StandardButton button, QStringList* texts, int boxes,
                  std::function<void()> beforeAnswer = {}, int chain = 0)
{
    // Zero marks an outside call: it takes a new generation number. Every older chain then sees a
    // mismatch at its next hop and stops.
    if (chain == 0)
        chain = ++answerChain;
    QTimer::singleShot(20, [=] {
        // A chain whose number is no longer the newest returns without re-arming, and so ends.
        if (chain != answerChain)
            return;
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            // Runs beforeAnswer only while nothing has been recorded, that is before the first
            // box. The callers pass a fresh, empty list for this to hold.
            if (texts->isEmpty() && beforeAnswer)
                beforeAnswer();
            // The text is kept before answering, so a box opened by the code that runs after the
            // click is recorded too.
            texts->append(box->text());
            // button() returns null when the box has no such standard button. The box is then just
            // accepted.
            if (QAbstractButton* answer = box->button(button))
                answer->click();
            else
                box->accept();
            // The count is checked only after a text was appended. With boxes = 0, as listShown
            // passes, the chain still answers exactly one box before it stops.
            if (texts->size() >= boxes)
                return;
        } else if (modal && modal->findChild<QPlainTextEdit*>(QStringLiteral("textEdit_Message"))) {
            modal->findChild<QPlainTextEdit*>(QStringLiteral("textEdit_Message"))->setPlainText(smsText);
            qobject_cast<QDialog*>(modal)->accept();
        } else if (modal && modal->inherits("ChooseComplexReportParams")) {
            qobject_cast<QDialog*>(modal)->accept();
        }
        // Re-arms in every branch, including the one where no modal is active yet, with the same
        // chain number so that it stays current.
        answerModals(smsText, button, texts, boxes, beforeAnswer, chain);
    });
}

// Asks a list report window for its list, its parameters accepted (the
// dialog's answers noted in `texts`), and waits until the list has rows.
bool listShown(ComplexWork& window, QStringList& texts)
{
    // Starts the chain before the call because setReportParams runs the parameter dialog modally
    // and would otherwise block. The chain accepts that dialog as it opens.
    answerModals(QString(), QMessageBox::Ok, &texts, 0);
    // setReportParams returns false when no connection is chosen or the dialog is refused; see
    // reportParamsRefused.
    if (!window.setReportParams())
        return false;
    auto* total = window.findChild<QLabel*>(QStringLiteral("label_TotalCount"));
    // The count label shows "-" until a list arrives. Waiting for both a real count and at least
    // one row keeps the later row access in range.
    return QTest::qWaitFor(
        [&] { return total->text() != QStringLiteral("-") && window.model()->rowCount() > 0; }, waitMs);
}

// Counts every frame of the given code that the simulated Kernel received since it started. Tests
// take a count before acting and compare deltas.
int framesOf(const SimKernel& kernel, quint16 code)
{
    int count = 0;
    for (const KernelFrame& frame : kernel.sim->received())
        count += frame.code() == code ? 1 : 0;
    return count;
}

// The distinct card ids above 0 of the checked rows.
int checkedCards(ObjsModel* model)
{
    // A QSet because several rows, one per object, may share a card. Ids of 0 and below are rows
    // without a card and are skipped. Example: checked rows with cards 9, 9 and 0 give 1.
    QSet<int> ids;
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, 0);
        if (index.data(ComplexObjsModel::CheckedRole).toBool() && index.data(ComplexObjsModel::CustIdRole).toInt() > 0)
            ids << index.data(ComplexObjsModel::CustIdRole).toInt();
    }
    return ids.size();
}

// The connection chooser for list-report windows: it always picks connection 1.
int reportKernel()
{
    return 1;
}

// The text of the last frame of that code the Kernel received.
QString lastText(const SimKernel& kernel, quint16 code)
{
    // Takes the frames of that code from the Kernel and decodes the last one's body from CP1251;
    // with no such frame it returns an empty string.
    const QList<KernelFrame> frames = kernel.framesOf(code);
    return frames.isEmpty() ? QString() : KernelFrame::fromCp1251(frames.last().body());
}

// The left edges (in points) of the words on the newest PDF's pages that
// start with the prefix, in page order.
QList<double> wordLefts(const QString& folder, const QString& prefix)
{
    const QStringList files = QDir(folder).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Time);
    if (files.isEmpty())
        return {};
    QProcess pdftotext;
    // -bbox makes pdftotext write an HTML listing in which each word carries its bounding box,
    // with xMin as its left edge in points.
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QDir(folder).filePath(files.first()),
                                                  QStringLiteral("-")});
    if (!pdftotext.waitForFinished(60000) || pdftotext.exitCode() != 0)
        return {};
    // Captures the xMin value and the word text of each word element. The expression is static, so
    // it is compiled only once per run.
    static const QRegularExpression word(QStringLiteral("<word xMin=\"([0-9.]+)\"[^>]*>([^<]*)</word>"));
    QList<double> lefts;
    auto it = word.globalMatch(QString::fromUtf8(pdftotext.readAllStandardOutput()));
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        // Keeps only words beginning with the prefix, in the order the listing gives them, which
        // follows the pages.
        if (match.captured(2).startsWith(prefix))
            lefts << match.captured(1).toDouble();
    }
    return lefts;
}

// Answers the report parameter dialog each time it opens while this lives:
// ticks or clears its suspended-objects box, chooses the range of that root
// object (none: all ranges) and accepts, or cancels.
struct ParamsAnswer
{
    // Polls every 20 ms for as long as the object lives. Destroying it stops the answering, which
    // is why the tests build it in a block that closes right after setReportParams.
    QTimer timer;
    // Counts the parameter dialogs answered. Tests compare it to 1, or to 0 when no dialog was
    // expected.
    int seen = 0;

    explicit ParamsAnswer(bool accept, bool paused = false, int rangeRoot = -1)
    {
        // Captures this; the timer is a member, so it cannot fire after the object is gone.
        QObject::connect(&timer, &QTimer::timeout, [this, accept, paused, rangeRoot] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            // Other modals, such as message boxes, are left for other helpers.
            if (!dialog || !dialog->inherits("ChooseComplexReportParams"))
                return;
            ++seen;
            // Always sets the box, so the default false clears a tick the dialog may have kept
            // from an earlier run.
            dialog->findChild<QCheckBox*>(QStringLiteral("checkBox_ShowPaused"))->setChecked(paused);
            // A negative rangeRoot leaves the dialog's range choice as it stands.
            if (rangeRoot >= 0) {
                QWidget* ranges = dialog->findChild<QWidget*>(QStringLiteral("widget_Custdiaps"));
                // Switches to choosing single ranges before ticking them; otherwise the list
                // choice would not count.
                ranges->findChild<QRadioButton*>(QStringLiteral("radio_Choise"))->setChecked(true);
                QAbstractItemModel* list = ranges->findChild<QListView*>(QStringLiteral("listView"))->model();
                // Ticks every row whose root object id matches, so several ranges of one root are
                // all chosen.
                for (int row = 0; row < list->rowCount(); ++row) {
                    const QModelIndex index = list->index(row, 0);
                    if (index.data(CustdiapsModel::RootObjIdRole).toInt() == rangeRoot)
                        list->setData(index, Qt::Checked, Qt::CheckStateRole);
                }
            }
            if (accept)
                dialog->accept();
            else
                dialog->reject();
        });
        timer.start(20);
    }
};

// Gives the names of the enabled actions in the fixed order arm, disarm, state. The tests compare
// against lists in that same order.
QStringList enabledActions(QWidget* window)
{
    QStringList enabled;
    for (const char* name : {"action_Command_Arm", "action_Command_Disarm", "action_Command_State"}) {
        if (window->findChild<QAction*>(QLatin1String(name))->isEnabled())
            enabled << QLatin1String(name);
    }
    return enabled;
}

} // namespace

// The three simulated Kernels are started once in initTestCase and shared by all tests. Tests that
// change the rights, test periods or report sizes put them back through scope guards.
class TestComplexWork : public QObject
{
    Q_OBJECT

    std::unique_ptr<ReportKernel> kernels[3];

private slots:
    void initTestCase()
    {
        // startKernels fills the three slots and prepares the fresh test root, so the PDF folder
        // is made only after it.
        QVERIFY(startKernels(kernels));
        // The kernels' start prepares a fresh test root.
        QVERIFY(QDir().mkpath(testroot::path() + QStringLiteral("/pdf")));
        // The PDF folder is made and named in the environment before the engine is tried. The
        // printing tests later look for the newest file in this same folder.
        qputenv("OPDESK_REPCORE_PDF_DIR", QFile::encodeName(testroot::path() + QStringLiteral("/pdf")));
        velmor::QPreprep::tryInstance();
        // m_inited tells whether the engine came up, and it must match the registration switch
        // read by withoutEngine.
        QCOMPARE(velmor::QPreprep::m_inited, !withoutEngine());
    }

    void cleanupTestCase()
    {
        // Flushes objects queued with deleteLater by the tests, so none of them still refers to a
        // connection while closeAllConnections runs.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(closeAllConnections());
    }

    void printButtonFollowsEngine()
    {
        ComplexWork window(nullptr, QStringLiteral("Окно"), Director::local, {});
        // The print button is enabled exactly when the engine is there.
        QCOMPARE(window.findChild<QPushButton*>(QStringLiteral("button_Print"))->isEnabled(), !withoutEngine());
    }

    // The printed list: caption, title, filter lines, the rows in the shown
    // sort order, and a column widened on screen printed wider.
    void printout()
    {
        if (withoutEngine())
            QSKIP("no report engine in this registration");
        const QString folder = testroot::path() + QStringLiteral("/pdf");
        ComplexWork window(nullptr, QStringLiteral("Состояния карточек по выбранному диапазону"), Director::local, {});
        // Connection 1 with the fixture's root object; setSource returns false for a root it does
        // not know (see sourceLoadsAndClickToggles).
        QVERIFY(window.setSource(1, rootId));
        // Presets the state filter, unlocked; the unlocked preset appears as a "Состояние" line,
        // which is checked in the printout below.
        window.setState(2, false);
        auto* total = part<QLabel>(&window, "label_TotalCount");
        // More than one row is needed, or the order check below would prove nothing.
        QTRY_VERIFY_WITH_TIMEOUT(total->text() != QStringLiteral("-") && window.model()->rowCount() > 1, waitMs);
        auto* table = part<QTableView>(&window, "tableView");
        // Sorts descending by the name column, and the names are read afterwards, so they follow
        // the order shown on screen.
        table->sortByColumn(2, Qt::DescendingOrder);
        QStringList names;
        for (int row = 0; row < window.model()->rowCount(); ++row)
            names << window.model()->index(row, 2).data().toString();
        QVERIFY(names.size() > 1);

        // The count is taken just before the click and compared just after, so the click must
        // write exactly one new PDF before it returns.
        const int before = QDir(folder).entryList({QStringLiteral("*.pdf")}).size();
        window.findChild<QPushButton*>(QStringLiteral("button_Print"))->click();
        QCOMPARE(QDir(folder).entryList({QStringLiteral("*.pdf")}).size(), before + 1);
        const QString text = newestPdfText(folder);
        QVERIFY2(text.contains(QStringLiteral("Состояния карточек по выбранному диапазону")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("Пост оператора")));
        // The operator name of connection 1, which the printout must quote after "Оператор: ".
        const QString user = Director::getInstance()->getTvrkernelUser(1);
        QVERIFY(user.startsWith(QStringLiteral("Сидоров")));
        QVERIFY2(text.contains(QStringLiteral("Оператор: ") + user), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("Компьютер: ") + velmor::utils::systemHostname()));
        QVERIFY(text.contains(QStringLiteral("Типы объектов: все")));
        QVERIFY(text.contains(QStringLiteral("Состояние: Охраняется (Взят)")));
        QVERIFY(text.contains(QStringLiteral("Для однозонных приборов все шлейфы: показывать")));
        // Each name is searched from just past the previous match, so the PDF must keep the
        // on-screen order. Example: names [B, A] with B found at 50 make A be searched from 51 on.
        int at = 0;
        for (const QString& name : qAsConst(names)) {
            const int found = text.indexOf(name, at);
            QVERIFY2(found >= 0, qPrintable(name));
            at = found + name.size();
        }
    }

    void formOfEachKind()
    {
        // The local kind is the bulk-work window; remoteTs is a list report, which needs a
        // connection chooser.
        ComplexWork bulk(nullptr, QStringLiteral("Комплексная работа"), Director::local, {});
        ComplexWork report(nullptr, QStringLiteral("Список всех ТС"), Director::remoteTs, reportKernel);
        QCOMPARE(itemTexts(combo(&bulk, "comboBox_FilterState")),
                 QStringList({"<все>", "Охраняется (Взят)", "Не охраняется (Снят)", "Тревога", "Неизвестное состояние"}));
        QCOMPARE(itemTexts(combo(&bulk, "comboBox_FilterDistinct")), QStringList({"Да", "Нет"}));
        QCOMPARE(combo(&bulk, "comboBox_FilterDistinct")->currentText(), QStringLiteral("Да"));
        QCOMPARE(combo(&bulk, "comboBox_FilterChannel")->count(), 17);
        // Neither kind has a list before a source or a report was chosen.
        for (ComplexWork* window : {&bulk, &report}) {
            QCOMPARE(part<QLabel>(window, "label_TotalCount")->text(), QStringLiteral("-"));
            QCOMPARE(part<QLabel>(window, "label_TimestampValue")->text(), QStringLiteral("--.--.---- --:--:--"));
        }
        QCOMPARE(part<QLineEdit>(&bulk, "edit_FilterCategories")->text(), QStringLiteral("<все>"));
        QCOMPARE(bulk.size(), QSize(800, 600));
        QCOMPARE(bulk.windowTitle(), QStringLiteral("Комплексная работа"));

        QVERIFY(!combo(&bulk, "comboBox_FilterSources")->isHidden());
        QVERIFY(!combo(&bulk, "comboBox_FilterLongarm")->isHidden());
        QVERIFY(part<QFrame>(&bulk, "frame_FilterCustdiaps")->isHidden());
        QVERIFY(combo(&bulk, "comboBox_FilterPaused")->isHidden());
        // The bulk window has no loading cover at all, so the lookup yields null, while the report
        // window has one.
        QVERIFY(!part<QLabel>(&bulk, "label_Loading"));

        QVERIFY(combo(&report, "comboBox_FilterSources")->isHidden());
        QVERIFY(combo(&report, "comboBox_FilterLongarm")->isHidden());
        QVERIFY(!part<QFrame>(&report, "frame_FilterCustdiaps")->isHidden());
        QVERIFY(!combo(&report, "comboBox_FilterPaused")->isHidden());
        QVERIFY(part<QLabel>(&report, "label_Loading"));

        const QStringList buttons = {"button_Command_Arm", "button_Command_Disarm", "button_Command_State"};
        const QStringList colours = {"#008000", "#000080", "#800080"};
        const QStringList texts = {"Взять", "Снять", "Опросить"};
        // Each command button carries its colour in the style sheet and its caption at the start
        // of its text.
        for (int i = 0; i < 3; ++i) {
            auto* button = bulk.findChild<QAbstractButton*>(buttons[i]);
            QVERIFY(button);
            QVERIFY(button->styleSheet().contains(colours[i]));
            QVERIFY(button->text().startsWith(texts[i]));
        }
    }

    // Hiding and showing the panel keeps the row the kind does not use hidden.
    void toggleKeepsKindRows_data()
    {
        QTest::addColumn<bool>("report");
        QTest::addColumn<QString>("keptHidden");
        // Each kind hides the row it does not use: bulk work the suspended-objects combo, the
        // report the long-term-arming combo.
        QTest::newRow("bulk work") << false << "comboBox_FilterPaused";
        QTest::newRow("report") << true << "comboBox_FilterLongarm";
    }

    void toggleKeepsKindRows()
    {
        QFETCH(bool, report);
        QFETCH(QString, keptHidden);
        // The report kind gets the chooser; the bulk kind gets an empty std::function.
        ComplexWork window(nullptr, QStringLiteral("Окно"), report ? Director::remoteTs : Director::local,
                           report ? std::function<int()>(reportKernel) : std::function<int()>());
        auto* toggle = part<QLabel>(&window, "label_FilterToggle");
        // The first click collapses the panel and the second restores it. The kind's unused row
        // must not come back with the others.
        QTest::mouseClick(toggle, Qt::LeftButton);
        QCOMPARE(toggle->text(), QStringLiteral("Показать параметры фильтра"));
        QVERIFY(combo(&window, "comboBox_FilterState")->isHidden());
        // While collapsed, the type combo stays visible; only the state row is checked as hidden.
        QVERIFY(!combo(&window, "comboBox_FilterType")->isHidden());
        QTest::mouseClick(toggle, Qt::LeftButton);
        QCOMPARE(toggle->text(), QStringLiteral("Скрыть параметры фильтра"));
        QVERIFY(!combo(&window, "comboBox_FilterState")->isHidden());
        QVERIFY(window.findChild<QComboBox*>(keptHidden)->isHidden());
    }

    void filterChannelString_data()
    {
        QTest::addColumn<int>("channel");
        QTest::addColumn<QString>("text");
        // Codes 0 to 15 have names; 16 lies outside and gives an empty string.
        QTest::newRow("unknown") << 0 << "<неизвестно>";
        QTest::newRow("ethernet") << 1 << "ETHERNET";
        QTest::newRow("sms") << 5 << "SMS";
        QTest::newRow("main") << 6 << "Основной";
        QTest::newRow("main ethernet") << 7 << "Основной (ETHERNET)";
        QTest::newRow("main sim2") << 10 << "Основной (SIM2)";
        QTest::newRow("reserve") << 11 << "Резервный";
        QTest::newRow("reserve ethernet") << 12 << "Резервный (ETHERNET)";
        QTest::newRow("reserve sim2") << 15 << "Резервный (SIM2)";
        QTest::newRow("outside") << 16 << "";
    }

    void filterChannelString()
    {
        QFETCH(int, channel);
        QFETCH(QString, text);
        // A static method, fed the int from the table cast to the model's enum.
        QCOMPARE(ComplexWork::filterChannelString(ObjsModel::FilterChannel(channel)), text);
    }

    // Combo states (a preset, locked or not) and the description's lines
    // after the range and type lines.
    void filterDescription_data()
    {
        QTest::addColumn<Presets>("presets");
        QTest::addColumn<QString>("lines");
        // The distinct line is always present: with its default "Да" it reads "показывать". The
        // expected lines below are built around it.
        const QString shown = QStringLiteral("\r\nДля однозонных приборов все шлейфы: показывать");
        QTest::newRow("all off") << Presets([](ComplexWork&) {}) << shown;
        QTest::newRow("state") << Presets([](ComplexWork& w) { w.setState(2, false); })
                               << "\r\nСостояние: Охраняется (Взят)" + shown;
        // A locked preset writes no state line; only the unlocked one in the row above does.
        QTest::newRow("state locked") << Presets([](ComplexWork& w) { w.setState(2, true); }) << shown;
        QTest::newRow("state and extended")
            << Presets([](ComplexWork& w) {
                   // A state and an extended state together make one combined line instead of two.
                   w.setState(7, false);
                   w.setExtstate(34, false);
               })
            << "\r\nСостояние / расширенное состояние: Тревога / Тревога АВ - нет связи" + shown;
        QTest::newRow("extended only") << Presets([](ComplexWork& w) { w.setExtstate(30, false); })
                                       << "\r\nРасширенное состояние: Тревога АН - авария направления" + shown;
        QTest::newRow("type, distinct off, mode, channel")
            << Presets([](ComplexWork& w) {
                   w.setType(ObjsModel::TsOnly, false);
                   // setDistinct(true, ...) turns the distinct line to "скрывать"; the other three
                   // presets add their lines after it.
                   w.setDistinct(true, false);
                   w.setMode(ObjsModel::ModeTesting, false);
                   w.setChannel(ObjsModel::ChannelMainEthernet, false);
               })
            << QStringLiteral("\r\nФильтровать карточки по: Только ТС"
                              "\r\nДля однозонных приборов все шлейфы: скрывать"
                              "\r\nРежим работы прибора: \"ПРОВЕРКА\""
                              "\r\nАктивный канал связи: Основной (ETHERNET)");
        // The long-term-arming lines come after the distinct line, whereas the state lines come
        // before it.
        QTest::newRow("long-term arming set") << Presets([](ComplexWork& w) { w.setLongarm(true, false); })
                                              << shown + "\r\nПоказывать карточки у которых признак долговременной охраны: установлен";
        QTest::newRow("long-term arming not set")
            << Presets([](ComplexWork& w) { w.setLongarm(false, false); })
            << shown + "\r\nПоказывать карточки у которых признак долговременной охраны: не установлен";
        // Setting a state and a channel and then going back to any leaves no line for either.
        QTest::newRow("back to all") << Presets([](ComplexWork& w) {
            w.setState(2, false);
            w.setAnyState(false);
            w.setChannel(ObjsModel::ChannelGprs, false);
            w.setAnyChannel(false);
        }) << shown;
    }

    void filterDescription()
    {
        QFETCH(Presets, presets);
        QFETCH(QString, lines);
        ComplexWork window(nullptr, QStringLiteral("Окно"), Director::local, {});
        QVERIFY(window.setSource(1, rootId));
        // The presets are applied after setSource, so the range combo already shows the source's
        // text.
        presets(window);
        const QString range = combo(&window, "comboBox_FilterSources")->currentText();
        QVERIFY(!range.isEmpty());
        // Lines are joined by CRLF; the range and types lines always come first.
        QCOMPARE(window.filterDescription(), "Диапазон: " + range + "\r\nТипы объектов: все" + lines);
    }

    void lockedPresetCannotChange()
    {
        ComplexWork window(nullptr, QStringLiteral("Окно"), Director::local, {});
        // A locked preset disables the combo and selects the value.
        window.setState(3, true);
        QVERIFY(!combo(&window, "comboBox_FilterState")->isEnabled());
        QCOMPARE(combo(&window, "comboBox_FilterState")->currentData().toInt(), 3);

        // The operator's keys do not reach it, and it still filters.
        QVERIFY(window.setSource(1, rootId));
        auto* total = part<QLabel>(&window, "label_TotalCount");
        QTRY_VERIFY_WITH_TIMEOUT(total->text() != QStringLiteral("-") && window.model()->rowCount() > 0, waitMs);
        // Shown so that the key event is delivered; a disabled combo ignores it, so the value
        // stays 3.
        window.show();
        QTest::keyClick(combo(&window, "comboBox_FilterState"), Qt::Key_Down);
        QCOMPARE(combo(&window, "comboBox_FilterState")->currentData().toInt(), 3);
        // Every row has state 3, so the locked preset still filters the list.
        for (int row = 0; row < window.model()->rowCount(); ++row)
            QCOMPARE(window.model()->index(row, 0).data(ComplexObjsModel::StateRole).toInt(), 3);

        window.setState(3, false);
        QVERIFY(combo(&window, "comboBox_FilterState")->isEnabled());
    }

    void reportRangeLineWithoutChosenRanges()
    {
        ComplexWork window(nullptr, QStringLiteral("Список"), Director::remoteTs, reportKernel);
        // A report with no ranges chosen names "все" in its range line.
        QVERIFY(window.filterDescription().startsWith(QStringLiteral("Диапазон: все\r\nТипы объектов: все\r\n")));
    }

    void geometryRemembered()
    {
        // Resets the shared statics, so that windows made by earlier tests do not set the starting
        // geometry.
        ComplexWork::lastSize = QSize(-1, -1);
        ComplexWork::lastPosition = QPoint(0, 0);
        ComplexWork::lastWindow = nullptr;
        auto* first = new ComplexWork(nullptr, QStringLiteral("Первое"), Director::local, {});
        QCOMPARE(first->size(), QSize(800, 600));
        QCOMPARE(first->pos(), QPoint(0, 0));
        first->show();
        first->move(100, 120);
        first->resize(850, 640);
        // QTRY because move and resize events arrive through the window system after the calls
        // return.
        QTRY_COMPARE(ComplexWork::lastPosition, QPoint(100, 120));
        QTRY_COMPARE(ComplexWork::lastSize, QSize(850, 640));

        auto* second = new ComplexWork(nullptr, QStringLiteral("Второе"), Director::local, {});
        // A new window opens 10 pixels right and down of the remembered position: (100 + 10, 120 +
        // 10) = (110, 130), with the remembered size.
        QCOMPARE(second->pos(), QPoint(110, 130));
        QCOMPARE(second->size(), QSize(850, 640));
        delete second;
        // Deleting the newest window clears lastWindow.
        QVERIFY(!ComplexWork::lastWindow);
        auto* third = new ComplexWork(nullptr, QStringLiteral("Третье"), Director::local, {});
        // The third window is placed from the same remembered position, not stepped on from the
        // deleted second one.
        QCOMPARE(third->pos(), QPoint(110, 130));
        delete third;
        first->close();
        // Flushes the deferred deletion the close queued, before the next test runs.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void sourceLoadsAndClickToggles()
    {
        ComplexWork window(nullptr, QStringLiteral("Окно"), Director::local, {});
        // The unknown root 12345 is refused, and the source combo stays on its first entry.
        QVERIFY(!window.setSource(1, 12345));
        QCOMPARE(combo(&window, "comboBox_FilterSources")->currentIndex(), 0);
        QVERIFY(window.setSource(2, rootId));
        // Changing the source moves the model to that connection.
        QCOMPARE(window.model()->tvrkernelId(), 2);
        QVERIFY(window.setSource(1, rootId));
        QCOMPARE(window.model()->tvrkernelId(), 1);
        auto* total = part<QLabel>(&window, "label_TotalCount");
        QTRY_VERIFY_WITH_TIMEOUT(total->text() != QStringLiteral("-"), waitMs);
        // The label shows the model's row count once loaded.
        QCOMPARE(total->text(), QString::number(window.model()->rowCount()));
        QVERIFY(window.model()->rowCount() > 0);

        window.resize(900, 600);
        window.show();
        auto* table = part<QTableView>(&window, "tableView");
        const QModelIndex first = window.model()->index(0, 2);
        const QPoint at = table->visualRect(first).center();
        // Clicking the centre of the name cell of the first row toggles its check; a second click
        // clears it again.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, at);
        QVERIFY(first.data(ComplexObjsModel::CheckedRole).toBool());
        QVERIFY(window.grab().save(testroot::path() + QStringLiteral("/complexwork_bulk.png")));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, at);
        QVERIFY(!first.data(ComplexObjsModel::CheckedRole).toBool());

        // Any filter change unchecks every row.
        QTest::mouseClick(part<QPushButton>(&window, "button_Choose_All"), Qt::LeftButton);
        QVERIFY(window.model()->index(0, 0).data(ComplexObjsModel::CheckedRole).toBool());
        window.setType(ObjsModel::ExceptDirections, false);
        for (int row = 0; row < window.model()->table()->rowCount(); ++row)
            QVERIFY(!window.model()->table()->index(row, 0).data(ComplexObjsModel::CheckedRole).toBool());
        window.close();
    }

    // The rows the window shows take the colour of their state: armed,
    // disarmed and alarm each their own, an unknown state the default.
    void rowColoursByState()
    {
        ComplexWork window(nullptr, QStringLiteral("Окно"), Director::local, {});
        QVERIFY(window.setSource(1, rootId));
        auto* total = part<QLabel>(&window, "label_TotalCount");
        QTRY_VERIFY_WITH_TIMEOUT(total->text() != QStringLiteral("-") && window.model()->rowCount() > 0, waitMs);
        // Looks a row up by object id and returns its background; a missing object gives an
        // invalid QColor, which fails the comparisons.
        const auto colourOf = [&window](int idobj) {
            for (int row = 0; row < window.model()->rowCount(); ++row) {
                const QModelIndex index = window.model()->index(row, 2);
                if (index.data(ComplexObjsModel::ObjIdRole).toInt() == idobj)
                    return index.data(Qt::BackgroundRole).value<QColor>();
            }
            return QColor();
        };
        using velmor::tvra::cust::state::toColor;
        // Objects 10, 20 and 22 carry the armed, disarmed and alarm states in the fixture, as the
        // comparisons with toColor below check.
        const QColor armed = colourOf(10);
        const QColor disarmed = colourOf(20);
        const QColor alarm = colourOf(22);
        QCOMPARE(armed, toColor(2, false));
        QCOMPARE(disarmed, toColor(3, false));
        QCOMPARE(alarm, toColor(7, false));
        // The unknown state falls back to RGB (169, 173, 199).
        QCOMPARE(colourOf(30), QColor(169, 173, 199));
        // The set of four colours has size 4 only when all of them differ.
        QCOMPARE(QSet<QRgb>({armed.rgb(), disarmed.rgb(), alarm.rgb(), QColor(169, 173, 199).rgb()}).size(), 4);
    }

    void nothingCheckedTellsSo_data()
    {
        QTest::addColumn<QString>("trigger");
        QTest::newRow("arm") << "action_Command_Arm";
        QTest::newRow("sms") << "button_SendSms";
    }

    void nothingCheckedTellsSo()
    {
        // The trigger is an action or a button. findChild<QAction*> gives null for the button's
        // name, so the else branch clicks it.
        QFETCH(QString, trigger);
        ComplexWork window(nullptr, QStringLiteral("Окно"), Director::local, {});
        QVERIFY(window.setSource(1, rootId));
        QString message;
        // Armed before the trigger, because the warning runs modally inside it. The text is
        // therefore already captured when the trigger returns.
        catchMessage(&message);
        if (auto* action = window.findChild<QAction*>(trigger))
            action->trigger();
        else
            window.findChild<QPushButton*>(trigger)->click();
        QCOMPARE(message, QStringLiteral("Выберите хотя бы одну карточку"));
    }

    // Disarming the armed rows: one card command per card, each listed in
    // the mass-command window, which refuses a second run while it is open.
    void commandOverCheckedRows()
    {
        ComplexWork window(nullptr, QStringLiteral("Окно"), Director::local, {});
        QVERIFY(window.setSource(1, rootId));
        auto* total = part<QLabel>(&window, "label_TotalCount");
        QTRY_VERIFY_WITH_TIMEOUT(total->text() != QStringLiteral("-") && window.model()->rowCount() > 0, waitMs);
        auto* poll = window.findChild<QAction*>(QStringLiteral("action_Command_Disarm"));
        // QTRY because the rights reach the window after the source loads.
        QTRY_VERIFY(poll->isEnabled());
        // Checks the armed rows only; the distinct cards among them set how many frames must go
        // out.
        window.findChild<QPushButton*>(QStringLiteral("button_Choose_StateArm"))->click();
        const int cards = checkedCards(window.model());
        QVERIFY(cards > 0);
        // The count of this frame code taken before the command, so that only the frames of this
        // run are compared.
        const int before = framesOf(*kernels[0], 1104);
        QStringList texts;
        // Answers the confirmation with Yes; one box ends the chain.
        answerModals(QString(), QMessageBox::Yes, &texts, 1);
        poll->trigger();
        QVERIFY(CmdMass::instance);
        QVERIFY(!CmdMass::instance->isEmpty());
        // One frame per distinct card, not per row.
        QTRY_COMPARE_WITH_TIMEOUT(framesOf(*kernels[0], 1104), before + cards, waitMs);

        QStringList refused;
        // A new chain, which ends the first one and records the refusal text.
        answerModals(QString(), QMessageBox::Ok, &refused, 1);
        poll->trigger();
        QTRY_COMPARE(refused, QStringList(QStringLiteral("Закройте окно с предыдущими командами!")));
        // Waits 100 ms so that a frame sent by mistake would have arrived before the count is
        // compared.
        QTest::qWait(100);
        QCOMPARE(framesOf(*kernels[0], 1104), before + cards);
        // Closes the mass-command window, and the flush deletes it, so that later tests start
        // without one.
        CmdMass::shut();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A list report: the cover while the answer is awaited, the status row
    // once it came, and the printed list with the report's rows.
    void reportLoadsAndPrints_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("printed");
        QTest::addColumn<QList<int>>("widths");
        QTest::addColumn<bool>("undated");
        // The "all TS" row checks only the title and the row names: it has no extra values and
        // leaves the widths as they are.
        QTest::newRow("all TS") << int(Director::remoteTs) << "Список всех ТС" << QStringList() << QList<int>()
                                << false;
        // The device in test mode: its name, the two dates and the comment
        // whole in the columns widened for them, address and telephone cut.
        QTest::newRow("test mode") << int(Director::remoteTestMode) << "Объекты в режиме \"ПРОВЕРКА\""
                                   << QStringList({"Отчёт 101 Ад", "+7", "15.03.2023 12:00:00 15.03.2023 18:00:00",
                                                   "проверка 20", "Время включения"})
                                   << QList<int>({22, 20, 80, 40, 40, 150, 150, 80}) << false;
        // Without a start and an end the grid shows "-" and "<бессрочно>";
        // so does the printout.
        QTest::newRow("test mode without dates")
            << int(Director::remoteTestMode) << "Объекты в режиме \"ПРОВЕРКА\""
            << QStringList({"<бессрочно>", "Время включения"}) << QList<int>({22, 20, 80, 40, 40, 150, 150, 80})
            << true;
    }

    void reportLoadsAndPrints()
    {
        QFETCH(int, kind);
        QFETCH(QString, title);
        QFETCH(QStringList, printed);
        QFETCH(QList<int>, widths);
        QFETCH(bool, undated);
        // The report kind comes from the data as an int and is cast back to the Director's enum.
        ComplexWork window(nullptr, title, Director::ComplexReportType(kind), reportKernel);
        window.resize(900, 600);
        window.show();
        // The answer is held back until the waiting window was looked at.
        KernelAdmin* admin = kernels[0]->admin;
        // Cleared before and, through the guard, after the test, so the periods given here reach
        // no later test even on failure.
        admin->testPeriods.clear();
        const auto dated = qScopeGuard([admin] { admin->testPeriods.clear(); });
        if (undated) {
            // Each object gets a {0, 0} period, meaning no start and no end.
            for (const KernelData::Object& object : qAsConst(kernels[0]->base.objects))
                admin->testPeriods.insert(object.id, {0, 0});
        }
        // Makes the simulated admin hold the report answer, so that the waiting state can be
        // observed.
        admin->holdReports = true;
        {
            ParamsAnswer answer(true);
            QVERIFY(window.setReportParams());
        }
        auto* cover = part<QLabel>(&window, "label_Loading");
        auto* total = part<QLabel>(&window, "label_TotalCount");
        // Exactly one answer is held back, and meanwhile the count stays "-" and the cover is
        // shown.
        QTRY_COMPARE_WITH_TIMEOUT(admin->heldReports(), 1, waitMs);
        QCOMPARE(total->text(), QStringLiteral("-"));
        QVERIFY(!cover->isHidden());
        QCOMPARE(cover->accessibleName(), QStringLiteral("Загрузка..."));
        // The cover sits at the table's centre, also after a resize.
        auto* grid = part<QTableView>(&window, "tableView");
        QCOMPARE(cover->parentWidget(), grid);
        // A 32 × 32 cover centred in the grid. Example: a 600 × 400 grid gives (284, 184, 32, 32).
        QCOMPARE(cover->geometry(), QRect(grid->width() / 2 - 16, grid->height() / 2 - 16, 32, 32));
        const QSize small = grid->size();
        window.resize(1000, 700);
        // The grid must really grow, or the second geometry check would repeat the first.
        QVERIFY(grid->width() > small.width() && grid->height() > small.height());
        QCOMPARE(cover->geometry(), QRect(grid->width() / 2 - 16, grid->height() / 2 - 16, 32, 32));
        window.resize(900, 600);
        QVERIFY(window.grab().save(testroot::path() + QStringLiteral("/complexwork_loading_%1.png").arg(kind)));
        admin->holdReports = false;
        // Lets the held answer go; the count then leaves "-" and the cover hides.
        admin->releaseReports();
        QTRY_VERIFY_WITH_TIMEOUT(total->text() != QStringLiteral("-"), waitMs);
        QVERIFY(cover->isHidden());
        QCOMPARE(total->text(), QString::number(window.model()->rowCount()));
        QVERIFY(part<QLabel>(&window, "label_TimestampValue")->text().contains(QLatin1Char(':')));
        QVERIFY(window.grab().save(testroot::path() + QStringLiteral("/complexwork_report_%1.png").arg(kind)));
        QVERIFY(window.model()->rowCount() > 0);
        // Without the engine the printed part cannot run, so the test ends after the screen
        // checks.
        if (withoutEngine())
            return;
        const QString folder = testroot::path() + QStringLiteral("/pdf");
        // The columns as the operator set them; they always fill the view.
        if (!widths.isEmpty()) {
            // Maps each column to its width, which setSectionSizes applies as if the operator had
            // dragged the columns.
            QMap<int, int> sizes;
            for (int column = 0; column < widths.size(); ++column)
                sizes.insert(column, widths.at(column));
            window.findChild<QTableGrid*>(QStringLiteral("tableView"))->setSectionSizes(sizes);
        }
        window.findChild<QPushButton*>(QStringLiteral("button_Print"))->click();
        const QString text = newestPdfText(folder);
        QVERIFY2(text.contains(title), qPrintable(text));
        // Every name shown in the grid must appear in the PDF text.
        for (int row = 0; row < window.model()->rowCount(); ++row) {
            const QString name = window.model()->index(row, 2).data().toString();
            QVERIFY2(text.contains(name), qPrintable(name + QStringLiteral(" in ") + text));
        }
        for (const QString& value : qAsConst(printed))
            QVERIFY2(text.contains(value), qPrintable(value + QStringLiteral(" in ") + text));
    }

    // A list whose body announces a byte more than the workstation reads of
    // a report (64 MiB, stated here on its own) ends the waiting: the cover
    // goes and a warning titled as the window says the list did not come.
    // The next list comes as before. Looked at.
    void listOverItsBound()
    {
        const QString title = QStringLiteral("Список всех ТС");
        ComplexWork window(nullptr, title, Director::remoteTs, reportKernel);
        window.resize(900, 600);
        window.show();
        KernelAdmin* admin = kernels[0]->admin;
        // Announces (64 << 20) + 1 = 67 108 865 bytes, one more than 64 MiB; the guard resets it
        // to 0 whatever the outcome.
        admin->reportAnnounced = (qint64(64) << 20) + 1;
        const auto restore = qScopeGuard([admin] { admin->reportAnnounced = 0; });
        auto* cover = part<QLabel>(&window, "label_Loading");
        auto* total = part<QLabel>(&window, "label_TotalCount");
        QString boxTitle, boxText;
        bool warning = false, coverGone = false;
        QTimer watch;
        // Records only the first box, while boxTitle is empty. It notes the cover's state at that
        // moment, saves both pictures and accepts the box, so the test can go on.
        connect(&watch, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !boxTitle.isEmpty())
                return;
            boxTitle = box->windowTitle();
            boxText = box->text();
            warning = box->icon() == QMessageBox::Warning;
            coverGone = cover->isHidden();
            QVERIFY(window.grab().save(testroot::path() + QStringLiteral("/complexwork_refused.png")));
            QVERIFY(box->grab().save(testroot::path() + QStringLiteral("/complexwork_refused_box.png")));
            box->accept();
        });
        watch.start(20);
        {
            ParamsAnswer answer(true);
            QVERIFY(window.setReportParams());
        }
        // The box must come from the oversized answer alone; the window then keeps no rows and
        // shows "-".
        QTRY_VERIFY_WITH_TIMEOUT(!boxTitle.isEmpty(), waitMs);
        QCOMPARE(boxTitle, title);
        QCOMPARE(boxText, QStringLiteral("Список не получен: объектов больше, чем может принять рабочее место"));
        QVERIFY(warning);
        QVERIFY(coverGone);
        QVERIFY(cover->isHidden());
        QCOMPARE(total->text(), QStringLiteral("-"));
        QCOMPARE(window.model()->rowCount(), 0);

        // Asked again, the list comes and no further warning.
        admin->reportAnnounced = 0;
        boxTitle.clear();
        // Refresh asks again with the normal size, and no new box may come.
        part<QPushButton>(&window, "button_Refresh")->click();
        QTRY_VERIFY_WITH_TIMEOUT(total->text() != QStringLiteral("-"), waitMs);
        QVERIFY(cover->isHidden());
        QVERIFY(window.model()->rowCount() > 0);
        QVERIFY(boxTitle.isEmpty());
    }

    // Without a card range in the source list there is no connection: the
    // category chooser is not offered.
    void categoriesWithoutConnection()
    {
        ComplexWork window(nullptr, QStringLiteral("Окно"), Director::local, {});
        bool dialogShown = false;
        // Ends with this test, so that it cannot answer a later dialog.
        QTimer watch;
        // A single shot, owned by this test, so a late firing cannot answer a dialog of another
        // test.
        watch.setSingleShot(true);
        connect(&watch, &QTimer::timeout, [&dialogShown] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                dialogShown = true;
                qobject_cast<QDialog*>(modal)->reject();
            }
        });
        watch.start(50);
        // A fresh window has no connection: its id is -1.
        QCOMPARE(window.model()->tvrkernelId(), -1);
        // setCategories refuses at once and opens no dialog.
        QVERIFY(!window.setCategories());
        QVERIFY(!dialogShown);
    }

    // "Выбрать карточку в главном окне": nothing without a current row, the
    // row's card as the Director's current one with it.
    void selectInMainWindow()
    {
        ComplexWork window(nullptr, QStringLiteral("Окно"), Director::local, {});
        QVERIFY(window.setSource(1, rootId));
        auto* total = part<QLabel>(&window, "label_TotalCount");
        QTRY_VERIFY_WITH_TIMEOUT(total->text() != QStringLiteral("-") && window.model()->rowCount() > 1, waitMs);
        Director* director = Director::getInstance();
        // A known current card, so that a trigger without a current row can be seen to leave it
        // unchanged.
        director->setCurrent(1, card11, 30);
        auto* select = window.findChild<QAction*>(QStringLiteral("action_SelectInMain"));
        QVERIFY(select);
        select->trigger();
        int idtvrkernel = -1, idcust = -1, idobj = -1;
        director->getCurrent(idtvrkernel, idcust, idobj);
        QCOMPARE(idcust, card11);

        auto* table = part<QTableView>(&window, "tableView");
        int row = 0;
        // Walks to the row of card9; the loop has no bound, so the fixture must hold that card.
        while (window.model()->index(row, 0).data(ComplexObjsModel::CustIdRole).toInt() != card9)
            ++row;
        // Any column of the row will do; the selection takes the card and the object from the row.
        table->setCurrentIndex(window.model()->index(row, 1));
        select->trigger();
        director->getCurrent(idtvrkernel, idcust, idobj);
        QCOMPARE(idtvrkernel, 1);
        QCOMPARE(idcust, card9);
        QCOMPARE(idobj, window.model()->index(row, 0).data(ComplexObjsModel::ObjIdRole).toInt());
    }

    // Yes sends the express SMS for the distinct cards the question counted.
    void smsAskedAndSent()
    {
        ComplexWork window(nullptr, QStringLiteral("Окно"), Director::local, {});
        QVERIFY(window.setSource(1, rootId));
        auto* total = part<QLabel>(&window, "label_TotalCount");
        QTRY_VERIFY_WITH_TIMEOUT(total->text() != QStringLiteral("-") && window.model()->rowCount() > 0, waitMs);
        window.findChild<QPushButton*>(QStringLiteral("button_Choose_All"))->click();
        const int cards = checkedCards(window.model());
        QVERIFY(cards > 0);
        // The SMS frames counted before, so that the check below sees exactly one new one.
        const int before = framesOf(*kernels[0], 1129);
        QStringList texts;
        // Answers the SMS form with the given text and the question with Yes; the chain ends after
        // that one box.
        answerModals(QStringLiteral("Проверка связи"), QMessageBox::Yes, &texts, 1);
        window.findChild<QPushButton*>(QStringLiteral("button_SendSms"))->click();
        // The question ran inside the click, so its text is already recorded when the click
        // returns; it quotes the distinct card count.
        QCOMPARE(texts, QStringList(QStringLiteral("Выбрано карточек: %1. Вы действительно желаете отправить SMS "
                                                   "уведомления?")
                                        .arg(cards)));
        // One frame carries the SMS for all checked cards.
        QTRY_COMPARE_WITH_TIMEOUT(framesOf(*kernels[0], 1129), before + 1, waitMs);
    }

    // The command actions follow the rights of the window's connection, and
    // a change of rights the Kernel sends while the window is open.
    void actionsFollowRights_data()
    {
        QTest::addColumn<QString>("right");
        QTest::addColumn<QString>("action");
        QTest::newRow("arm") << "action_Current_Arm" << "action_Command_Arm";
        QTest::newRow("disarm") << "action_Current_Disarm" << "action_Command_Disarm";
        QTest::newRow("poll") << "action_Current_State" << "action_Command_State";
    }

    void actionsFollowRights()
    {
        QFETCH(QString, right);
        QFETCH(QString, action);
        const QStringList all = {"action_Command_Arm", "action_Command_Disarm", "action_Command_State"};
        ComplexWork window(nullptr, QStringLiteral("Окно"), Director::local, {});
        // The second Kernel grants none of the three.
        QVERIFY(window.setSource(2, rootId));
        QCOMPARE(enabledActions(&window), QStringList());
        QVERIFY(window.setSource(1, rootId));
        QCOMPARE(enabledActions(&window), all);

        // The later tests find the rights as they were, also after a failure.
        const auto restore = qScopeGuard([this] { kernels[0]->sim->send(firstBase().rightsFrame(35)); });
        KernelData rights = firstBase();
        // Removes one right from a copy of the first base and sends it; only the matching action
        // is expected to switch off.
        rights.actions.removeAll(right);
        QVERIFY(kernels[0]->sim->send(rights.rightsFrame(35)));
        QStringList rest = all;
        rest.removeAll(action);
        QTRY_COMPARE_WITH_TIMEOUT(enabledActions(&window), rest, waitMs);
        QVERIFY(kernels[0]->sim->send(firstBase().rightsFrame(35)));
        QTRY_COMPARE_WITH_TIMEOUT(enabledActions(&window), all, waitMs);
    }

    // Arming armed cards only: the Director asks whether to arm them again;
    // declined or cancelled, no card is left, the mass-command window says
    // so and closes, and nothing is sent.
    void declinedCommandTellsNoDevices_data()
    {
        QTest::addColumn<int>("choice");
        QTest::newRow("declined") << 2;
        QTest::newRow("cancelled") << 0;
    }

    void declinedCommandTellsNoDevices()
    {
        QFETCH(int, choice);
        ComplexWork window(nullptr, QStringLiteral("Окно"), Director::local, {});
        QVERIFY(window.setSource(1, rootId));
        auto* total = part<QLabel>(&window, "label_TotalCount");
        QTRY_VERIFY_WITH_TIMEOUT(total->text() != QStringLiteral("-") && window.model()->rowCount() > 0, waitMs);
        auto* arm = window.findChild<QAction*>(QStringLiteral("action_Command_Arm"));
        QTRY_VERIFY(arm->isEnabled());
        window.findChild<QPushButton*>(QStringLiteral("button_Choose_StateArm"))->click();
        QVERIFY(checkedCards(window.model()) > 0);
        QStringList asked;
        // A direct connection, so the lambda runs inside the arm trigger. With choice 0 the
        // consumer is never called, which is how "cancelled" is simulated.
        const QMetaObject::Connection question = connect(
            Director::getInstance(), &Director::operact, this,
            [&asked, choice](std::function<void(int)> consumer, QString choose1, QStringList, QString, QString,
                             QString) {
                asked << choose1;
                if (choice > 0)
                    consumer(choice);
            },
            Qt::DirectConnection);
        const int before = framesOf(*kernels[0], 1104);
        QStringList texts;
        // Answers the mass-command window's "no devices" box with Ok.
        answerModals(QString(), QMessageBox::Ok, &texts, 1);
        arm->trigger();
        // Disconnected right after the trigger, so this handler answers no later question.
        disconnect(question);
        QCOMPARE(asked, QStringList(QStringLiteral("Брать уже взятые")));
        QCOMPARE(texts, QStringList(QStringLiteral("Нет устройств для выполнения команды")));
        // The mass-command window closes itself; after the flush its instance pointer is null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!CmdMass::instance);
        QTest::qWait(100);
        QCOMPARE(framesOf(*kernels[0], 1104), before);
    }

    // The report parameters: the chosen suspended-objects flag and the
    // ranges of the connection go out with the request, the fields say "all";
    // any later filter change asks the Kernel again.
    void reportParamsRequest_data()
    {
        QTest::addColumn<bool>("paused");
        QTest::addColumn<bool>("chooseRange");
        QTest::addColumn<QString>("flag");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("rangeField");
        QTest::addColumn<QString>("rangeLine");
        QTest::newRow("with suspended") << true << false << "1" << "Да" << "<все диапазоны>" << "все";
        QTest::newRow("without suspended") << false << false << "3" << "Нет" << "<все диапазоны>" << "все";
        QTest::newRow("range chosen") << false << true << "3" << "Нет" << "9-12; " << "9-12; ";
    }

    void reportParamsRequest()
    {
        QFETCH(bool, paused);
        QFETCH(bool, chooseRange);
        QFETCH(QString, flag);
        QFETCH(QString, shown);
        QFETCH(QString, rangeField);
        QFETCH(QString, rangeLine);
        ComplexWork window(nullptr, QStringLiteral("Список всех ТС"), Director::remoteTs, reportKernel);
        const int before = framesOf(*kernels[0], 1381);
        {
            // Ticks the box as the row says and, for "range chosen", chooses the ranges of rootId.
            ParamsAnswer answer(true, paused, chooseRange ? rootId : -1);
            QVERIFY(window.setReportParams());
            // The dialog was answered exactly once inside setReportParams.
            QCOMPARE(answer.seen, 1);
        }
        QCOMPARE(window.model()->tvrkernelId(), 1);
        QCOMPARE(combo(&window, "comboBox_FilterPaused")->currentText(), shown);
        QCOMPARE(part<QLineEdit>(&window, "edit_FilterCustdiaps")->text(), rangeField);
        QCOMPARE(part<QLineEdit>(&window, "edit_FilterCategories")->text(), QStringLiteral("<все>"));
        QVERIFY(window.filterDescription().startsWith(QStringLiteral("Диапазон: %1\r\n").arg(rangeLine)));
        // One request frame; its decoded text carries the range string and the suspended-objects
        // flag ("1" with, "3" without).
        QTRY_COMPARE_WITH_TIMEOUT(framesOf(*kernels[0], 1381), before + 1, waitMs);
        const QString request = lastText(*kernels[0], 1381);
        QVERIFY2(request.contains(QStringLiteral("<DiapString><%1></DiapString>").arg(rangeId)), qPrintable(request));
        QVERIFY2(request.contains(QStringLiteral("<CheckCustsPause>%1</CheckCustsPause>").arg(flag)),
                 qPrintable(request));

        auto* total = part<QLabel>(&window, "label_TotalCount");
        QTRY_VERIFY_WITH_TIMEOUT(total->text() != QStringLiteral("-"), waitMs);
        // A filter change sends a new request with the same flag.
        window.setType(ObjsModel::TsOnly, false);
        QTRY_COMPARE_WITH_TIMEOUT(framesOf(*kernels[0], 1381), before + 2, waitMs);
        QVERIFY(lastText(*kernels[0], 1381).contains(QStringLiteral("<CheckCustsPause>%1</CheckCustsPause>").arg(flag)));
        // Asked again, the open window requests a new report (the category
        // filter set back to all reloads first with the earlier ranges).
        {
            ParamsAnswer answer(true, paused);
            QVERIFY(window.setReportParams());
        }
        // The category filter set back to all may reload once before the new request, so only a
        // lower bound is checked.
        QTRY_VERIFY_WITH_TIMEOUT(framesOf(*kernels[0], 1381) > before + 2, waitMs);
    }

    // No connection chosen, or the parameter dialog cancelled: false, and
    // the window keeps its list and asks the Kernel for nothing.
    void reportParamsRefused_data()
    {
        QTest::addColumn<bool>("noConnection");
        QTest::newRow("no connection chosen") << true;
        QTest::newRow("dialog cancelled") << false;
    }

    void reportParamsRefused()
    {
        QFETCH(bool, noConnection);
        // The chooser reads chosen on each call, so switching it later changes what the next
        // setReportParams finds.
        int chosen = 1;
        ComplexWork window(nullptr, QStringLiteral("Список всех ТС"), Director::remoteTs, [&chosen] { return chosen; });
        {
            // A first accepted run with suspended objects sets the state that the refused call
            // must keep.
            ParamsAnswer answer(true, true);
            QVERIFY(window.setReportParams());
        }
        auto* total = part<QLabel>(&window, "label_TotalCount");
        QTRY_VERIFY_WITH_TIMEOUT(total->text() != QStringLiteral("-"), waitMs);
        const QString count = total->text();
        // Any request the refused call made would show up in this spy.
        QSignalSpy requested(window.model(), &ObjsModel::dataRequested);
        chosen = noConnection ? -1 : 1;
        // This one rejects the dialog; it lives to the end of the test.
        ParamsAnswer answer(false);
        // Every call writes its debug line first, a refused one too.
        QTest::ignoreMessage(QtDebugMsg, "><>setReportParams");
        QVERIFY(!window.setReportParams());
        // With no connection the dialog never opens, so seen stays 0.
        QCOMPARE(answer.seen, noConnection ? 0 : 1);
        QCOMPARE(requested.count(), 0);
        QCOMPARE(window.model()->tvrkernelId(), 1);
        QCOMPARE(combo(&window, "comboBox_FilterPaused")->currentText(), QStringLiteral("Да"));
        QCOMPARE(part<QLineEdit>(&window, "edit_FilterCustdiaps")->text(), QStringLiteral("<все диапазоны>"));
        QCOMPARE(total->text(), count);
        QVERIFY(part<QLabel>(&window, "label_Loading")->isHidden());
    }

    // A font chosen for one window's table reaches every bulk-work window of
    // the same parent and the profile, not the windows of another parent.
    void fontReachesSiblingsAndProfile()
    {
        // The operator's profile, as the Kernel's login would give it.
        SharedProfile profile = ProfileManager::getInstance()->current();
        // Puts a profile for connection 1 when none is current, so the font has somewhere to be
        // stored.
        if (!profile)
            profile = ProfileManager::getInstance()->put(1, QStringLiteral("Ядро 1"), QString());
        QVERIFY(profile);
        QWidget parent;
        QWidget otherParent;
        // Both windows share one parent and get the font; the third, under another parent, must
        // not.
        auto* first = new ComplexWork(&parent, QStringLiteral("Первое"), Director::local, {});
        auto* second = new ComplexWork(&parent, QStringLiteral("Второе"), Director::local, {});
        auto* stranger = new ComplexWork(&otherParent, QStringLiteral("Чужое"), Director::local, {});
        // Nine points above the current size, so that the chosen size surely differs from the old
        // one.
        const int size = part<QTableView>(first, "tableView")->font().pointSize() + 9;
        const int strangerSize = part<QTableView>(stranger, "tableView")->font().pointSize();
        QTimer answer;
        // Answers the font dialog by setting the size and accepting it.
        connect(&answer, &QTimer::timeout, [size] {
            if (auto* dialog = qobject_cast<QFontDialog*>(QApplication::activeModalWidget())) {
                QFont font = dialog->currentFont();
                font.setPointSize(size);
                dialog->setCurrentFont(font);
                dialog->accept();
            }
        });
        answer.start(20);
        QAction* entry = nullptr;
        // The font entry is found by its text, so the last action with that text wins.
        for (QAction* action : first->findChildren<QAction*>()) {
            if (action->text() == QStringLiteral("Настроить шрифт..."))
                entry = action;
        }
        QVERIFY(entry);
        // The dialog runs modally inside the trigger and is answered by the timer.
        entry->trigger();
        const QFont chosen = part<QTableView>(first, "tableView")->font();
        QCOMPARE(chosen.pointSize(), size);
        QCOMPARE(part<QTableView>(second, "tableView")->font(), chosen);
        QCOMPARE(part<QTableView>(stranger, "tableView")->font().pointSize(), strangerSize);
        // Reading the shared profile is bracketed by beginRead and endRead.
        profile->beginRead();
        const bool valid = profile->widgets.complexWork.isValidFont();
        const QFont stored = profile->widgets.complexWork.font;
        profile->endRead();
        QVERIFY(valid);
        QCOMPARE(stored.pointSize(), size);
        // The profile keeps it, not the per-user widget store.
        QFont kept;
        // loadFont finds nothing in the per-user store, because the font was stored in the profile
        // only.
        QVERIFY(!velmor::tvra::ini::local::loadFont(part<QTableView>(first, "tableView"), kept, first));
    }

    // Columns widened on screen print wider: the state column, the third,
    // starts further right once the name column before it was widened.
    void widenedColumnPrintsWider()
    {
        if (withoutEngine())
            QSKIP("no report engine in this registration");
        const QString folder = testroot::path() + QStringLiteral("/pdf");
        ComplexWork window(nullptr, QStringLiteral("Окно"), Director::local, {});
        QVERIFY(window.setSource(1, rootId));
        auto* total = part<QLabel>(&window, "label_TotalCount");
        QTRY_VERIFY_WITH_TIMEOUT(total->text() != QStringLiteral("-") && window.model()->rowCount() > 0, waitMs);
        auto* print = window.findChild<QPushButton*>(QStringLiteral("button_Print"));
        auto* table = part<QTableView>(&window, "tableView");
        print->click();
        // The left edges of the state words before widening. The name column, column 2, is then
        // tripled and the same words are read again.
        const QList<double> narrow = wordLefts(folder, QStringLiteral("Охран"));
        table->setColumnWidth(2, table->columnWidth(2) * 3);
        print->click();
        const QList<double> wide = wordLefts(folder, QStringLiteral("Охран"));
        QVERIFY(!narrow.isEmpty());
        QCOMPARE(wide.size(), narrow.size());
        // The first state word must start more than 20 points further right than before.
        QVERIFY2(wide.first() > narrow.first() + 20, qPrintable(QStringLiteral("%1 -> %2").arg(narrow.first()).arg(wide.first())));
    }

    // A list report's connection lost while the operator is asked: the send
    // fails and says so; the window's frames follow the connection offline
    // and online again.
    void smsRefusedIsTold()
    {
        // The chooser returns connection 2, whose Kernel is kernels[1].
        ComplexWork window(nullptr, QStringLiteral("Список всех ТС"), Director::remoteTs, [] { return 2; });
        QStringList none;
        QVERIFY(listShown(window, none));
        QCOMPARE(window.model()->tvrkernelId(), 2);
        window.findChild<QPushButton*>(QStringLiteral("button_Choose_All"))->click();
        QVERIFY(checkedCards(window.model()) > 0);
        ReportKernel& kernel = *kernels[1];
        // The port is kept so the simulated Kernel can listen on it again at the end.
        const quint16 port = kernel.sim->port();
        const int before = framesOf(kernel, 1129);
        QStringList texts;
        // Expects two boxes: the question and the failure. The connection is dropped just before
        // the question is answered, so Yes finds it offline.
        answerModals(QStringLiteral("Проверка связи"), QMessageBox::Yes, &texts, 2, [&kernel] {
            kernel.sim->stopListening();
            kernel.sim->drop();
            QTRY_VERIFY_WITH_TIMEOUT(!tvrkernel(2)->linkOnline(), waitMs);
        });
        window.findChild<QPushButton*>(QStringLiteral("button_SendSms"))->click();
        // The second text is the failure, and no SMS frame went out.
        QCOMPARE(texts.value(1), QStringLiteral("Отправка SMS-уведомлений - не удалось отправить команду"));
        QCOMPARE(framesOf(kernel, 1129), before);
        // Offline, the command and control frames stay disabled until the
        // connection is online again.
        auto* control = window.findChild<QFrame*>(QStringLiteral("frame_Control"));
        auto* commands = window.findChild<QFrame*>(QStringLiteral("frame_Commands"));
        // QTRY because the frames follow the connection's state change through events.
        QTRY_VERIFY(!control->isEnabled());
        QVERIFY(!commands->isEnabled());
        // A check mark changed while offline re-forms the list but does not
        // enable commands that could not be sent.
        window.model()->setChecked_None();
        QVERIFY(checkedCards(window.model()) == 0);
        QVERIFY(!control->isEnabled());
        QVERIFY(!commands->isEnabled());
        QVERIFY(kernel.sim->listen(port));
        // Online again, both frames are enabled again.
        QTRY_VERIFY_WITH_TIMEOUT(tvrkernel(2)->state() == Tvrkernel::Online, waitMs);
        QTRY_VERIFY(control->isEnabled());
        QVERIFY(commands->isEnabled());
    }

    // The list's connection went offline, then the operator asked for the
    // list of another, online connection: its list enables the frames again.
    void otherSourceAfterOfflineEnablesFrames()
    {
        int source = 2;
        ComplexWork window(nullptr, QStringLiteral("Список всех ТС"), Director::remoteTs, [&source] { return source; });
        QStringList none;
        QVERIFY(listShown(window, none));
        QCOMPARE(window.model()->tvrkernelId(), 2);
        auto* control = window.findChild<QFrame*>(QStringLiteral("frame_Control"));
        auto* commands = window.findChild<QFrame*>(QStringLiteral("frame_Commands"));
        ReportKernel& kernel = *kernels[1];
        const quint16 port = kernel.sim->port();
        kernel.sim->stopListening();
        kernel.sim->drop();
        QTRY_VERIFY_WITH_TIMEOUT(!tvrkernel(2)->linkOnline(), waitMs);
        QTRY_VERIFY(!control->isEnabled());

        // The chooser now gives connection 1, whose list enables the frames even though connection
        // 2 is still offline.
        source = 1;
        // Accepts the parameter dialog that setReportParams opens.
        answerModals(QString(), QMessageBox::Ok, &none, 0);
        QVERIFY(window.setReportParams());
        QCOMPARE(window.model()->tvrkernelId(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(window.model()->rowCount() > 0, waitMs);
        QTRY_VERIFY(control->isEnabled());
        QVERIFY(commands->isEnabled());
        // Connection 2 is restored, so that later tests find it online.
        QVERIFY(kernel.sim->listen(port));
        QTRY_VERIFY_WITH_TIMEOUT(tvrkernel(2)->state() == Tvrkernel::Online, waitMs);
    }

    // A checked row without a card (card id 0) counts no card: the question
    // says 0, and Yes hands the connection an empty set, which sends nothing
    // and is no failure to tell. The second Kernel gets such an object and is
    // loaded again for it.
    void smsWithoutCards()
    {
        ReportKernel& kernel = *kernels[1];
        // Qualified because the anonymous namespace's part template has the same name. This object
        // has card id 0.
        const KernelData::Object cardless = complexfixture::part(211, rootId, 157, 712, 0, 2, QStringLiteral("Ничей"));
        // Added both to the data the Kernel loads and to its base; the drop forces a reload that
        // brings the object to the Director.
        kernel.loading->data().objects << cardless;
        kernel.base.objects << cardless;
        kernel.sim->drop();
        QTRY_VERIFY_WITH_TIMEOUT(Director::getInstance()->getObj(2, 211), waitMs);

        ComplexWork window(nullptr, QStringLiteral("Список всех ТС"), Director::remoteTs, [] { return 2; });
        {
            ParamsAnswer answer(true);
            QVERIFY(window.setReportParams());
        }
        auto* total = part<QLabel>(&window, "label_TotalCount");
        QTRY_VERIFY_WITH_TIMEOUT(total->text() != QStringLiteral("-"), waitMs);
        int row = 0;
        while (row < window.model()->rowCount()
               && window.model()->index(row, 0).data(ComplexObjsModel::ObjIdRole).toInt() != 211)
            ++row;
        QVERIFY(row < window.model()->rowCount());
        // Checks the row through the model, as a click on its check box would.
        window.model()->setData(window.model()->index(row, 1), true, Qt::CheckStateRole);
        QCOMPARE(window.model()->index(row, 0).data(ComplexObjsModel::CustIdRole).toInt(), 0);
        const int before = framesOf(kernel, 1129);
        QStringList texts;
        // Allows up to two boxes, in case a warning followed the question.
        answerModals(QStringLiteral("Проверка связи"), QMessageBox::Yes, &texts, 2);
        window.findChild<QPushButton*>(QStringLiteral("button_SendSms"))->click();
        // A new chain number ends this chain after the click, so it answers no box of a later
        // test.
        ++answerChain; // a warning would have come within the click
        QCOMPARE(texts, QStringList(QStringLiteral("Выбрано карточек: 0. Вы действительно желаете отправить SMS "
                                                   "уведомления?")));
        QTest::qWait(100);
        // After 100 ms still no SMS frame, since the empty set sends nothing.
        QCOMPARE(framesOf(kernel, 1129), before);
    }
};

QTEST_MAIN(TestComplexWork)
#include "tst_complexwork.moc"
