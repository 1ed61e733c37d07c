// The journal window against two simulated Kernels reached through the real
// Director: which Kernel's journal is open and how show() treats an open one,
// the rights matrix and a right withdrawn while the window is open, the
// loading state, the date buttons with an injected today, the total, the
// commands from the dialog to the Kernel's message and the rows after its
// answer, and the SMS about a request.

#include "editorfixture.h"

#include "techjo/techjoeditor.h"
#include "tests/shell/windowanswerer.h"
#include "techjo/techjofiltermodel.h"
#include "tests/sim/kernel/kerneladmin.h"
#include "tests/sim/kernel/kerneljournal.h"
#include "uikit/widgets/qdateline.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QXmlStreamReader>
#include <QtTest>

#include <functional>

using namespace editorfixture;

namespace {

const QStringList journalRights = {
    "action_WndTechjoEditor_Requests",     "action_WndTechjoEditor_Requests_Add",
    "action_WndTechjoEditor_Requests_Upd", "action_WndTechjoEditor_Requests_Del",
    "action_WndTechjoEditor_Requests_Sms", "action_WndTechjoEditor_Marks",
    "action_WndTechjoEditor_Marks_Add",    "action_WndTechjoEditor_Marks_Upd",
    "action_WndTechjoEditor_Marks_Del"};

// A Kernel with the cards of the editors' tests, its journal and its
// technicians.
struct JournalKernel
{
    KernelData data;
    std::unique_ptr<SimKernel> kernel;
    KernelJournal* journal = nullptr;
    KernelAdmin* admin = nullptr;

    explicit JournalKernel(const QStringList& actions)
    {
        data = cards();
        data.actions = actions;
        // Card 31's device, for selecting the card in the main window.
        data.objects << KernelData::object(131, 0, 150, 0, QStringLiteral("Прибор"), 31);
        data.persons = {{12, QStringLiteral("Петров"), QStringLiteral("Пётр"), QStringLiteral("Петрович"), 61}};
        kernel = std::make_unique<SimKernel>(data);
        journal = new KernelJournal(kernel->sim.get(), kernel->sim.get());
        admin = new KernelAdmin(kernel->sim.get(), kernel->sim.get());
        admin->technicians = {{12, 1, QStringLiteral("Петров Пётр Петрович"), QString(),
                               QStringLiteral("89161234567\n+79031234567")},
                              {14, 1, QStringLiteral("Яковлев Ян Ильич"), QString(), QStringLiteral("89160000014\n")}};
        admin->organisations = {{61, QStringLiteral("Сервис-Плюс")}, {62, QStringLiteral("Охрана-Центр")}};
    }
};

template <typename T>
T* win(const char* name)
{
    T* found = Techjoeditor::instance ? Techjoeditor::instance->findChild<T*>(QLatin1String(name)) : nullptr;
    if (!found)
        qFatal("no %s on the journal", name);
    return found;
}

bool loaded()
{
    return Techjoeditor::instance && win<QFrame>("frame_Toolbar")->isVisibleTo(Techjoeditor::instance);
}

void closeJournal()
{
    if (Techjoeditor::instance)
        Techjoeditor::instance->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

bool openJournal(int id, Techjoeditor::Mode mode, const QString& custnum = QString())
{
    Techjoeditor::show(nullptr, id, mode, custnum);
    return QTest::qWaitFor(loaded, waitMs);
}

QTreeView* reqView()
{
    return win<QTreeView>("treeView_Techreqs");
}

QTreeView* markView()
{
    return win<QTreeView>("treeView_Techmarks");
}

// The first record row of the view: under the first group when grouped.
QModelIndex firstRecord(QTreeView* view)
{
    QAbstractItemModel* model = view->model();
    const QModelIndex top = model->index(0, 0);
    return model->hasChildren(top) ? model->index(0, 0, top) : top;
}

void makeCurrent(QTreeView* view, const QModelIndex& index)
{
    view->setCurrentIndex(index);
    QCoreApplication::processEvents();
}

bool enabled(const char* action)
{
    return win<QAction>(action)->isEnabled();
}

// Runs `answer` on the next modal dialog once it opens.
void answerNextDialog(const std::function<void(QWidget*)>& answer)
{
    QTimer::singleShot(0, [answer] {
        QWidget* dialog = nullptr;
        if (!QTest::qWaitFor([&dialog] { return (dialog = QApplication::activeModalWidget()) != nullptr; }, waitMs)) {
            QTest::qFail("no dialog came up to be answered", __FILE__, __LINE__);
            return;
        }
        answer(dialog);
    });
}

void clickOkOf(QWidget* dialog)
{
    dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
}

// The fields of a journal edit as the Kernel reads them.
QMap<QString, QString> journalFields(const KernelFrame& frame)
{
    QMap<QString, QString> fields;
    const QString xml = KernelFrame::fromCp1251(frame.body().mid(4));
    QXmlStreamReader reader(QStringLiteral("<r>") + xml + QStringLiteral("</r>"));
    reader.readNextStartElement();
    while (reader.readNextStartElement())
        fields.insert(reader.name().toString(), reader.readElementText());
    return fields;
}

// The row of the view whose record has that id.
QModelIndex recordRow(QTreeView* view, int id)
{
    QAbstractItemModel* model = view->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->index(row, 0).data(Qt::UserRole + 1).toInt() == id)
            return model->index(row, 0);
    }
    return QModelIndex();
}

// What a command's dialog gets: the fields typed, then OK; a question box
// gets its button and gives its text back.
struct Answer
{
    QMap<QString, QString> typed;
    QMessageBox::StandardButton button = QMessageBox::NoButton;
};

} // namespace

Q_DECLARE_METATYPE(Answer)

class TestTechjoEditor : public QObject
{
    Q_OBJECT

    std::unique_ptr<JournalKernel> one;
    std::unique_ptr<JournalKernel> two;

    // Sends the Kernel's rights message and waits until the connection holds
    // the journal rights listed.
    bool grant(JournalKernel& k, int id, const QStringList& actions)
    {
        k.data.actions = actions;
        k.kernel->sim->send(k.data.rightsFrame());
        return QTest::qWaitFor(
            [id, actions] {
                const Rights& r = tvrkernel(id)->rights;
                const bool held[] = {r.allowTechjoReqs(),    r.allowTechjoReqAdd(),  r.allowTechjoReqUpd(),
                                     r.allowTechjoReqDel(),  r.allowTechjoReqSms(),  r.allowTechjoMarks(),
                                     r.allowTechjoMarkAdd(), r.allowTechjoMarkUpd(), r.allowTechjoMarkDel()};
                for (int i = 0; i < journalRights.size(); ++i) {
                    if (held[i] != actions.contains(journalRights.at(i)))
                        return false;
                }
                return true;
            },
            waitMs);
    }

    // Lets everything the workstation sent before reach the Kernel: a
    // technicians request goes out after it on the same link and is waited
    // for.
    bool settle(JournalKernel& k, int id)
    {
        const int before = k.kernel->countOf(363);
        return tvrkernel(id)->sendGetTechmans()
               && QTest::qWaitFor([&k, before] { return k.kernel->countOf(363) > before; }, waitMs);
    }

private slots:
    void initTestCase()
    {
        prepareRoot();
        one = std::make_unique<JournalKernel>(journalRights);
        two = std::make_unique<JournalKernel>(journalRights);
        QVERIFY(one->kernel->listen() && two->kernel->listen());
        QVERIFY(configure({kernelEntry(QStringLiteral("Ядро"), one->kernel->port()),
                           kernelEntry(QStringLiteral("Резерв"), two->kernel->port()),
                           kernelEntry(QStringLiteral("Выкл"), QStringLiteral("1"))}));
        Director::getInstance()->reinit();
        QVERIFY(goOnline(1));
        QVERIFY(goOnline(2));
        // One request and one mark of card 1234 on the first Kernel.
        QVERIFY(tvrkernel(1)->sendAddTechreq(31, 12, QStringLiteral("1234"), QString(), QStringLiteral("Дверь"),
                                             QStringLiteral("Срочно"), QString()));
        QVERIFY(tvrkernel(1)->sendAddTechmark(31, 12, QDateTime(QDate(2024, 3, 5), QTime(10, 0)),
                                              QStringLiteral("1234"), QStringLiteral("Заменён датчик")));
        QVERIFY(QTest::qWaitFor([this] { return one->journal->requests().size() == 1
                                                && one->journal->marks().size() == 1; },
                                waitMs));
    }

    void cleanup()
    {
        closeJournal();
        Techjoeditor::today = [] { return QDate::currentDate(); };
        QVERIFY(grant(*one, 1, journalRights));
    }

    void cleanupTestCase()
    {
        closeJournal();
        QVERIFY(closeAllConnections());
    }

    // show() for another Kernel closes the open journal and opens that
    // Kernel's; a card number goes into the new window's filter.
    void showOtherKernel_data()
    {
        QTest::addColumn<QString>("custnum");
        QTest::newRow("from the menu") << QString();
        QTest::newRow("for a card") << QStringLiteral("1234");
    }
    void showOtherKernel()
    {
        QFETCH(QString, custnum);
        const bool firstOfRun = !Techjoeditor::lastSize.isValid();
        QVERIFY(openJournal(1, Techjoeditor::Requests));
        if (firstOfRun)
            QCOMPARE(Techjoeditor::instance->size(), QSize(900, 700));
        QPointer<Techjoeditor> first = Techjoeditor::instance;
        QVERIFY(openJournal(2, Techjoeditor::Marks, custnum));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(first.isNull());
        QCOMPARE(win<QLabel>("label_Pult")->text(), QStringLiteral("Пульт: Резерв"));
        QCOMPARE(win<QLineEdit>("edit_Custnum")->text(), custnum);
        QCOMPARE(win<QAction>("action_GroupingChange")->isChecked(), custnum.isNull());
        QCOMPARE(win<QTabWidget>("tabWidget")->currentWidget()->objectName(), QStringLiteral("tab_Techmarks"));
    }

    // On the open journal of the same Kernel show() only sets the card filter
    // (a null number leaves it, an empty one clears it) and follows the mode.
    void showOpenJournal()
    {
        QVERIFY(openJournal(1, Techjoeditor::Requests));
        Techjoeditor* open = Techjoeditor::instance;
        auto* status = win<QComboBox>("comboBox_Status");
        QCOMPARE(status->currentText(), QStringLiteral("невыполненные"));
        QVERIFY(win<QAction>("action_GroupingChange")->isChecked());

        const struct
        {
            QString custnum;
            Techjoeditor::Mode mode;
            QString filter;
            const char* tab;
        } steps[] = {{QStringLiteral("1234"), Techjoeditor::Marks, QStringLiteral("1234"), "tab_Techmarks"},
                     {QString(), Techjoeditor::Requests, QStringLiteral("1234"), "tab_Techreqs"},
                     {QLatin1String(""), Techjoeditor::Marks, QString(), "tab_Techmarks"}};
        for (const auto& step : steps) {
            Techjoeditor::show(nullptr, 1, step.mode, step.custnum);
            QCOMPARE(Techjoeditor::instance, open);
            QCOMPARE(win<QLineEdit>("edit_Custnum")->text(), step.filter);
            QCOMPARE(win<QTabWidget>("tabWidget")->currentWidget()->objectName(), QLatin1String(step.tab));
            QVERIFY(win<QAction>("action_GroupingChange")->isChecked());
            QCOMPARE(status->currentText(), QStringLiteral("невыполненные"));
        }
    }

    // Opened for a card: the card's rows flat, every status.
    void openForCard()
    {
        QVERIFY(openJournal(1, Techjoeditor::Requests, QStringLiteral("1234")));
        QCOMPARE(win<QComboBox>("comboBox_Status")->currentText(), QStringLiteral("<все>"));
        QAbstractItemModel* rows = reqView()->model();
        QCOMPARE(rows->rowCount(), 1);
        QVERIFY(!rows->hasChildren(rows->index(0, 0)));
        QCOMPARE(win<QLabel>("label_Total")->text(), QStringLiteral("1"));
    }

    // The rights held decide the tabs, the lists, the commands on a current
    // record, the filter bar and the status line.
    void rightsMatrix_data()
    {
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<QString>("expected");

        // Letters: tabs enabled (q requests, m marks), lists shown (Q, M),
        // filter bar (f), commands (a e d s: add, edit, remove, SMS of a
        // request; A E D: of a mark), total shown (t).
        QTest::newRow("everything") << journalRights << "qmQMfaedsAEDt";
        QTest::newRow("view only") << QStringList{journalRights[0], journalRights[5]} << "qmQMft";
        QTest::newRow("add requests without viewing them") << QStringList{journalRights[1]} << "qa";
        QTest::newRow("marks only") << QStringList{journalRights[5], journalRights[6], journalRights[8]}
                                    << "mMfADt";
        QTest::newRow("requests without SMS") << QStringList(journalRights.mid(0, 4)) << "qQfaedt";
        QTest::newRow("nothing") << QStringList() << "";
    }
    void rightsMatrix()
    {
        QFETCH(QStringList, actions);
        QFETCH(QString, expected);

        QVERIFY(grant(*one, 1, actions));
        QVERIFY(openJournal(1, Techjoeditor::Requests, QStringLiteral("1234")));
        auto* tabs = win<QTabWidget>("tabWidget");
        QString seen;
        const auto mark = [&seen](bool on, char letter) {
            if (on)
                seen += QLatin1Char(letter);
        };
        mark(tabs->isTabEnabled(0), 'q');
        mark(tabs->isTabEnabled(1), 'm');
        mark(!reqView()->isHidden(), 'Q');
        mark(!markView()->isHidden(), 'M');
        mark(win<QGroupBox>("groupBox_filter")->isEnabled(), 'f');
        tabs->setCurrentIndex(0);
        makeCurrent(reqView(), firstRecord(reqView()));
        mark(enabled("action_ReqAdd"), 'a');
        mark(enabled("action_ReqEdit"), 'e');
        mark(enabled("action_ReqRemove"), 'd');
        mark(enabled("action_SendSms"), 's');
        tabs->setCurrentIndex(1);
        makeCurrent(markView(), firstRecord(markView()));
        mark(enabled("action_MarkAdd"), 'A');
        mark(enabled("action_MarkEdit"), 'E');
        mark(enabled("action_MarkRemove"), 'D');
        mark(win<QLabel>("label_Total")->text() != QLatin1String("-"), 't');
        QCOMPARE(seen, expected);
    }

    // A rights message that withdraws a right while the window is open takes
    // effect at once, and one that gives it back restores it.
    void rightWithdrawnWhileOpen()
    {
        QVERIFY(openJournal(1, Techjoeditor::Requests, QStringLiteral("1234")));
        makeCurrent(reqView(), firstRecord(reqView()));
        QVERIFY(enabled("action_ReqRemove"));
        QStringList fewer = journalRights;
        fewer.removeAll(QStringLiteral("action_WndTechjoEditor_Requests_Del"));
        QVERIFY(grant(*one, 1, fewer));
        QVERIFY(QTest::qWaitFor([] { return !enabled("action_ReqRemove"); }, waitMs));
        QVERIFY(enabled("action_ReqEdit"));
        QVERIFY(grant(*one, 1, journalRights));
        QVERIFY(QTest::qWaitFor([] { return enabled("action_ReqRemove"); }, waitMs));
    }

    // An unknown Kernel id and an offline connection leave the window loading
    // and send nothing.
    void staysLoading_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("pult");
        // Nothing listens on the third connection's port.
        QTest::newRow("unknown id") << 7 << "Пульт: %1";
        QTest::newRow("offline") << 3 << "Пульт: Выкл";
    }
    void staysLoading()
    {
        QFETCH(int, id);
        QFETCH(QString, pult);
        const int asked = one->kernel->countOf(1792) + two->kernel->countOf(1792);
        Techjoeditor::show(nullptr, id, Techjoeditor::Requests, QString());
        QVERIFY(settle(*one, 1) && settle(*two, 2));
        QVERIFY(win<QLabel>("label_Loading")->isVisibleTo(Techjoeditor::instance));
        QVERIFY(!win<QFrame>("frame_Toolbar")->isVisibleTo(Techjoeditor::instance));
        QVERIFY(!win<QTabWidget>("tabWidget")->isVisibleTo(Techjoeditor::instance));
        QCOMPARE(win<QLabel>("label_Total")->text(), QStringLiteral("-"));
        QCOMPARE(win<QLabel>("label_Pult")->text(), pult);
        QVERIFY(!enabled("action_ReqAdd"));
        QCOMPARE(one->kernel->countOf(1792) + two->kernel->countOf(1792), asked);
        QVERIFY(Techjoeditor::instance->grab().toImage().save(testroot::path() + QStringLiteral("/loading-")
                                                              + QTest::currentDataTag() + QStringLiteral(".png")));
    }

    // A full list refused over its bound is not shown as a loaded, empty
    // list: the loading ends, the refused tab shows no total and a greyed
    // list, and a warning titled as the window says which list did not come.
    // Only a list the window is loading is warned of, once: the same refusal
    // again, or one the window did not ask for (sent after both lists came),
    // only marks its tab. The window opened again loads both.
    void refusedListsFail_data()
    {
        QTest::addColumn<QList<quint16>>("refused"); // the lists refused when the window asks
        QTest::addColumn<QList<quint16>>("unasked"); // refused lists sent after both came
        QTest::addColumn<int>("times");              // how often the Kernel sends each refusal
        QTest::newRow("requests") << QList<quint16>{1792} << QList<quint16>{} << 1;
        QTest::newRow("marks") << QList<quint16>{1793} << QList<quint16>{} << 1;
        QTest::newRow("both") << QList<quint16>{1792, 1793} << QList<quint16>{} << 1;
        QTest::newRow("requests twice") << QList<quint16>{1792} << QList<quint16>{} << 2;
        QTest::newRow("both twice") << QList<quint16>{1792, 1793} << QList<quint16>{} << 2;
        QTest::newRow("requests unasked") << QList<quint16>{} << QList<quint16>{1792} << 1;
        QTest::newRow("marks unasked twice") << QList<quint16>{} << QList<quint16>{1793} << 2;
        QTest::newRow("marks asked, requests unasked") << QList<quint16>{1793} << QList<quint16>{1792} << 1;
    }
    void refusedListsFail()
    {
        QFETCH(QList<quint16>, refused);
        QFETCH(QList<quint16>, unasked);
        QFETCH(int, times);
        struct Oversized
        {
            KernelJournal* journal;
            ~Oversized() { journal->oversized.clear(); }
        } oversized{one->journal};
        one->journal->oversized = QSet<quint16>(refused.cbegin(), refused.cend());
        QStringList seen;
        Answerer<QMessageBox> boxes(
            [&seen](QMessageBox* box) {
                seen << box->windowTitle() + QStringLiteral(": ") + box->text();
                box->button(QMessageBox::Ok)->click();
            },
            true);
        KernelSim* sim = one->kernel->sim.get();
        const auto refuse = [sim](quint16 code, int count) {
            for (int i = 0; i < count; ++i)
                sim->sendAll(KernelJournal::oversizedList(code));
        };
        // The Kernel's repeats follow its answer to the window's request.
        QObject context;
        const QMetaObject::Connection repeats =
            connect(sim, &KernelSim::frameReceived, &context, [&](const KernelFrame& frame) {
                if (refused.contains(frame.code()))
                    refuse(frame.code(), times - 1);
            });

        Techjoeditor::show(nullptr, 1, Techjoeditor::Requests, QString());
        // Queued behind the window's own: once counted, every refusal has
        // reached the window and any box it opened has been answered.
        int refusals = 0;
        connect(tvrkernel(1), &Tvrkernel::techjoListFailed, &context, [&refusals] { ++refusals; },
                Qt::QueuedConnection);
        QTRY_COMPARE_WITH_TIMEOUT(refusals, refused.size() * times, waitMs);
        QVERIFY(QTest::qWaitFor(loaded, waitMs));
        QVERIFY(!win<QLabel>("label_Loading")->isVisibleTo(Techjoeditor::instance));
        auto* tabs = win<QTabWidget>("tabWidget");
        // Both lists in before the unasked refusals: the answer that did come
        // shows its total.
        for (const quint16 code : unasked) {
            tabs->setCurrentWidget(win<QWidget>(code == 1792 ? "tab_Techreqs" : "tab_Techmarks"));
            QTRY_VERIFY_WITH_TIMEOUT(win<QLabel>("label_Total")->text() != QLatin1String("-"), waitMs);
            refuse(code, times);
        }
        QTRY_COMPARE_WITH_TIMEOUT(refusals, (refused.size() + unasked.size()) * times, waitMs);

        const QString title = Techjoeditor::instance->windowTitle();
        QStringList expected;
        if (refused.contains(1792))
            expected << title + QStringLiteral(": Список заявок не получен: данных больше, чем может принять рабочее место");
        if (refused.contains(1793))
            expected << title + QStringLiteral(": Список отметок не получен: данных больше, чем может принять рабочее место");
        seen.sort();
        expected.sort();
        QCOMPARE(seen, expected);

        const struct
        {
            quint16 code;
            const char* tab;
            QTreeView* view;
        } lists[] = {{1792, "tab_Techreqs", reqView()}, {1793, "tab_Techmarks", markView()}};
        for (const auto& list : lists) {
            tabs->setCurrentWidget(win<QWidget>(list.tab));
            const bool failed = refused.contains(list.code) || unasked.contains(list.code);
            // The answer that did come is in; the refused one shows no total.
            QTRY_COMPARE_WITH_TIMEOUT(win<QLabel>("label_Total")->text() == QLatin1String("-"), failed, waitMs);
            QCOMPARE(win<QLabel>("label_Remark")->text() == QStringLiteral("(список не получен)"), failed);
            QCOMPARE(list.view->isEnabled(), !failed);
            QVERIFY(Techjoeditor::instance->grab().toImage().save(
                testroot::path() + QStringLiteral("/refused-%1-%2.png").arg(QTest::currentDataTag(), list.tab)));
        }

        one->journal->oversized.clear();
        disconnect(repeats);
        closeJournal();
        QVERIFY(openJournal(1, Techjoeditor::Requests));
        for (const auto& list : lists) {
            tabs = win<QTabWidget>("tabWidget");
            tabs->setCurrentWidget(win<QWidget>(list.tab));
            QVERIFY(win<QTreeView>(list.code == 1792 ? "treeView_Techreqs" : "treeView_Techmarks")->isEnabled());
            QTRY_VERIFY_WITH_TIMEOUT(win<QLabel>("label_Total")->text() != QLatin1String("-"), waitMs);
        }
        QCOMPARE(seen.size(), expected.size());
    }

    // The date buttons with an injected today; the bounds reach the filter.
    void dateButtons_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("end");

        QTest::newRow("today on 31 March") << QDate(2024, 3, 31) << "button_Date_Today" << QDate(2024, 3, 31)
                                           << QDate(2024, 4, 1);
        QTest::newRow("yesterday on 1 March") << QDate(2024, 3, 1) << "button_Date_Yesterday" << QDate(2024, 2, 29)
                                              << QDate(2024, 2, 29);
        QTest::newRow("week on a Sunday") << QDate(2024, 3, 31) << "button_Date_Week" << QDate(2024, 3, 25)
                                          << QDate(2024, 3, 31);
        QTest::newRow("week on a Monday") << QDate(2024, 4, 1) << "button_Date_Week" << QDate(2024, 4, 1)
                                          << QDate(2024, 4, 7);
        QTest::newRow("month of a leap February") << QDate(2024, 2, 10) << "button_Date_Month" << QDate(2024, 2, 1)
                                                  << QDate(2024, 2, 29);
        QTest::newRow("all the time") << QDate(2024, 2, 10) << "button_Date_None" << QDate() << QDate();
    }
    void dateButtons()
    {
        QFETCH(QDate, today);
        QFETCH(QString, button);
        QFETCH(QDate, start);
        QFETCH(QDate, end);

        Techjoeditor::today = [today] { return today; };
        QVERIFY(openJournal(1, Techjoeditor::Requests, QStringLiteral("1234")));
        win<QToolButton>("button_Date_Month")->click();
        win<QToolButton>(button.toLatin1().constData())->click();
        auto* from = win<QDateLine>("edit_DateStart");
        auto* to = win<QDateLine>("edit_DateEnd");
        QCOMPARE(from->isActive() ? from->date() : QDate(), start);
        QCOMPARE(to->isActive() ? to->date() : QDate(), end);
        // The mark of 5 March 2024 is inside the bounds or outside them.
        win<QTabWidget>("tabWidget")->setCurrentIndex(1);
        const bool inside = !start.isValid() || (start <= QDate(2024, 3, 5) && QDate(2024, 3, 5) <= end);
        QCOMPARE(markView()->model()->rowCount(), inside ? 1 : 0);
    }

    // The clear button re-filters the requests once.
    void clearFiltersOnce()
    {
        QVERIFY(openJournal(1, Techjoeditor::Requests, QStringLiteral("1234")));
        win<QToolButton>("button_Date_Month")->click();
        auto* proxy = qobject_cast<TechjoFilterModel*>(reqView()->model());
        QSignalSpy refilters(proxy, &TechjoFilterModel::filterChanged);
        win<QToolButton>("button_FilterClear")->click();
        QCOMPARE(refilters.count(), 1);
        QCOMPARE(win<QLineEdit>("edit_Custnum")->text(), QString());
        QVERIFY(!win<QDateLine>("edit_DateStart")->isActive());
        QCOMPARE(win<QComboBox>("comboBox_Status")->currentText(), QStringLiteral("<все>"));
        QCOMPARE(win<QLabel>("label_Remark")->text(), QString());
    }

    // Both lists loaded, grouped by organisation: the total counts the
    // requests and not the group rows, a request added by the Kernel joins its
    // group and the total grows by one; the picture is kept for a look.
    void groupedLists()
    {
        QVERIFY(openJournal(1, Techjoeditor::Requests));
        win<QComboBox>("comboBox_Status")->setCurrentIndex(0);
        QList<QByteArray> records;
        const QString orgs[] = {QStringLiteral("Охрана-Центр"), QStringLiteral("Сервис-Плюс")};
        for (int i = 0; i < 5; ++i) {
            KernelJournal::Request r;
            r.idcust = 31;
            r.custnum = QString::number(1234 + i);
            r.idxo = 12;
            r.problem = QStringLiteral("Не ставится на охрану, зона %1").arg(i + 1);
            r.dt = QDateTime(QDate(2024, 3, 1 + i), QTime(9, 30));
            r.idorgserv = 61 + i % 2;
            r.orgservname = orgs[i % 2];
            records << KernelJournal::requestRecord(700 + i, r);
        }
        QVERIFY(one->kernel->sim->sendAll(KernelJournal::bulk(1792, records)));
        auto* total = win<QLabel>("label_Total");
        QVERIFY(QTest::qWaitFor([total] { return total->text() == QLatin1String("5"); }, waitMs));
        QAbstractItemModel* rows = reqView()->model();
        QCOMPARE(rows->rowCount(), 2);
        const QModelIndex firstGroup = rows->index(0, 0);
        const int firstOrg = rows->index(0, 0, firstGroup).data(Qt::UserRole + 3).toInt();
        QCOMPARE(firstGroup.data().toString(), QStringLiteral("Обсл. организация: ") + orgs[firstOrg - 61]);

        KernelJournal::Request added;
        added.idcust = 32;
        added.custnum = QStringLiteral("1234.2");
        added.dt = QDateTime(QDate(2024, 3, 9), QTime(11, 0));
        added.idorgserv = 62;
        added.orgservname = orgs[1];
        QVERIFY(one->kernel->sim->sendAll(KernelJournal::bulk(1801, {KernelJournal::requestRecord(710, added)})));
        QVERIFY(QTest::qWaitFor([total] { return total->text() == QLatin1String("6"); }, waitMs));
        QCOMPARE(rows->rowCount(), 2);
        int inService = 0;
        for (int row = 0; row < 2; ++row) {
            if (rows->index(row, 0).data().toString().endsWith(orgs[1]))
                inService = rows->rowCount(rows->index(row, 0));
        }
        QCOMPARE(inService, 3);

        QVERIFY(QTest::qWaitForWindowExposed(Techjoeditor::instance));
        QVERIFY(Techjoeditor::instance->grab().toImage().save(testroot::path() + QStringLiteral("/techjoeditor.png")));
        // Every title reads whole; the three date columns, designed alike,
        // share the view alike, the first one's group indentation and all.
        QHeaderView* header = reqView()->header();
        const QFontMetrics metrics(header->font());
        for (int column = 0; column < header->count(); ++column) {
            const QString title = rows->headerData(column, Qt::Horizontal).toString();
            QVERIFY2(header->sectionSize(column) > metrics.horizontalAdvance(title), qPrintable(title));
        }
        QCOMPARE(header->sectionSize(0), header->sectionSize(1));
        QCOMPARE(header->sectionSize(1), header->sectionSize(2));
    }

    // A second technicians answer without one technician removes it; each
    // organisation shows once.
    void techniciansRefreshed()
    {
        QVERIFY(openJournal(1, Techjoeditor::Requests));
        auto* techmans = win<QComboBox>("comboBox_Techman");
        QVERIFY(QTest::qWaitFor([techmans] { return techmans->count() == 4; }, waitMs));
        one->admin->technicians.removeLast();
        emit Techjoeditor::instance->requireTechmans();
        QVERIFY(QTest::qWaitFor([techmans] { return techmans->count() == 3; }, waitMs));
        QCOMPARE(techmans->findText(QStringLiteral("Яковлев Ян Ильич")), -1);
        auto* orgs = win<QComboBox>("comboBox_Orgserv");
        QStringList names;
        for (int i = 0; i < orgs->count(); ++i)
            names << orgs->itemText(i);
        QCOMPARE(names, (QStringList{"<все>", "<не задана>", "Сервис-Плюс", "Охрана-Центр"}));
        one->admin->technicians = JournalKernel(journalRights).admin->technicians;
    }

    // The SMS about a request: the lines of the text, the technician's phones
    // and the title; on OK the Kernel gets the message, the phone, the
    // operator and the card.
    void smsAboutRequest()
    {
        QVERIFY(openJournal(1, Techjoeditor::Requests, QStringLiteral("1234")));
        auto* techmans = win<QComboBox>("comboBox_Techman");
        QVERIFY(QTest::qWaitFor([techmans] { return techmans->count() == 4; }, waitMs));
        makeCurrent(reqView(), recordRow(reqView(), 900));
        QString text;
        QStringList phones;
        QString title;
        const int sent = one->kernel->countOf(1130);
        answerNextDialog([&](QWidget* form) {
            text = form->findChild<QPlainTextEdit*>()->toPlainText();
            auto* combo = form->findChild<QComboBox*>();
            for (int i = 0; i < combo->count(); ++i)
                phones << combo->itemText(i);
            title = form->windowTitle();
            combo->setCurrentIndex(1);
            clickOkOf(form);
        });
        win<QAction>("action_SendSms")->trigger();
        QCOMPARE(text, QStringLiteral("П/Н: 1234\nНаименование: Аптека\nПричина: Дверь\nКомментарий: Срочно"));
        QCOMPARE(phones, (QStringList{"89161234567", "+79031234567"}));
        QCOMPARE(title, QStringLiteral("Отправка SMS о заявке технику Петров Пётр Петрович"));
        QVERIFY(QTest::qWaitFor([this, sent] { return one->kernel->countOf(1130) == sent + 1; }, waitMs));
        const QMap<QString, QString> fields = journalFields(one->kernel->framesOf(1130).last());
        QCOMPARE(fields.value("msg"), text);
        QCOMPARE(fields.value("phone"), QStringLiteral("+79031234567"));
        QCOMPARE(fields.value("custId"), QStringLiteral("31"));
        QVERIFY(fields.contains("oper"));
    }

    // A technician's phone text ending in a line feed offers an empty last
    // choice.
    void smsPhonesOfText()
    {
        QVERIFY(openJournal(1, Techjoeditor::Requests, QStringLiteral("1234")));
        auto* techmans = win<QComboBox>("comboBox_Techman");
        QVERIFY(QTest::qWaitFor([techmans] { return techmans->count() == 4; }, waitMs));
        Techjoeditor::instance->setReqs({SharedTechreq(new velmor::tvra::Techreq{
                                            950, QDateTime(QDate(2024, 3, 2), QTime(8, 0)), {}, {}, 31,
                                            QStringLiteral("1234"), {}, QStringLiteral("ул. Лесная, 1"), {}, 14,
                                            QStringLiteral("Яковлев Я. И."), {}, 61, {}, {},
                                            QStringLiteral("Замок"), {}, {}})},
                                        false);
        makeCurrent(reqView(), recordRow(reqView(), 950));
        QString text;
        QStringList phones;
        answerNextDialog([&](QWidget* form) {
            text = form->findChild<QPlainTextEdit*>()->toPlainText();
            auto* combo = form->findChild<QComboBox*>();
            for (int i = 0; i < combo->count(); ++i)
                phones << combo->itemText(i);
            form->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
        });
        const int sent = one->kernel->countOf(1130);
        win<QAction>("action_SendSms")->trigger();
        QCOMPARE(text, QStringLiteral("П/Н: 1234\nАдрес: ул. Лесная, 1\nПричина: Замок"));
        QCOMPARE(phones, (QStringList{"89160000014", ""}));
        QVERIFY(settle(*one, 1));
        QCOMPARE(one->kernel->countOf(1130), sent);
    }

    // The commands: the dialog's answer, the message the Kernel receives and
    // the rows, which change only with the Kernel's answer.
    void commands_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("record");
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("delta");

        const QString injected = QStringLiteral("</COMMENT><CUSTID>5</CUSTID>");
        QTest::newRow("add a request") << 0 << "action_ReqAdd" << 0
                                       << Answer{{{"edit_Custnum", "1234"}, {"textEdit_Problem", injected}}}
                                       << 1794 << "problem" << injected << 1;
        QTest::newRow("edit a request") << 0 << "action_ReqEdit" << 900
                                        << Answer{{{"textEdit_Problem", ""}, {"textEdit_Comment", "Позвонить & <заранее>"}}}
                                        << 1795 << "comment" << "Позвонить & <заранее>" << 0;
        QTest::newRow("add a mark") << 1 << "action_MarkAdd" << 0
                                    << Answer{{{"edit_Custnum", "1234"}, {"textEdit_Comment", injected}}} << 1797
                                    << "comment" << injected << 1;
        QTest::newRow("edit a mark") << 1 << "action_MarkEdit" << 901 << Answer{{{"textEdit_Comment", "Проверено"}}}
                                     << 1800 << "comment" << "Проверено" << 0;
        QTest::newRow("keep a request") << 0 << "action_ReqRemove" << 900 << Answer{{}, QMessageBox::No} << 0
                                        << "" << "Вы действительно хотите удалить выбранную заявку?" << 0;
        QTest::newRow("remove a request") << 0 << "action_ReqRemove" << 900 << Answer{{}, QMessageBox::Yes} << 1796
                                          << "" << "Вы действительно хотите удалить выбранную заявку?" << -1;
        QTest::newRow("remove a mark") << 1 << "action_MarkRemove" << 901 << Answer{{}, QMessageBox::Yes} << 1799
                                       << "" << "Вы действительно хотите удалить выбранную отметку?" << -1;
    }
    void commands()
    {
        QFETCH(int, tab);
        QFETCH(QString, action);
        QFETCH(int, record);
        QFETCH(Answer, answer);
        QFETCH(int, code);
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(int, delta);

        QVERIFY(openJournal(1, Techjoeditor::Mode(tab), QStringLiteral("1234")));
        auto* techmans = win<QComboBox>("comboBox_Techman");
        QVERIFY(QTest::qWaitFor([techmans] { return techmans->count() >= 3; }, waitMs));
        QTreeView* view = tab == 0 ? reqView() : markView();
        if (record)
            makeCurrent(view, recordRow(view, record));
        auto* total = win<QLabel>("label_Total");
        const int before = total->text().toInt();
        const int sentBefore = code ? one->kernel->countOf(quint16(code)) : 0;
        const auto journalEdits = [this] {
            int edits = 0;
            for (quint16 edit = 1794; edit <= 1800; ++edit)
                edits += one->kernel->countOf(edit);
            return edits;
        };
        const int editsBefore = journalEdits();
        QString asked;
        answerNextDialog([&](QWidget* dialog) {
            if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
                asked = box->text();
                box->button(answer.button)->click();
                return;
            }
            for (auto it = answer.typed.cbegin(); it != answer.typed.cend(); ++it) {
                if (auto* line = dialog->findChild<QLineEdit*>(it.key()))
                    line->setText(it.value());
                else
                    dialog->findChild<QPlainTextEdit*>(it.key())->setPlainText(it.value());
            }
            clickOkOf(dialog);
        });
        win<QAction>(action.toLatin1().constData())->trigger();
        // Nothing changes before the Kernel answers.
        QCOMPARE(total->text().toInt(), before);
        if (answer.button != QMessageBox::NoButton)
            QCOMPARE(asked, value);
        if (!code) {
            QVERIFY(settle(*one, 1));
            QCOMPARE(journalEdits(), editsBefore);
            QCOMPARE(total->text().toInt(), before);
            return;
        }
        QVERIFY(QTest::qWaitFor([&] { return one->kernel->countOf(quint16(code)) == sentBefore + 1; }, waitMs));
        if (!field.isEmpty()) {
            // The text reaches the Kernel as typed, on the record named.
            const int id = record ? record : (tab == 0 ? one->journal->requests().lastKey()
                                                       : one->journal->marks().lastKey());
            const QString stored = tab == 0 ? one->journal->requests().value(id).problem
                                                  + one->journal->requests().value(id).comment
                                            : one->journal->marks().value(id).comment;
            QCOMPARE(stored, value);
        }
        QVERIFY(QTest::qWaitFor([&] { return total->text().toInt() == before + delta; }, waitMs));
        if (delta < 0)
            QVERIFY(!recordRow(view, record).isValid());
    }

    // A group row among the selected rows names no record: removal neither
    // asks about it nor sends anything for it.
    void removeSkipsGroupRows()
    {
        QVERIFY(openJournal(1, Techjoeditor::Requests));
        win<QComboBox>("comboBox_Status")->setCurrentIndex(0);
        QAbstractItemModel* rows = reqView()->model();
        QVERIFY(rows->hasChildren(rows->index(0, 0)));
        makeCurrent(reqView(), firstRecord(reqView()));
        reqView()->selectionModel()->select(rows->index(0, 0),
                                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        QCoreApplication::processEvents();
        QVERIFY(enabled("action_ReqRemove"));
        const int removals = one->kernel->countOf(1796);
        bool asked = false;
        QTimer::singleShot(0, [&asked] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                asked = true;
                box->button(QMessageBox::No)->click();
            }
        });
        win<QAction>("action_ReqRemove")->trigger();
        QCoreApplication::processEvents();
        QVERIFY(!asked);
        QVERIFY(settle(*one, 1));
        QCOMPARE(one->kernel->countOf(1796), removals);
    }

    // Editing keeps the request's own date and asks for the technicians once
    // before the editor; a double click alone does not ask.
    void editKeepsDate_data()
    {
        QTest::addColumn<bool>("byAction");
        QTest::newRow("edit command") << true;
        QTest::newRow("double click") << false;
    }
    void editKeepsDate()
    {
        QFETCH(bool, byAction);
        QVERIFY(openJournal(1, Techjoeditor::Requests, QStringLiteral("1234")));
        auto* techmans = win<QComboBox>("comboBox_Techman");
        QVERIFY(QTest::qWaitFor([techmans] { return techmans->count() == 4; }, waitMs));
        const int id = reqView()->model()->index(0, 0).data(Qt::UserRole + 1).toInt();
        const qint64 dated = one->journal->requests().value(id).dt.toSecsSinceEpoch();
        makeCurrent(reqView(), reqView()->model()->index(0, 0));
        const int asked = one->kernel->countOf(363);
        const int edits = one->kernel->countOf(1795);
        answerNextDialog([&](QWidget* editor) {
            editor->findChild<QPlainTextEdit*>("textEdit_Works")->setPlainText(QStringLiteral("Заменён замок"));
            clickOkOf(editor);
        });
        if (byAction)
            win<QAction>("action_ReqEdit")->trigger();
        else
            Techjoeditor::instance->metaObject()->invokeMethod(Techjoeditor::instance,
                                                               "on_treeView_Techreqs_doubleClicked",
                                                               Q_ARG(QModelIndex, reqView()->currentIndex()));
        QVERIFY(QTest::qWaitFor([&] { return one->kernel->countOf(1795) == edits + 1; }, waitMs));
        QVERIFY(QTest::qWaitFor([&] { return one->journal->requests().value(id).works == "Заменён замок"; }, waitMs));
        QCOMPARE(one->journal->requests().value(id).dt.toSecsSinceEpoch(), dated);
        // The technicians request went out before the edit on the same link.
        QCOMPARE(one->kernel->countOf(363) - asked, byAction ? 1 : 0);
    }

    // From outside: a card of Kernel 2 while Kernel 1's journal is open closes
    // it and runs the new-request editor with the card number on Kernel 2's
    // requests tab; an empty card number opens nothing.
    void addFromOutside()
    {
        QVERIFY(openJournal(1, Techjoeditor::Marks));
        QPointer<Techjoeditor> first = Techjoeditor::instance;
        Techjoeditor::showAddTechreq(nullptr, 1, QString());
        QCOMPARE(Techjoeditor::instance, first.data());
        QString custnum;
        QString tab;
        answerNextDialog([&](QWidget* editor) {
            custnum = editor->findChild<QLineEdit*>("edit_Custnum")->text();
            tab = win<QTabWidget>("tabWidget")->currentWidget()->objectName();
            editor->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
        });
        Techjoeditor::showAddTechreq(nullptr, 2, QStringLiteral("1234"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(first.isNull());
        QCOMPARE(custnum, QStringLiteral("1234"));
        QCOMPARE(tab, QStringLiteral("tab_Techreqs"));
        QCOMPARE(win<QLabel>("label_Pult")->text(), QStringLiteral("Пульт: Резерв"));
        QCOMPARE(win<QComboBox>("comboBox_Status")->currentText(), QStringLiteral("невыполненные"));
        closeJournal();
        Techjoeditor::showAddTechmark(nullptr, 2, QString());
        QVERIFY(!Techjoeditor::instance);
    }

    // "Выбрать карточку в главном окне" makes the record's card current.
    void selectCard()
    {
        QVERIFY(openJournal(1, Techjoeditor::Requests, QStringLiteral("1234")));
        makeCurrent(reqView(), reqView()->model()->index(0, 0));
        win<QAction>("action_SetCurrent")->trigger();
        QVERIFY(QTest::qWaitFor(
            [] {
                int kernel = -1;
                int cust = -1;
                int obj = -1;
                Director::getInstance()->getCurrent(kernel, cust, obj);
                return kernel == 1 && cust == 31;
            },
            waitMs));
    }

    // The first window of the run takes 900 x 700; closing and opening again
    // in one run restores the last size and place.
    void sizeRestored()
    {
        QVERIFY(openJournal(1, Techjoeditor::Requests));
        Techjoeditor::instance->resize(1100, 760);
        Techjoeditor::instance->move(120, 90);
        const QPoint place = Techjoeditor::instance->pos();
        closeJournal();
        QCOMPARE(Techjoeditor::lastSize, QSize(1100, 760));
        QVERIFY(openJournal(1, Techjoeditor::Requests));
        QCOMPARE(Techjoeditor::instance->size(), QSize(1100, 760));
        QCOMPARE(Techjoeditor::instance->pos(), place);
    }
};

QTEST_MAIN(TestTechjoEditor)
#include "tst_techjoeditor.moc"
