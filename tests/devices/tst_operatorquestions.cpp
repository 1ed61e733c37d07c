// The operator's answers to the Director's questions: the key holder on whose
// behalf a card is armed or disarmed (filled from the key-holder table as the
// main window fills it), and how a command goes on.
#include "devices/choosexo.h"
#include "devices/operact.h"

#include "dialogtesting.h"

#include "custinfo/xoinfosmodel.h"
#include "director/director.h"

#include <QtTest>
#include <QtWidgets>

#include <functional>
#include <optional>

namespace {

// The answer the consumer received: the chosen entry's id and text, and the code word that was
// handed to askXo. An empty optional, not these defaults, means the dialog was not accepted.
struct XoAnswer
{
    int id = 0;
    QString text;
    QString pswrd;
};

// Builds one shared record for the key-holder table. An empty number is allowed, and the entries
// test expects such a holder to be listed by name alone, without the "( № …)" suffix.
SharedXoinfo keyHolder(int id, const QString& number, const QString& fio)
{
    auto record = SharedXoinfo::create();
    record->id = id;
    record->number = number;
    record->fio(fio);
    return record;
}

// What the main window does with the question: a chooser filled from the
// table, its last record first; the consumer is called only on OK, with the
// code word as it was handed in. act answers the dialog from its event loop.
std::optional<XoAnswer> askXo(const QString& pswrd, const std::function<void(ChooseXo&)>& act,
                              QStringList* entries = nullptr)
{
    std::optional<XoAnswer> answer;
    // Captures answer by reference, so it is set only if the consumer runs after an accepted exec.
    // Both live in this frame, so the reference stays valid.
    const std::function<void(int, QString, QString)> consumer = [&answer](int id, QString text, QString pswrd) {
        answer = XoAnswer{id, text, pswrd};
    };
    ChooseXo dialog(nullptr);
    // The code-word group is shown only when a code word is given. chooseXoForm expects the group
    // hidden and getPswrd null otherwise.
    if (!pswrd.isEmpty())
        dialog.showPswrd(pswrd);
    SharedXoinfos list;
    // If the read fails, no holders are added and the list keeps only the fixed first entry.
    // Iterating backwards puts the table's last record first, and null records are skipped.
    if (XoinfosModel::getInstance()->read(list)) {
        for (auto it = list.crbegin(); it != list.crend(); ++it) {
            if (*it)
                dialog.addXo((*it)->id, (*it)->number, (*it)->fio());
        }
    }
    dialog.adjustSize();
    // The entries are taken before exec, straight from the list view's model. This assumes that
    // model is a QStringListModel, since qobject_cast would give null for any other model.
    if (entries)
        *entries = qobject_cast<QStringListModel*>(dialog.findChild<QListView*>("listView_Xo")->model())
                       ->stringList();
    // A zero-delay timer fires only once exec has started its event loop, so act works on the
    // shown dialog. Parenting the timer to the dialog drops it if the dialog goes away first.
    QTimer::singleShot(0, &dialog, [&dialog, &act] { act(dialog); });
    // A dialog left open by a failing case is rejected after a while.
    QTimer::singleShot(10000, &dialog, &QDialog::reject);
    // Only an accepted dialog calls the consumer. It passes pswrd exactly as handed in, not the
    // capitalised text the dialog shows, which is what codeWord checks.
    if (dialog.exec() == QDialog::Accepted) {
        const QPair<int, QString> xo = dialog.getXo();
        consumer(xo.first, xo.second, pswrd);
    }
    return answer;
}

void fillTable(const SharedXoinfos& list)
{
    // The spy is attached before the emit so that the count change cannot be missed. QTRY_COMPARE
    // then spins the event loop until the model has reported exactly one new count, so the table
    // is filled before any dialog reads it.
    QSignalSpy counts(XoinfosModel::getInstance(), &XoinfosModel::newcount);
    emit Director::getInstance()->setTvrkernelXoinfos(1, list);
    QTRY_COMPARE(counts.count(), 1);
}

QPoint centreOf(QListView* list, int row)
{
    // Gives the row's centre in viewport coordinates, which is where QTest mouse clicks are aimed.
    // Row 0 is always the fixed "Без хоз.органа" entry.
    return list->visualRect(list->model()->index(row, 0)).center();
}

} // namespace

class TestOperatorQuestions : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Because askXo reverses the table, holder 32 lands on row 1 and holder 31 on row 2, and
        // the answers rows rely on that. noKeyHolders calls this again to restore the table.
        fillTable({keyHolder(31, "12", "Иванов Иван Иванович"), keyHolder(32, "", "Петрова Анна Сергеевна")});
    }

    void chooseXoForm()
    {
        ChooseXo dialog(nullptr);
        QCOMPARE(dialog.windowTitle(), QString("Выберите хоз. органа"));
        QVERIFY(hasTitleBarFlags(dialog, true));
        QVERIFY(dialog.isModal());
        QVERIFY(dialog.findChild<QGroupBox*>("groupBox_Pswrd")->isHidden());
        // Without showPswrd the code word is a null QString, not merely an empty one.
        QVERIFY(dialog.getPswrd().isNull());
        QCOMPARE(dialog.findChild<QListView*>("listView_Xo")->editTriggers(), QAbstractItemView::NoEditTriggers);
    }

    // The last record first, after "Без хоз.органа"; a number gets its suffix.
    void entries()
    {
        QStringList entries;
        // OK is pressed without touching the list, so the answer comes from the entry that is
        // current when the dialog opens.
        const auto answer = askXo(QString(), [](ChooseXo& dialog) { press(dialog, QDialogButtonBox::Ok); },
                                  &entries);
        QCOMPARE(entries, QStringList({"Без хоз.органа", "Петрова Анна Сергеевна",
                                       "Иванов Иван Иванович\t( № 12)"}));
        // Untouched, OK answers "no key holder".
        QVERIFY(answer);
        QCOMPARE(answer->id, -1);
        QCOMPARE(answer->text, QString("Без хоз.органа"));
        QCOMPARE(answer->pswrd, QString());
    }

    void answers_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("answered");
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("text");

        // "click 2" clicks row 2, which is holder 31 with its number suffix. "click 1" clicks row
        // 1, which is holder 32 with no number.
        QTest::newRow("the second key holder") << "click 2" << true << 31 << "Иванов Иван Иванович\t( № 12)";
        QTest::newRow("the first key holder") << "click 1" << true << 32 << "Петрова Анна Сергеевна";
        // No entry selected after the Ctrl-click; the current one answers.
        QTest::newRow("Ctrl-click on the untouched entry")
            << "deselect 0" << true << -1 << "Без хоз.органа";
        QTest::newRow("Ctrl-click on a chosen entry") << "click 1, deselect 1" << true << 32
                                                      << "Петрова Анна Сергеевна";
        // None of these accept the dialog, so the consumer never runs and the id and text columns
        // go unchecked.
        QTest::newRow("Cancel") << "cancel" << false << 0 << "";
        QTest::newRow("Escape") << "escape" << false << 0 << "";
        QTest::newRow("close button") << "close" << false << 0 << "";
    }

    void answers()
    {
        QFETCH(QString, how);
        QFETCH(bool, answered);
        QFETCH(int, id);
        QFETCH(QString, text);

        // The selection is read inside act because it must be seen before finish closes the
        // dialog.
        bool deselected = false;
        const auto answer = askXo(QString(), [&](ChooseXo& dialog) {
            auto* list = dialog.findChild<QListView*>("listView_Xo");
            if (how.startsWith("click"))
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, centreOf(list, how.mid(6, 1).toInt()));
            if (how.contains("deselect")) {
                QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier,
                                  centreOf(list, how.right(1).toInt()));
                deselected = !list->selectionModel()->hasSelection();
            }
            finish(dialog, how);
        });
        QCOMPARE(bool(answer), answered);
        if (how.contains("deselect"))
            QVERIFY(deselected);
        if (answer) {
            QCOMPARE(answer->id, id);
            QCOMPARE(answer->text, text);
        }
    }

    // Shown in capitals, handed back as it came.
    void codeWord()
    {
        QString shown;
        QString read;
        bool visible = false;
        // The code word is in mixed case. The edit must show it in capitals ("РЯБИНА-7K"), while
        // the answer keeps "Рябина-7k" as it was passed.
        const auto answer = askXo(QStringLiteral("Рябина-7k"), [&](ChooseXo& dialog) {
            auto* edit = dialog.findChild<QLineEdit*>("edit_Pswrd");
            shown = edit->text();
            // Counts as visible only if the group is shown and the edit is read-only.
            visible = dialog.findChild<QGroupBox*>("groupBox_Pswrd")->isVisible() && edit->isReadOnly();
            read = dialog.getPswrd();
            press(dialog, QDialogButtonBox::Ok);
        });
        QCOMPARE(shown, QString("РЯБИНА-7K"));
        QCOMPARE(read, QString("РЯБИНА-7K"));
        QVERIFY(visible);
        QVERIFY(answer);
        QCOMPARE(answer->pswrd, QString("Рябина-7k"));
    }

    // A card without key holders offers "Без хоз.органа" alone.
    void noKeyHolders()
    {
        // Empties the table through the same Director path. The last line refills it so that later
        // cases see both holders again.
        fillTable({});
        QStringList entries;
        const auto answer = askXo(QString(), [](ChooseXo& dialog) { press(dialog, QDialogButtonBox::Ok); },
                                  &entries);
        QCOMPARE(entries, QStringList({"Без хоз.органа"}));
        QVERIFY(answer);
        QCOMPARE(answer->id, -1);
        initTestCase();
    }

    void operActForm()
    {
        // The arguments are, in order: the first option's text, the note lines, the first comment,
        // the second option's text and the second comment. Empty strings here should hide both
        // comments and the second option.
        OperAct dialog(nullptr, "Поставить все", {}, QString(), QString(), QString());
        QCOMPARE(dialog.windowTitle(), QString("Действие оператора"));
        QVERIFY(hasTitleBarFlags(dialog, true));
        QVERIFY(dialog.isModal());
        QCOMPARE(dialog.findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->text(),
                 QString("Продолжить"));
        QVERIFY(dialog.findChild<QRadioButton*>("radio_choose1")->isChecked());
        QCOMPARE(dialog.findChild<QLabel*>("label_icon")->size(), QSize(64, 64));
        QVERIFY(!dialog.findChild<QLabel*>("label_icon")->pixmap(Qt::ReturnByValue).isNull());
    }

    void operActOptions_data()
    {
        QTest::addColumn<QString>("choose2");
        QTest::addColumn<QString>("comment1");
        QTest::addColumn<QString>("comment2");
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("choice");

        // choice is 1 or 2 for the option that was taken on accept. It stays 0 when the dialog is
        // not accepted, because the consumer is then never called.
        QTest::newRow("one option, OK") << "" << "Будут поставлены 3 объекта" << "" << "ok" << 1;
        QTest::newRow("two options, the first") << "Только снятые" << "" << "" << "ok" << 1;
        QTest::newRow("two options, the second") << "Только снятые" << "Все объекты" << "Без взятых" << "second"
                                                 << 2;
        QTest::newRow("the second, then Cancel") << "Только снятые" << "" << "" << "second cancel" << 0;
        QTest::newRow("Escape") << "Только снятые" << "" << "" << "escape" << 0;
        QTest::newRow("close button") << "" << "" << "" << "close" << 0;
    }

    void operActOptions()
    {
        QFETCH(QString, choose2);
        QFETCH(QString, comment1);
        QFETCH(QString, comment2);
        QFETCH(QString, how);
        QFETCH(int, choice);

        int answer = 0;
        const std::function<void(int)> consumer = [&answer](int chosen) { answer = chosen; };
        OperAct dialog(nullptr, "Поставить все", {}, comment1, choose2, comment2);
        // Visibility is only meaningful once exec has shown the dialog, so the checks run from the
        // timer. A failing QCOMPARE returns from this lambda only, which leaves the dialog to the
        // 10-second reject below.
        QTimer::singleShot(0, &dialog, [&] {
            QCOMPARE(dialog.findChild<QRadioButton*>("radio_choose1")->text(), QString("Поставить все"));
            QCOMPARE(dialog.findChild<QWidget*>("choose2")->isVisible(), !choose2.isEmpty());
            // No empty comment lines under the options.
            QCOMPARE(dialog.findChild<QLabel*>("label_choose1")->isVisible(), !comment1.isEmpty());
            QCOMPARE(dialog.findChild<QLabel*>("label_choose2")->isVisible(), !comment2.isEmpty());
            if (!comment1.isEmpty())
                QCOMPARE(dialog.findChild<QLabel*>("label_choose1")->text(), comment1);
            if (!choose2.isEmpty())
                QCOMPARE(dialog.findChild<QRadioButton*>("radio_choose2")->text(), choose2);
            QVERIFY(dialog.findChild<QGroupBox*>("groupBox_appendix")->isHidden());
            if (how.startsWith("second"))
                dialog.findChild<QRadioButton*>("radio_choose2")->click();
            // "second cancel" picks the second option and then finishes with "cancel", so nothing
            // is accepted and choice stays 0.
            finish(dialog, how.endsWith("cancel") ? QString("cancel") : how);
        });
        QTimer::singleShot(10000, &dialog, &QDialog::reject);
        if (dialog.exec() == QDialog::Accepted)
            consumer(dialog.getChoice());
        QCOMPARE(answer, choice);
    }

    // The note shows its lines one under the other, with or without markup.
    void operActNote_data()
    {
        QTest::addColumn<QStringList>("appendix");
        QTest::newRow("plain lines") << QStringList{"Объект 12: взят", "Объект 14: взят", "Объект 20: снят"};
        QTest::newRow("lines with markup")
            << QStringList{"Объект <b>12</b>: взят", "Объект <b>14</b>: взят", "Объект <b>20</b>: снят"};
    }

    void operActNote()
    {
        QFETCH(QStringList, appendix);
        OperAct dialog(nullptr, "Продолжить взятие", appendix, QString(), "Отменить", QString());
        // The dialog is shown and exposed so that the label has its laid-out width before
        // heightForWidth is asked.
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto* note = dialog.findChild<QLabel*>("label_appendix");
        QVERIFY(dialog.findChild<QGroupBox*>("groupBox_appendix")->isVisible());
        QCOMPARE(note->font().pointSize(), 12);
        QVERIFY(note->wordWrap());
        // The height the label's text takes at its width: three lines.
        const int lineHeight = QFontMetrics(note->font()).lineSpacing();
        // Each note must wrap to exactly three lines. For example, with a line spacing of 20 px
        // the height must fall between 60 and 79 px, so a second line per entry or a missing break
        // would fail. The markup row checks the same count when the lines carry tags.
        const int height = note->heightForWidth(note->width());
        QVERIFY2(height >= 3 * lineHeight && height < 4 * lineHeight,
                 qPrintable(QString("%1 px for lines of %2 px").arg(height).arg(lineHeight)));
        dialog.close();
    }
};

// QTEST_MAIN creates the application object the widgets need and runs every private slot in
// declaration order. Order matters here, since noKeyHolders changes the table that other cases
// read.
QTEST_MAIN(TestOperatorQuestions)
#include "tst_operatorquestions.moc"
