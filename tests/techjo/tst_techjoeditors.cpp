// The request and mark editors against a simulated Kernel reached through the
// real Director: the need text written and read back, the card look-up from
// the typed number, the technician chosen once the journal's list is filled,
// and OK refused while the card number names no card.

#include "editorfixture.h"

#include "uikit/widgets/qdateline.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QTimer>
#include <QtTest>

#include <functional>

using namespace editorfixture;

namespace {

// Kind selects which editor class the factories build, so one data row can run against requests
// and marks alike.
enum class Kind { Request, Mark };

// The need choices as bits, in the order of the need text's tokens.
enum Need { Anytime = 1, Weekday = 2, Weekend = 4, ExactDate = 8, ExactTime = 16 };
// Index i names the box for bit 1 << i of Need: index 0 is Anytime = 1, and index 4 is ExactTime =
// 16.
const char* const needBoxes[] = {"checkBox_Need_Anytime", "checkBox_Need_Weekday", "checkBox_Need_Weekend",
                                 "checkBox_Need_Date", "checkBox_Need_Time"};

// Rebuilds the Need mask from the boxes; for example, with the weekend and date boxes ticked it
// gives 4 | 8 = 12.
int tickedNeeds(QWidget* editor)
{
    int ticks = 0;
    for (int i = 0; i < 5; ++i)
        ticks |= part<QCheckBox>(editor, needBoxes[i])->isChecked() ? 1 << i : 0;
    return ticks;
}

// The short constructors build a new record that knows only its card number.
TechjoCardEditor* newEditor(Kind kind, ItemListModel* techmans, const QString& custnum)
{
    if (kind == Kind::Request)
        return new TechreqEditor(nullptr, 1, techmans, custnum);
    return new TechmarkEditor(nullptr, 1, techmans, custnum);
}

// The long constructors build an existing record. The request gets an empty need text, invalid
// dates and a problem text, and the mark gets the current time.
TechjoCardEditor* editedEditor(Kind kind, ItemListModel* techmans, const QString& orgservname, int xo,
                               const QString& custnum)
{
    if (kind == Kind::Request)
        return new TechreqEditor(nullptr, 1, techmans, orgservname, xo, custnum, QString(), QDateTime(), QDateTime(),
                                 QStringLiteral("Не работает датчик"), QString(), QString());
    return new TechmarkEditor(nullptr, 1, techmans, orgservname, xo, QDateTime::currentDateTime(), custnum,
                              QStringLiteral("Заменён датчик"));
}

// Holds the title and text of the message box opened by OK; both stay empty when no box opened.
struct Box
{
    QString title;
    QString text;
};

// Clicks OK on the editor; a message box it opens is read and closed.
Box clickOk(QWidget* editor)
{
    // The timer is queued before the click because a refusing OK opens a modal box whose event
    // loop blocks mouseClick; the zero-delay timer runs inside that loop and reads and closes the
    // box.
    Box seen;
    QTimer::singleShot(0, editor, [&seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // When no modal box is active, the lambda returns without touching seen.
        if (!box)
            return;
        seen = {box->windowTitle(), box->text()};
        // Pressing the box's Ok ends its modal loop, so mouseClick below can return.
        box->button(QMessageBox::Ok)->click();
    });
    QTest::mouseClick(part<QDialogButtonBox>(editor, "buttonBox")->button(QDialogButtonBox::Ok), Qt::LeftButton);
    // An empty title tells the caller that no box appeared.
    return seen;
}

// Title bar with minimise, maximise and close buttons, no context help.
bool windowButtonsRight(QWidget* editor)
{
    // True only when the title, minimise, maximise and close hints are all set and the
    // context-help hint is cleared.
    const Qt::WindowFlags flags = editor->windowFlags();
    return flags.testFlag(Qt::WindowTitleHint) && flags.testFlag(Qt::WindowMinimizeButtonHint)
           && flags.testFlag(Qt::WindowMaximizeButtonHint) && flags.testFlag(Qt::WindowCloseButtonHint)
           && !flags.testFlag(Qt::WindowContextHelpButtonHint);
}

} // namespace

Q_DECLARE_METATYPE(Kind)

class TestTechjoEditors : public QObject
{
    Q_OBJECT

    std::unique_ptr<SimKernel> kernel;
    // Filled once in initTestCase and parented to the test object, this list is shared by every
    // test that does not need the late-fill case.
    ItemListModel* filled = nullptr;

    // A list the journal has not filled yet.
    std::unique_ptr<ItemListModel> emptyList()
    {
        // The list has no parent and the caller owns it; lateList fills it only after the editor
        // exists.
        return std::make_unique<ItemListModel>(nullptr, ItemListModel::SortByKey, false);
    }

private slots:
    void initTestCase()
    {
        kernel = startKernel();
        QVERIFY(kernel);
        filled = new ItemListModel(this, ItemListModel::SortByKey, false);
        fillTechmans(filled);
    }

    void cleanupTestCase()
    {
        QVERIFY(closeAllConnections());
    }

    // Ticks and values written by a new request give the text; the text
    // given to the editing constructor ticks the same and restores the values.
    void needText_data()
    {
        // Each row gives a Need mask, the date and times typed into the fields, and the need text
        // expected from them.
        QTest::addColumn<int>("ticks");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QTime>("from");
        QTest::addColumn<QTime>("to");
        QTest::addColumn<QString>("text");

        const QDate march5(2021, 3, 5);
        const QTime eight(8, 0);
        const QTime half(17, 30);
        // With nothing ticked the text is empty, whatever date and times are in the fields.
        QTest::newRow("nothing") << 0 << march5 << eight << half << "";
        // Hours are written without a leading zero and always with seconds, so 7:05 becomes
        // "7:05:00".
        QTest::newRow("time alone") << int(ExactTime) << march5 << QTime(7, 5) << QTime(23, 59)
                                    << "Time: from 7:05:00 to 23:59:00";
        QTest::newRow("any day") << int(Anytime) << march5 << eight << half << "Date: allday";
        QTest::newRow("working days") << int(Weekday) << march5 << eight << half << "Date: everyday";
        QTest::newRow("weekend") << int(Weekend) << march5 << eight << half << "Date: weekend";
        // An exact date is written as day.month.year with two-digit day and month.
        QTest::newRow("date") << int(ExactDate) << QDate(2024, 12, 31) << eight << half
                              << "Date: clientdate 31.12.2024";
        QTest::newRow("leap day") << int(ExactDate) << QDate(2024, 2, 29) << eight << half
                                  << "Date: clientdate 29.02.2024";
        // Weekday | Weekend = 6. The tokens are joined with "; " after a single "Date: " prefix.
        QTest::newRow("working days and weekend") << (Weekday | Weekend) << march5 << eight << half
                                                  << "Date: everyday; weekend";
        // Anytime | ExactDate | ExactTime = 25. The Date part comes first, then a space, then the
        // Time part.
        QTest::newRow("example") << (Anytime | ExactDate | ExactTime) << march5 << eight << half
                                 << "Date: allday; clientdate 05.03.2021 Time: from 8:00:00 to 17:30:00";
        QTest::newRow("every day choice") << (Anytime | Weekday | Weekend | ExactDate) << march5 << eight << half
                                          << "Date: allday; everyday; weekend; clientdate 05.03.2021";
        // 31 sets all five bits, so every token appears in bit order.
        QTest::newRow("everything") << 31 << QDate(2030, 1, 9) << QTime(0, 0) << QTime(23, 0)
                                    << "Date: allday; everyday; weekend; clientdate 09.01.2030 "
                                       "Time: from 0:00:00 to 23:00:00";
    }

    void needText()
    {
        QFETCH(int, ticks);
        QFETCH(QDate, date);
        QFETCH(QTime, from);
        QFETCH(QTime, to);
        QFETCH(QString, text);

        TechreqEditor written(nullptr, 1, filled, QString());
        // Ticked from the last choice to the first: the order is the text's own.
        for (int i = 4; i >= 0; --i)
            part<QCheckBox>(&written, needBoxes[i])->setChecked(ticks & (1 << i));
        // The date and times are set even in rows that do not tick them, which shows that unticked
        // values stay out of the text.
        part<QDateEdit>(&written, "edit_DateNeed")->setDate(date);
        part<QTimeEdit>(&written, "edit_TimeNeedFrom")->setTime(from);
        part<QTimeEdit>(&written, "edit_TimeNeedTo")->setTime(to);
        QCOMPARE(written.needdt(), text);

        // The editing constructor receives the expected text as the need, with -1 for the
        // technician.
        TechreqEditor read(nullptr, 1, filled, QString(), -1, QStringLiteral("1234"), text, QDateTime(), QDateTime(),
                           QString(), QString(), QString());
        QCOMPARE(tickedNeeds(&read), ticks);
        // The date field is enabled only with ExactDate, and the time container only with
        // ExactTime.
        QCOMPARE(part<QDateEdit>(&read, "edit_DateNeed")->isEnabled(), bool(ticks & ExactDate));
        QCOMPARE(part<QWidget>(&read, "time_Need")->isEnabled(), bool(ticks & ExactTime));
        // Values are compared only where their box is ticked, because the text carries nothing for
        // unticked choices.
        if (ticks & ExactDate)
            QCOMPARE(part<QDateEdit>(&read, "edit_DateNeed")->date(), date);
        if (ticks & ExactTime) {
            QCOMPARE(part<QTimeEdit>(&read, "edit_TimeNeedFrom")->time(), from);
            QCOMPARE(part<QTimeEdit>(&read, "edit_TimeNeedTo")->time(), to);
        }
        // Reading the text and writing it again must give back the same string.
        QCOMPARE(read.needdt(), text);
    }

    // Texts the editor did not write: what they tick and the date they leave.
    void needTextRead_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("ticks");
        QTest::addColumn<QDate>("date");

        // A text with no readable exact date leaves the date field at today's date.
        const QDate today = QDate::currentDate();
        QTest::newRow("free words") << "в любое время после обеда" << 0 << today;
        // The tokens are recognised only after the "Date: " prefix, so this ticks nothing.
        QTest::newRow("tokens without the prefix") << "allday; weekend" << 0 << today;
        // A time without seconds is not read, so ExactTime stays unticked.
        QTest::newRow("time without seconds") << "Time: from 8:00 to 17:00" << 0 << today;
        QTest::newRow("one-digit day and month") << "Date: clientdate 5.3.2021" << int(ExactDate)
                                                 << QDate(2021, 3, 5);
        // An impossible day still ticks ExactDate but leaves the field at today instead of a
        // shifted date.
        QTest::newRow("31 April") << "Date: clientdate 31.04.2025" << int(ExactDate) << today;
        // Weekend | ExactDate = 12. The weekend token is still read when the date beside it is
        // impossible.
        QTest::newRow("29 February of a common year") << "Date: weekend; clientdate 29.02.2023"
                                                      << (Weekend | ExactDate) << today;
    }

    void needTextRead()
    {
        QFETCH(QString, text);
        QFETCH(int, ticks);
        QFETCH(QDate, date);

        TechreqEditor read(nullptr, 1, filled, QString(), -1, QString(), text, QDateTime(), QDateTime(), QString(),
                           QString(), QString());
        QCOMPARE(tickedNeeds(&read), ticks);
        QCOMPARE(part<QDateEdit>(&read, "edit_DateNeed")->date(), date);
    }

    // The typed card number: the card and zone looked up, the organisation
    // and technician filled in, the attention picture.
    void lookup_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("idcust");
        QTest::addColumn<QString>("orgservname");
        QTest::addColumn<int>("idxo");

        // Every row is added once per kind, and the kind is prefixed to the row name.
        for (Kind kind : {Kind::Request, Kind::Mark}) {
            const auto row = [kind](const char* name, const QString& typed, int idcust, const QString& org, int xo) {
                QTest::addRow("%s: %s", kind == Kind::Request ? "request" : "mark", name)
                    << kind << typed << idcust << org << xo;
            };
            // A plain card number selects card 31 and its organisation, and brings technician 12
            // with it.
            row("card", "1234", 31, "Сервис-Плюс", 12);
            // A zone after the full stop selects a different card, 32, with its own technician,
            // 14.
            row("card with zone", "1234.2", 32, "Охрана-Центр", 14);
            // A full stop with no zone digits reads as the card without a zone, 31.
            row("bare full stop", "1234.", 31, "Сервис-Плюс", 12);
            // A card that exists but has no organisation finds idcust 33, yet gives no technician
            // and shows the placeholder label.
            row("card without organisation", "555", 33, QString(), -1);
            // An unknown zone gives no card; it does not fall back to the card without a zone.
            row("unknown zone", "1234.7", -1, QString(), -1);
            row("unknown card", "777", -1, QString(), -1);
            row("empty", "", -1, QString(), -1);
            // 4294968530 is 2^32 + 1234, so a number truncated to 32 bits would wrongly find card
            // 1234.
            row("number too long for an int", "4294968530", -1, QString(), -1);
            // A zone that does not read names no card, not the card without zone.
            row("zone too long for an int", "1234.4294967298", -1, QString(), -1);
        }
    }

    void lookup()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, typed);
        QFETCH(int, idcust);
        QFETCH(QString, orgservname);
        QFETCH(int, idxo);

        // The editor starts on the found card "555", so each typed value replaces a successful
        // look-up and must clear or replace its results.
        std::unique_ptr<TechjoCardEditor> editor(newEditor(kind, filled, QStringLiteral("555")));
        custnumEdit(editor.get())->setText(typed);
        QCOMPARE(editor->idcust, idcust);
        // The attention mark is shown exactly when no card was found.
        QCOMPARE(attentionShown(editor.get()), idcust < 0);
        QLabel* org = orgservLabel(editor.get());
        // Without an organisation the label reads "<не указана>" in grey; otherwise it shows the
        // name in bold.
        QCOMPARE(org->text(), orgservname.isEmpty() ? QStringLiteral("<не указана>") : orgservname);
        QCOMPARE(org->styleSheet(),
                 orgservname.isEmpty() ? QStringLiteral("color:gray;") : QStringLiteral("font-weight:bold;"));
        // The combo is enabled because the shared list is already filled.
        QVERIFY(techmanCombo(editor.get())->isEnabled());
        QCOMPARE(editor->idxo(), idxo);
        QCOMPARE(techmanCombo(editor.get())->currentText(),
                 filled->getLabel(idxo));
    }

    // The combo lists "<не задан>" and the technicians by label, never "<все>".
    void techmanOrder()
    {
        // A new request with an empty card number finds no card.
        TechreqEditor editor(nullptr, 1, filled, QString());
        QComboBox* combo = techmanCombo(&editor);
        QStringList labels;
        for (int i = 0; i < combo->count(); ++i)
            labels << combo->itemText(i);
        // The placeholder comes first, then the technicians sorted by label; the list's "<все>"
        // entry never appears.
        QCOMPARE(labels, (QStringList{"<не задан>", "Алексеев Андрей Олегович", "Петров Пётр Петрович",
                                      "Яковлев Ян Ильич"}));
        // With no card found the combo stays disabled and no technician is chosen.
        QVERIFY(!combo->isEnabled());
        QCOMPARE(editor.idxo(), -1);
    }

    // The stored technician of an edited record once the list is filled.
    void storedTechman_data()
    {
        QTest::addColumn<int>("xo");
        QTest::addColumn<int>("idxo");
        QTest::addColumn<QString>("current");

        // A stored technician present in the list is selected as it is.
        QTest::newRow("technician") << 13 << 13 << "Алексеев Андрей Олегович";
        // Zero and every negative value mean no technician: -1 and the placeholder.
        QTest::newRow("zero") << 0 << -1 << "<не задан>";
        QTest::newRow("not set") << -1 << -1 << "<не задан>";
        QTest::newRow("below") << -7 << -1 << "<не задан>";
        // A technician missing from the list gives -1 with nothing current, so the text is empty
        // rather than the placeholder.
        QTest::newRow("missing from the list") << 99 << -1 << "";
    }

    void storedTechman()
    {
        QFETCH(int, xo);
        QFETCH(int, idxo);
        QFETCH(QString, current);

        for (Kind kind : {Kind::Request, Kind::Mark}) {
            // Both kinds use card "1234" and no organisation, so only the stored xo decides the
            // combo.
            std::unique_ptr<TechjoCardEditor> editor(editedEditor(kind, filled, QString(), xo, QStringLiteral("1234")));
            QCOMPARE(editor->idxo(), idxo);
            QCOMPARE(techmanCombo(editor.get())->currentText(), current);
            // An edited record enables the combo even when its stored technician is not found.
            QVERIFY(techmanCombo(editor.get())->isEnabled());
        }
    }

    // The journal fills its list after the editor opened: the combo waits,
    // then shows the latest wanted technician once.
    void lateList_data()
    {
        // live says whether the combo is enabled once the list is filled; idxo is the technician
        // chosen then.
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<bool>("edited");
        QTest::addColumn<QString>("custnum");
        QTest::addColumn<int>("xo");
        QTest::addColumn<bool>("live");
        QTest::addColumn<int>("idxo");

        // A new request takes the card's technician, 12, once the list fills.
        QTest::newRow("new request") << Kind::Request << false << "1234" << 0 << true << 12;
        // An unknown card still enables the combo, but chooses no technician.
        QTest::newRow("new request, unknown card") << Kind::Request << false << "777" << 0 << true << -1;
        // An edited record keeps its stored 13 instead of the card's 12.
        QTest::newRow("edited request keeps its own technician") << Kind::Request << true << "1234" << 13 << true
                                                                 << 13;
        // An edited record without a technician stays at -1, even though card "1234.2" has
        // technician 14.
        QTest::newRow("edited request without technician") << Kind::Request << true << "1234.2" << -1 << true << -1;
        QTest::newRow("new mark") << Kind::Mark << false << "1234.2" << 0 << true << 14;
        QTest::newRow("edited mark keeps its own technician") << Kind::Mark << true << "1234" << 14 << true << 14;
        // A new mark whose card has no technician leaves the combo disabled, unlike the new
        // request on an unknown card.
        QTest::newRow("new mark, card without technician") << Kind::Mark << false << "555" << 0 << false << -1;
    }

    void lateList()
    {
        QFETCH(Kind, kind);
        QFETCH(bool, edited);
        QFETCH(QString, custnum);
        QFETCH(int, xo);
        QFETCH(bool, live);
        QFETCH(int, idxo);

        // The list is declared before the editor, so the editor is destroyed first and never
        // outlives the list it watches.
        const auto techmans = emptyList();
        std::unique_ptr<TechjoCardEditor> editor(edited ? editedEditor(kind, techmans.get(), QString(), xo, custnum)
                                                        : newEditor(kind, techmans.get(), custnum));
        QComboBox* combo = techmanCombo(editor.get());
        QVERIFY(!combo->isEnabled());
        fillTechmans(techmans.get());
        // Processing events lets the list's change notifications reach the editor before the
        // checks.
        QCoreApplication::processEvents();
        QCOMPARE(combo->isEnabled(), live);
        QCOMPARE(editor->idxo(), idxo);
        // A combo left waiting shows nothing current.
        if (!live)
            QCOMPARE(combo->currentIndex(), -1);
        // The list sent again leaves the operator's choice alone.
        if (live) {
            // The operator's pick of technician 12 is made by item data. setModified then sends
            // the list again, and the pick must survive.
            combo->setCurrentIndex(combo->findData(12));
            techmans->setModified();
            QCoreApplication::processEvents();
            QCOMPARE(editor->idxo(), 12);
        }
    }

    // OK refused while the card number names no card; the typed values stay.
    void unknownCardRefused_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<bool>("edited");

        QTest::newRow("new request") << Kind::Request << false;
        // An edited record on card "4321" is not in the cache, so it keeps its stored organisation
        // and technician 13.
        QTest::newRow("request whose card left the cache") << Kind::Request << true;
        QTest::newRow("new mark") << Kind::Mark << false;
        QTest::newRow("mark whose card left the cache") << Kind::Mark << true;
    }

    void unknownCardRefused()
    {
        QFETCH(Kind, kind);
        QFETCH(bool, edited);

        std::unique_ptr<TechjoCardEditor> editor(
            edited ? editedEditor(kind, filled, QStringLiteral("Старая организация"), 13, QStringLiteral("4321"))
                   : newEditor(kind, filled, QString()));
        editor->show();
        // Activating the window lets the message box become the active modal widget that clickOk
        // looks for, and lets focus be checked.
        QApplication::setActiveWindow(editor.get());
        QVERIFY(attentionShown(editor.get()));
        QCOMPARE(editor->idcust, -1);
        if (edited) {
            QCOMPARE(orgservLabel(editor.get())->text(), QStringLiteral("Старая организация"));
            QCOMPARE(orgservLabel(editor.get())->styleSheet(), QStringLiteral("font-weight:bold;"));
            QCOMPARE(editor->idxo(), 13);
        } else {
            QVERIFY(!techmanCombo(editor.get())->isEnabled());
        }
        auto* comment = part<QPlainTextEdit>(editor.get(), "textEdit_Comment");
        // The comment is typed and focused first, to prove that a refused OK keeps the text and
        // moves focus to the card number.
        comment->setPlainText(QStringLiteral("Набрано до OK"));
        comment->setFocus();

        const Box box = clickOk(editor.get());
        QCOMPARE(box.title, QStringLiteral("Выбор карточки"));
        QCOMPARE(box.text, QStringLiteral("Указанная карточка не найдена"));
        QVERIFY(editor->isVisible());
        // The result stays Rejected because the dialog was never closed.
        QCOMPARE(editor->result(), int(QDialog::Rejected));
        QCOMPARE(editor->focusWidget(), custnumEdit(editor.get()));
        QCOMPARE(comment->toPlainText(), QStringLiteral("Набрано до OK"));

        // Zone 2 of card 1234 is found, so OK accepts without a box and the card becomes 32.
        custnumEdit(editor.get())->setText(QStringLiteral("1234.2"));
        QCOMPARE(clickOk(editor.get()).title, QString());
        QVERIFY(!editor->isVisible());
        QCOMPARE(editor->result(), int(QDialog::Accepted));
        QCOMPARE(editor->idcust, 32);
        QCOMPARE(editor->custnum(), QStringLiteral("1234.2"));
    }

    void cancelWithUnknownCard()
    {
        for (Kind kind : {Kind::Request, Kind::Mark}) {
            // Cancel must close even while the card number names no card; no message box is
            // expected.
            std::unique_ptr<TechjoCardEditor> editor(newEditor(kind, filled, QStringLiteral("777")));
            editor->show();
            QTest::mouseClick(part<QDialogButtonBox>(editor.get(), "buttonBox")->button(QDialogButtonBox::Cancel),
                              Qt::LeftButton);
            QVERIFY(!editor->isVisible());
            QCOMPARE(editor->result(), int(QDialog::Rejected));
        }
    }

    // A new request has no passing-on, execution or works; an edited one
    // gives its dates only while their boxes are ticked.
    void requestDates()
    {
        TechreqEditor created(nullptr, 1, filled, QStringLiteral("1234"));
        QCOMPARE(created.windowTitle(), QStringLiteral("Добавление новой заявки"));
        QVERIFY(windowButtonsRight(&created));
        // A new request hides the edit group, so it has no passing-on or execution dates and no
        // works.
        QVERIFY(part<QGroupBox>(&created, "groupBox_Edit")->isHidden());
        QVERIFY(!created.dttrans().isValid());
        QVERIFY(!created.dtexec().isValid());
        QCOMPARE(created.works(), QString());
        // Focus starts in the problem text.
        QCOMPARE(created.focusWidget(), part<QWidget>(&created, "textEdit_Problem"));

        const QDateTime passed(QDate(2026, 11, 2), QTime(9, 15));
        const QDateTime done(QDate(2026, 11, 4), QTime(16, 40));
        TechreqEditor edited(nullptr, 1, filled, QStringLiteral("Сервис-Плюс"), 12, QStringLiteral("1234"),
                             QString(), passed, done, QStringLiteral("Причина"), QStringLiteral("Комментарий"),
                             QStringLiteral("Заменён датчик\n"));
        QCOMPARE(edited.windowTitle(), QStringLiteral("Редактирование заявки"));
        QVERIFY(!part<QGroupBox>(&edited, "groupBox_Edit")->isHidden());
        QCOMPARE(edited.dttrans(), passed);
        QCOMPARE(edited.dtexec(), done);
        QCOMPARE(edited.problem(), QStringLiteral("Причина"));
        QCOMPARE(edited.comment(), QStringLiteral("Комментарий"));
        // The works text is returned as given, trailing newline included.
        QCOMPARE(edited.works(), QStringLiteral("Заменён датчик\n"));
        QVERIFY(part<QWidget>(&edited, "dateTime_Trans")->isEnabled());
        // Unticking the passing-on box disables its field and makes dttrans invalid, but the date
        // typed in the field is kept.
        part<QCheckBox>(&edited, "checkBox_Trans")->setChecked(false);
        QVERIFY(!part<QWidget>(&edited, "dateTime_Trans")->isEnabled());
        QVERIFY(!edited.dttrans().isValid());
        QCOMPARE(part<QDateEdit>(&edited, "edit_DateTrans")->date(), passed.date());
        // The execution date does not depend on the passing-on box.
        QCOMPARE(edited.dtexec(), done);
        part<QCheckBox>(&edited, "checkBox_Exec")->setChecked(false);
        QVERIFY(!edited.dtexec().isValid());
    }

    // The date field of a mark: empty for today, shown for another day,
    // and clearing it only hides its text.
    void markDate()
    {
        // The two readings bracket the construction, so dt() of a new mark must come from the
        // moment it was built.
        const QDateTime before = QDateTime::currentDateTime();
        TechmarkEditor created(nullptr, 1, filled, QString());
        const QDateTime after = QDateTime::currentDateTime();
        QCOMPARE(created.windowTitle(), QStringLiteral("Добавление новой отметки"));
        QVERIFY(windowButtonsRight(&created));
        auto* date = part<QDateLine>(&created, "edit_Date");
        // A new mark is dated today, so the date field shows no text.
        QVERIFY(!date->isActive());
        QVERIFY(created.dt() >= before && created.dt() <= after);

        const QDateTime other(QDate(2026, 10, 1), QTime(14, 20));
        TechmarkEditor edited(nullptr, 1, filled, QString(), 12, other, QStringLiteral("1234"), QString());
        QCOMPARE(edited.windowTitle(), QStringLiteral("Редактирование отметки"));
        auto* otherDate = part<QDateLine>(&edited, "edit_Date");
        QVERIFY(otherDate->isActive());
        QCOMPARE(edited.dt(), other);
        // Delete only blanks the field; dt() still returns the stored date and time.
        QTest::keyClick(otherDate, Qt::Key_Delete);
        QVERIFY(!otherDate->isActive());
        QCOMPARE(edited.dt(), other);

        // A record dated today also shows an empty field, but dt() keeps its exact time, 8:30.
        const QDateTime today(QDate::currentDate(), QTime(8, 30));
        TechmarkEditor todays(nullptr, 1, filled, QString(), 12, today, QStringLiteral("1234"), QString());
        QVERIFY(!part<QDateLine>(&todays, "edit_Date")->isActive());
        QCOMPARE(todays.dt(), today);
    }

    // "Работы выполнены" stays ticked whatever the operator does.
    void markDoneAlwaysTicked()
    {
        TechmarkEditor editor(nullptr, 1, filled, QStringLiteral("1234"));
        editor.show();
        QApplication::setActiveWindow(&editor);
        auto* box = part<QCheckBox>(&editor, "checkBox");
        QVERIFY(box->isChecked());
        // Clicked through the window, as the operator clicks.
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        // The click lands 8 pixels from the box's left edge at mid-height and goes through the
        // window, so it takes the same path as an operator's click.
        QTest::mouseClick(editor.windowHandle(), Qt::LeftButton, {}, box->mapTo(&editor, QPoint(8, box->height() / 2)));
        QVERIFY(box->isChecked());
        // The box takes no focus, by Tab or by click, so Space never reaches it.
        QCOMPARE(box->focusPolicy(), Qt::NoFocus);
        QVERIFY(!box->hasFocus());
        // Space is sent to whatever widget has focus; the box must stay ticked.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QVERIFY(box->isChecked());
    }
};

QTEST_MAIN(TestTechjoEditors)
#include "tst_techjoeditors.moc"
