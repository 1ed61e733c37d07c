// The object history window against a simulated Kernel through the real
// Director, and the history printout it shares with the main window, read
// back without an engine and printed by our engine stand-in (or by none).
#include "custinfo/historyreport.h"
#include "custinfo/objhistoryform.h"

#include "reports/engine/prepreptable.h"
#include "reports/engine/qpreprep.h"
#include "tests/director/directorfixture.h"
#include "tests/sim/kernel/kernelanswers.h"

#include "reportreader.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QMutex>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardItemModel>
#include <QTableView>
#include <QtTest>

using namespace directorfixture;
using Memtable = velmor::Preprep::Memtable;

namespace {

QMutex engineLinesLock;
QStringList engineLines;
QtMessageHandler defaultHandler = nullptr;

void collectEngineLines(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    defaultHandler(type, context, text);
    if (!text.startsWith(QLatin1String("repcore ")) && !text.startsWith(QLatin1String("[preprep]")))
        return;
    QMutexLocker locker(&engineLinesLock);
    engineLines.append(text);
}

// The text of a PDF, read back with pdftotext.
QString pdfText(const QString& fileName)
{
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), fileName, QStringLiteral("-")});
    if (!pdftotext.waitForFinished(60000) || pdftotext.exitCode() != 0)
        return QString();
    return QString::fromUtf8(pdftotext.readAllStandardOutput());
}

QStringList takeEngineLines()
{
    QMutexLocker locker(&engineLinesLock);
    return std::exchange(engineLines, {});
}

const QDateTime firstTime(QDate(2026, 3, 1), QTime(8, 0));

KernelData historyBase()
{
    KernelData data;
    data.objects = {KernelData::object(1, 0, 1, 0, QStringLiteral("Станция")),
                    KernelData::object(100, 1, 154, 0, QStringLiteral("Прибор 100")),
                    KernelData::object(101, 1, 154, 0, QStringLiteral("Прибор 101"))};
    return data;
}

KernelAnswers::Event simEvent(int idevent, int idobj, const QDateTime& time)
{
    KernelAnswers::Event e;
    e.idevent = idevent;
    e.idobj = idobj;
    e.custnum = 140;
    e.time = time;
    e.code = 1;
    e.text = QStringLiteral("Событие %1").arg(idevent);
    e.source = QStringLiteral("Источник %1").arg(idevent);
    e.user = QStringLiteral("Оператор");
    e.info = QStringLiteral("Инфо %1").arg(idevent);
    e.details = idevent == 2 ? QString() : QStringLiteral("Доп %1").arg(idevent);
    return e;
}

SharedEventrec eventrec(int idevent, const QDateTime& time)
{
    return SharedEventrec::create(1, idevent, -1, 100, 1, time, time.date(), time.time(), 140 + idevent, -1,
                                  QStringLiteral("Источник %1").arg(idevent), QStringLiteral("Оператор"), 0,
                                  QStringLiteral("Событие %1").arg(idevent), QStringLiteral("ХО"),
                                  QStringLiteral("Инфо %1").arg(idevent), QStringLiteral("Доп %1").arg(idevent),
                                  QStringLiteral("Ядро"), 0);
}

repcore::Description description(velmor::PreprepTable& report)
{
    QByteArray bytes;
    bool blank = true;
    repcore::Description out;
    if (report.load(bytes, blank))
        repcore::readDescription(bytes, &out, nullptr);
    return out;
}

} // namespace

class TestObjHistoryForm : public QObject
{
    Q_OBJECT

    std::unique_ptr<SimKernel> kernel;
    KernelAnswers* answers = nullptr;
    std::unique_ptr<QWidget> owner;
    ObjHistoryForm* form = nullptr;
    QString pdfDir;
    bool withEngine = true;

    QAction* action(const char* name) const { return form->findChild<QAction*>(QLatin1String(name)); }
    int rows() const { return form->eventsModel()->rowCount(); }
    QString cell(int row, int column) const
    {
        return form->eventsModel()->index(row, column).data().toString();
    }
    // Runs the event loop until that many object-history requests arrived.
    bool requested(int count) const
    {
        return QTest::qWaitFor([this, count] { return kernel->countOf(356) >= count; }, waitMs);
    }
    // Shows the object and waits for its reply to fill the table.
    bool showAndWait(int idobj, int expectedRows)
    {
        const int before = kernel->countOf(356);
        form->showHistory(1, idobj);
        return requested(before + 1) && QTest::qWaitFor([&] { return rows() == expectedRows; }, waitMs);
    }

private slots:
    void initTestCase()
    {
        prepareRoot();
        withEngine = qEnvironmentVariable("OPDESK_TEST_ENGINE") != QLatin1String("none");
        pdfDir = testroot::path() + QStringLiteral("/pdf");
        QVERIFY(QDir().mkpath(pdfDir));
        qputenv("OPDESK_REPCORE_PDF_DIR", QFile::encodeName(pdfDir));
        defaultHandler = qInstallMessageHandler(collectEngineLines);
        // As at start-up: the engine loaded once, or found missing.
        QCOMPARE(velmor::QPreprep::tryInstance() != nullptr, withEngine);

        kernel = std::make_unique<SimKernel>(historyBase());
        answers = new KernelAnswers(kernel->sim.get(), kernel->sim.get());
        for (int i = 0; i < 3; ++i)
            answers->addEvent(simEvent(i + 1, 100, firstTime.addSecs(3600 * i)));
        answers->addEvent(simEvent(7, 101, firstTime.addDays(1)));
        QVERIFY(kernel->listen());
        QVERIFY(configure({kernelEntry(QStringLiteral("Ядро"), kernel->port())}));
        Director::getInstance()->reinit();
        QVERIFY(goOnline(1));
        owner = std::make_unique<QWidget>();
        form = new ObjHistoryForm(owner.get());
    }

    void cleanupTestCase()
    {
        owner.reset();
        QVERIFY(closeAllConnections());
    }

    void init() { takeEngineLines(); }

    // The request names the object; the reply fills the table newest first
    // under the object's label and the time of the request. Looked at.
    void showHistoryAsksAndFills()
    {
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        QVERIFY(showAndWait(100, 3));
        QCOMPARE(kernel->framesOf(356).last().body(), QByteArray::fromHex("64000000"));
        QCOMPARE(form->tvrkernelId(), 1);
        QVERIFY(form->requestTime() >= before);
        QCOMPARE(form->windowTitle(), QStringLiteral("История по устройству \"Прибор 100\" %1")
                                          .arg(form->requestTime().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"))));
        QCOMPARE(cell(0, 4), QStringLiteral("Событие 3"));
        QCOMPARE(cell(2, 4), QStringLiteral("Событие 1"));
        QCOMPARE(cell(0, 2), QStringLiteral("Источник 3"));
        for (const char* name : {"action_InfoToClipboard", "action_AddInfoToClipboard", "action_Print", "action_Refresh"})
            QVERIFY2(action(name)->isEnabled(), name);
        QCOMPARE(form->eventsModel()->columnCount(), 8);
        QVERIFY(form->isVisible());
        QVERIFY(form->grab().save(testroot::path() + QStringLiteral("/objhistory.png")));
    }

    void sameObjectRefreshesWithoutClearing()
    {
        QVERIFY(showAndWait(100, 3));
        const int before = kernel->countOf(356);
        form->showHistory(1, 100);
        QCOMPARE(rows(), 3);
        QVERIFY(requested(before + 1));
    }

    void otherObjectClearsAtOnce()
    {
        QVERIFY(showAndWait(100, 3));
        form->showHistory(1, 101);
        QCOMPARE(rows(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(rows(), 1, waitMs);
        QCOMPARE(cell(0, 4), QStringLiteral("Событие 7"));
        QVERIFY(form->windowTitle().startsWith(QStringLiteral("История по устройству \"Прибор 101\" ")));
    }

    // A reply carries no object: the last one to arrive fills the table.
    void lastReplyWins()
    {
        // Another object first: showing the object already shown refreshes
        // it without clearing, and its reply, still on its way, would be
        // taken for the last one. Each wait below ends with its own reply.
        QVERIFY(showAndWait(100, 3));
        QVERIFY(showAndWait(101, 1));
        const int before = kernel->countOf(356);
        form->showHistory(1, 100);
        form->showHistory(1, 101);
        QVERIFY(requested(before + 2));
        QTRY_COMPARE_WITH_TIMEOUT(rows(), 1, waitMs);
        QTest::qWait(200);
        QCOMPARE(rows(), 1);
    }

    // An object's events whose body announces a byte more than the
    // workstation reads (128 MiB, stated here on its own) are told as a
    // failure in the error style: no rows, nothing to print. The next reply
    // comes as before. Looked at.
    void eventsOverTheirBound()
    {
        QVERIFY(showAndWait(101, 1));
        auto* error = form->findChild<QLabel*>(QStringLiteral("label_Error"));
        QVERIFY(error);
        QVERIFY(!error->isVisible());
        answers->objEventsAnnounced = (qint64(128) << 20) + 1;
        // Reset however the function ends: the next one must not inherit it.
        const auto restore = qScopeGuard([this] { answers->objEventsAnnounced = 0; });
        const int before = kernel->countOf(356);
        form->showHistory(1, 100);
        QVERIFY(requested(before + 1));
        QTRY_VERIFY_WITH_TIMEOUT(error->isVisible(), waitMs);
        answers->objEventsAnnounced = 0;
        QCOMPARE(error->text(), QStringLiteral("История не получена: событий больше, чем может принять рабочее место"));
        QCOMPARE(error->property("styleclass").toString(), QStringLiteral("error"));
        QCOMPARE(rows(), 0);
        QVERIFY(!action("action_Print")->isEnabled());
        QVERIFY(action("action_Refresh")->isEnabled());
        QVERIFY(form->grab().save(testroot::path() + QStringLiteral("/objhistory-refused.png")));

        // The same object again: its events come, the error goes.
        form->showHistory(1, 100);
        QTRY_COMPARE_WITH_TIMEOUT(rows(), 3, waitMs);
        QVERIFY(!error->isVisible());
        QVERIFY(action("action_Print")->isEnabled());
    }

    void closeThenReopenBindsAgain()
    {
        QVERIFY(showAndWait(100, 3));
        form->close();
        QCOMPARE(form->tvrkernelId(), -1);
        QCOMPARE(form->objId(), -1);
        QCOMPARE(rows(), 0);
        QVERIFY(showAndWait(100, 3));
        QCOMPARE(form->tvrkernelId(), 1);
    }

    void unknownObject()
    {
        const int before = kernel->countOf(356);
        form->showHistory(1, 9999);
        QCOMPARE(rows(), 0);
        QCOMPARE(form->windowTitle(), QStringLiteral("История по устройству"));
        QVERIFY(form->requestTime().isNull());
        for (const char* name : {"action_InfoToClipboard", "action_AddInfoToClipboard", "action_Print"})
            QVERIFY2(!action(name)->isEnabled(), name);
        QVERIFY(action("action_Refresh")->isEnabled());
        action("action_Print")->setEnabled(true);
        action("action_Print")->trigger();
        QVERIFY(takeEngineLines().isEmpty());
        QCOMPARE(kernel->countOf(356), before);
    }

    void clipboard_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("copied");
        QTest::newRow("information") << 0 << "action_InfoToClipboard" << "Инфо 3";
        QTest::newRow("additional information") << 2 << "action_AddInfoToClipboard" << "Доп 1";
        QTest::newRow("empty additional information") << 1 << "action_AddInfoToClipboard" << "";
        QTest::newRow("no current row") << -1 << "action_InfoToClipboard" << "untouched";
    }

    void clipboard()
    {
        QFETCH(int, row);
        QFETCH(QString, action);
        QFETCH(QString, copied);
        QVERIFY(showAndWait(100, 3));
        auto* table = form->findChild<QTableView*>(QStringLiteral("tableView"));
        table->setCurrentIndex(row < 0 ? QModelIndex() : form->eventsModel()->index(row, 5));
        QGuiApplication::clipboard()->setText(QStringLiteral("untouched"));
        this->action(qPrintable(action))->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), copied);
    }

    // The printout of both commands, read back without an engine: columns in
    // the printed order with the view's widths, the eight fields, one row per
    // event row.
    void historyReport_data()
    {
        QTest::addColumn<int>("kind"); // 0 event list with day rows, 1 without, 2 a model without event times
        QTest::addColumn<int>("events");
        QTest::addColumn<int>("printed");
        QTest::newRow("day rows left out") << 0 << 3 << 3;
        QTest::newRow("no day rows") << 1 << 3 << 3;
        QTest::newRow("empty") << 0 << 0 << 0;
        QTest::newRow("no event times: every row") << 2 << 2 << 2;
    }

    void historyReport()
    {
        QFETCH(int, kind);
        QFETCH(int, events);
        QFETCH(int, printed);
        ProxyEventsModel eventsList(nullptr, kind == 0, -1);
        QStandardItemModel plain(events, 9);
        QAbstractItemModel* model = &eventsList;
        if (kind == 2) {
            model = &plain;
            for (int column = 0; column < 9; ++column)
                plain.setHeaderData(column, Qt::Horizontal, QStringLiteral("К%1").arg(column));
            for (int row = 0; row < events; ++row) {
                for (int column = 0; column < 9; ++column)
                    plain.setItem(row, column, new QStandardItem(QStringLiteral("%1:%2").arg(row).arg(column)));
            }
        } else {
            // Two days: the list with day rows adds a row for each.
            for (int i = 0; i < events; ++i)
                eventsList.eventsModel()->append(eventrec(i + 1, firstTime.addSecs(i * 20 * 3600)));
            QCOMPARE(eventsList.rowCount() > events, kind == 0 && events > 0);
        }
        QTableView view;
        view.setModel(model);
        // On screen "Время" after "Карточка" after "Событие"; every width its own.
        view.horizontalHeader()->moveSection(0, 5);
        view.horizontalHeader()->moveSection(4, 0);
        for (int column = 0; column < 8; ++column)
            view.setColumnWidth(column, 40 + 10 * column);

        std::unique_ptr<velmor::PreprepTable> report = historyreport::make(
            &view, model, QStringLiteral("История для карточки 140 с пульта Ядро"), QStringLiteral("Иванов"),
            QStringLiteral("пост-3"));
        const repcore::Description printedColumns = description(*report);
        QCOMPARE(printedColumns.title, QStringLiteral("Пост оператора"));
        QCOMPARE(printedColumns.fontFamily, QStringLiteral("Times New Roman"));
        QCOMPARE(printedColumns.pointSize, 10);
        const QList<int> order{1, 0, 2, 3, 4, 5, 6, 7};
        QCOMPARE(printedColumns.columns.size(), 8);
        for (int i = 0; i < 8; ++i) {
            const repcore::Column& column = printedColumns.columns.at(i);
            QCOMPARE(column.title, model->headerData(order.at(i), Qt::Horizontal).toString());
            QCOMPARE(column.width, 40 + 10 * order.at(i));
            QCOMPARE(column.alignment, i == 1 ? 2 : 0);
        }
        if (kind != 2) {
            QCOMPARE(printedColumns.columns.at(0).title, QStringLiteral("Карточка"));
            QCOMPARE(printedColumns.columns.at(1).title, QStringLiteral("Время"));
        }
        QStringList names;
        for (const Memtable::Field* field : report->memtable()->fields()) {
            names << field->name;
            QCOMPARE(field->type, Memtable::String);
            QCOMPARE(field->size, 300);
        }
        QCOMPARE(names, QStringList({"CUSTNUM", "STATEDT", "SOURCE", "USER", "EVENT", "XO", "INFO", "ADDINFO"}));
        QCOMPARE(report->memtable()->rows(), printed);
        if (printed > 0 && kind != 2) {
            // Newest first: the last event on top.
            const QList<QVariant> first = report->memtable()->rowList().first();
            const QDateTime newest = firstTime.addSecs((events - 1) * 20 * 3600);
            QCOMPARE(first.at(0).toString(), QString::number(140 + events));
            QCOMPARE(first.at(1).toString(), newest.toString(QStringLiteral("dd.MM.yyyy\nhh:mm:ss")));
            QCOMPARE(first.at(2).toString(), QStringLiteral("Источник %1").arg(events));
            QCOMPARE(first.at(4).toString(), QStringLiteral("Событие %1").arg(events));
            QCOMPARE(first.at(7).toString(), QStringLiteral("Доп %1").arg(events));
        } else if (printed > 0) {
            QCOMPARE(report->memtable()->rowList().first().at(1).toString(), QStringLiteral("0:0"));
        }
        repcore::Package package;
        QVERIFY(repcore::readPackage(report->package(), &package, nullptr));
        QCOMPARE(package.variable(QStringLiteral("Capt")), QStringLiteral("История для карточки 140 с пульта Ядро"));
    }

    // The window's print through the engine: one report, its row count that
    // of the event rows; or, without an engine, nothing shown and the
    // process goes on.
    void printTheWindow_data()
    {
        QTest::addColumn<int>("idobj");
        QTest::addColumn<int>("events");
        QTest::newRow("three events") << 100 << 3;
        // An object without events: the report with its header and no rows.
        QTest::newRow("empty table") << 1 << 0;
    }

    void printTheWindow()
    {
        QFETCH(int, idobj);
        QFETCH(int, events);
        QVERIFY(showAndWait(idobj, events));
        QVERIFY(action("action_Print")->isEnabled());
        const int pdfsBefore = QDir(pdfDir).entryList({QStringLiteral("*.pdf")}, QDir::Files).size();
        action("action_Print")->trigger();
        const QStringList lines = takeEngineLines();
        const int pdfs = QDir(pdfDir).entryList({QStringLiteral("*.pdf")}, QDir::Files).size();
        if (withEngine) {
            QCOMPARE(pdfs, pdfsBefore + 1);
            const QRegularExpression rendered(QStringLiteral("^repcore rendered (.+) \\(%1 rows\\)$").arg(events));
            QVERIFY2(lines.filter(rendered).size() == 1, qPrintable(lines.join('\n')));
            // Every column title reads whole at the window's widths: none
            // cut, no ellipsis in the titles' line.
            const QString file = rendered.match(lines.filter(rendered).first()).captured(1);
            const QString text = pdfText(file);
            const QStringList titleLines = text.split(QLatin1Char('\n')).filter(QStringLiteral("Карточка"));
            QVERIFY2(titleLines.size() == 1, qPrintable(text));
            QVERIFY2(!titleLines.first().contains(QChar(0x2026)), qPrintable(text));
            for (const char* title : {"Карточка", "Время", "Источник", "Пользователь", "Событие", "Хоз.Орган",
                                      "Информация", "Доп.Информация"}) {
                QVERIFY2(text.contains(QString::fromUtf8(title)), qPrintable(text));
            }
            // Each event's "Время" reads whole: its date and, on the
            // cell's second line, its time.
            for (int i = 0; i < events; ++i) {
                const QDateTime time = firstTime.addSecs(3600 * i);
                for (const char* format : {"dd.MM.yyyy", "hh:mm:ss"}) {
                    const QString shown = time.toString(QLatin1String(format));
                    QVERIFY2(text.contains(shown), qPrintable(shown + QStringLiteral(" in:\n") + text));
                }
            }
        } else {
            QCOMPARE(pdfs, pdfsBefore);
            QVERIFY2(!lines.filter(QStringLiteral("[preprep] file not found")).isEmpty(), qPrintable(lines.join('\n')));
        }
        QVERIFY(form->isVisible());
    }

    // A refresh that cannot reach the Kernel claims no time: through a
    // binding whose connection object the Director has replaced, the title,
    // time and rows stay those of the last request; the next showHistory
    // binds the new object and asks again.
    void unsentRefreshKeepsTheLastTime()
    {
        QVERIFY(showAndWait(100, 3));
        const QString title = form->windowTitle();
        const QDateTime time = form->requestTime();
        Director::getInstance()->reinit();
        QVERIFY(goOnline(1));
        const int before = kernel->countOf(356);
        QTest::qWait(1100);
        action("action_Refresh")->trigger();
        QCOMPARE(form->windowTitle(), title);
        QCOMPARE(form->requestTime(), time);
        QCOMPARE(rows(), 3);
        QVERIFY(action("action_Print")->isEnabled());
        QCOMPARE(kernel->countOf(356), before);
        QVERIFY(showAndWait(100, 3));
        QVERIFY(form->requestTime() > time);
    }

    // With the link dropped the connection forgets its objects: the window
    // shows no label, no time and no rows, and prints nothing.
    void offlineShowsNoTime()
    {
        QVERIFY(showAndWait(100, 3));
        const quint16 port = kernel->sim->port();
        kernel->sim->stopListening();
        kernel->sim->drop();
        QTRY_VERIFY_WITH_TIMEOUT(tvrkernel(1)->state() != Tvrkernel::Online, waitMs);
        const int before = kernel->countOf(356);
        form->showHistory(1, 100);
        QCOMPARE(form->windowTitle(), QStringLiteral("История по устройству"));
        QVERIFY(form->requestTime().isNull());
        QCOMPARE(rows(), 0);
        for (const char* name : {"action_InfoToClipboard", "action_AddInfoToClipboard", "action_Print"})
            QVERIFY2(!action(name)->isEnabled(), name);
        action("action_Print")->trigger();
        QVERIFY(takeEngineLines().isEmpty());
        QCOMPARE(kernel->countOf(356), before);

        // The connection logs in again by itself.
        QVERIFY(kernel->sim->listen(port));
        QTRY_VERIFY_WITH_TIMEOUT(tvrkernel(1)->state() == Tvrkernel::Online, waitMs);
    }

    // The Director sets up its connections again under the same ids: the
    // window binds the new connection object.
    void reinitBindsTheNewConnection()
    {
        QVERIFY(showAndWait(100, 3));
        const Tvrkernel* old = tvrkernel(1);
        Director::getInstance()->reinit();
        QVERIFY(tvrkernel(1) != old);
        QVERIFY(goOnline(1));
        QVERIFY(showAndWait(101, 1));
        QCOMPARE(cell(0, 4), QStringLiteral("Событие 7"));
        QVERIFY(showAndWait(100, 3));
    }
};

QTEST_MAIN(TestObjHistoryForm)
#include "tst_objhistoryform.moc"
