// The operator's command dialogs and the key-holder table in the program's
// theme on a real window system, each filled as an operator meets it. Every
// window is saved as a PNG under OPDESK_ROOT, for a person to look at.
#include "shell/style.h"

#include "custinfo/xoinfosmodel.h"
#include "custinfo/xolistmodel.h"
#include "devices/choosedinode.h"
#include "devices/choosexo.h"
#include "devices/operact.h"
#include "devices/testmodeprops.h"
#include "director/director.h"
#include "uikit/qtablegrid.h"
#include "uikit/tvrmvc.h"

#include <QtTest>
#include <QtWidgets>

namespace {

// Returns false if the window is never exposed or if the PNG cannot be written, so the caller's
// QVERIFY fails in either case; with OPDESK_ROOT set to /tmp/look and name "choosexo", the file is
// /tmp/look/choosexo.png.
bool save(QWidget* window, const QString& name)
{
    if (!QTest::qWaitForWindowExposed(window))
        return false;
    // Posted layout requests and queued slots settle first.
    QTest::qWait(100);
    return window->grab().save(qEnvironmentVariable("OPDESK_ROOT") + QLatin1Char('/') + name
                               + QStringLiteral(".png"));
}

// Whether the label shows the text within its bounds, uncut.
bool showsWhole(QLabel* label)
{
    // A label passes only when it is visible and is at least as wide as its minimum size hint and
    // as tall as heightForWidth asks for at its current width, so wrapped text that needs one more
    // line fails.
    return label->isVisible() && label->width() >= label->minimumSizeHint().width()
        && label->height() >= label->heightForWidth(label->width());
}

// Each record gets the same workplace and an address numbered by its id, so id 32 lives at "д.
// 32".
SharedXoinfo keyHolder(int id, const QString& number, const QString& status, const QString& fio,
                       const QStringList& keys, const QStringList& phones)
{
    auto record = SharedXoinfo::create();
    record->id = id;
    record->number = number;
    record->status(status);
    record->fio(fio);
    record->address = QStringLiteral("г. Тверь, ул. Советская, д. %1").arg(id);
    record->workplace = QStringLiteral("ООО \"Север\"");
    record->keys = keys;
    record->phones = phones;
    return record;
}

// The three holders differ where the views may stumble: id 32 has an empty number and no keys, and
// id 33 has two keys and no phones.
const SharedXoinfos keyHolders{
    keyHolder(31, "1", "Основной", "Иванов Иван Иванович", {"0000012A3F"}, {"+7 900 111-11-11"}),
    keyHolder(32, "", "Доверенный", "Петрова Анна Сергеевна", {}, {"+7 900 222-22-22", "(4822) 33-33-33"}),
    keyHolder(33, "3", "Резервный", "Сидоров Пётр Ильич", {"**********", "**********"}, {}),
};

} // namespace

// Each slot builds one dialog, fills it with an operator's data, shows it, saves a shot of it and
// then checks what is visible or how it reads.
class TestCommandDialogsLook : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(QDir().mkpath(qEnvironmentVariable("OPDESK_ROOT")));
        // The theme is applied to the whole application before any window exists, so every shot is
        // taken in it.
        velmor::style::stylize(*qApp, QStringLiteral("Tvr3x"));
    }

    void testMode_data()
    {
        QTest::addColumn<bool>("unlimitedAllowed");
        QTest::addColumn<QString>("name");
        QTest::newRow("limited") << false << "testmode-limited";
        QTest::newRow("unlimited") << true << "testmode-unlimited";
    }

    void testMode()
    {
        QFETCH(bool, unlimitedAllowed);
        QFETCH(QString, name);
        // A fixed clock makes the notice text predictable: from 13 Dec 23:30:12 the limited row
        // expects the end at 23:50 on the same day, and after the custom time is picked it expects
        // 01:30 on the next day.
        const QDateTime now(QDate(2026, 12, 13), QTime(23, 30, 12));
        TestModeProps dialog(nullptr, QStringLiteral("1204"), QStringLiteral("ООО \"Ромашка\", склад №2"),
                             unlimitedAllowed, [now] { return now; });
        dialog.show();
        QVERIFY(save(&dialog, name));
        auto* notice = dialog.findChild<QLabel*>("label_AttentionText");
        QVERIFY(showsWhole(notice));
        QVERIFY(dialog.findChild<QLabel*>("label_AttentionIcon")->isVisible());
        // Only the limited row switches to a custom time, and it saves a second shot with the
        // "-custom" suffix.
        if (!unlimitedAllowed) {
            QVERIFY(notice->text().contains("13-дек в 23:50"));
            dialog.findChild<QRadioButton*>("radio_CustomTime")->click();
            dialog.findChild<QPlainTextEdit*>("edit_Reason")->setPlainText("Замена извещателей в зале");
            QVERIFY(save(&dialog, name + "-custom"));
            QVERIFY(notice->text().contains("14-дек в 01:30"));
        }
        // The custom time label must be shown whole in both rows, whichever radio button is
        // checked.
        QVERIFY(showsWhole(dialog.findChild<QLabel*>("label_CustomTime")));
    }

    void dictionaryChooser()
    {
        ChooseDinode dialog(nullptr, QStringLiteral("Причина срабатывания"));
        dialog.addLabels({"Ложная тревога", "Проникновение", "Неисправность оборудования", "Ошибка персонала",
                          "Погодные условия"});
        dialog.show();
        // QTRY keeps the event loop running until the first added label is the one chosen, so a
        // choice made through queued events after show is still seen.
        QTRY_COMPARE(dialog.getLabel(), QString("Ложная тревога"));
        QVERIFY(save(&dialog, "choosedinode"));
        // The title wraps the caption passed to the constructor in quotes after "Указать".
        QCOMPARE(dialog.windowTitle(), QString("Указать \"Причина срабатывания\""));
    }

    void keyHolderChooser()
    {
        ChooseXo dialog(nullptr);
        // The password is given in lower case and is expected back in upper case in the password
        // field.
        dialog.showPswrd(QStringLiteral("рябина"));
        // Holders are added in reverse, from 33 down to 31.
        for (auto it = keyHolders.crbegin(); it != keyHolders.crend(); ++it)
            dialog.addXo((*it)->id, (*it)->number, (*it)->fio());
        // The dialog is sized to its contents before it is shown, so the shot shows it at that
        // size.
        dialog.adjustSize();
        dialog.show();
        QVERIFY(save(&dialog, "choosexo"));
        QVERIFY(dialog.findChild<QGroupBox*>("groupBox_Pswrd")->isVisible());
        QCOMPARE(dialog.findChild<QLineEdit*>("edit_Pswrd")->text(), QString("РЯБИНА"));
    }

    void operatorAction_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("choose2");
        QTest::addColumn<QStringList>("appendix");
        // The first row passes rich text in its appendix; the second passes neither a second
        // option nor an appendix.
        QTest::newRow("two options and a note")
            << "operact-two" << "Поставить только снятые"
            << QStringList{"Объект 12: <b>под охраной</b>", "Объект 14: под охраной", "Объект 20: снят"};
        QTest::newRow("one option") << "operact-one" << "" << QStringList();
    }

    void operatorAction()
    {
        QFETCH(QString, name);
        QFETCH(QString, choose2);
        QFETCH(QStringList, appendix);
        // The second option's note is passed only when there is a second option; otherwise it is a
        // null QString.
        OperAct dialog(nullptr, "Поставить все объекты", appendix, "Включая уже взятые под охрану", choose2,
                       choose2.isEmpty() ? QString() : "Взятые объекты останутся как есть");
        dialog.adjustSize();
        dialog.show();
        QVERIFY(save(&dialog, name));
        QVERIFY(dialog.findChild<QLabel*>("label_icon")->isVisible());
        QVERIFY(showsWhole(dialog.findChild<QLabel*>("label_choose1")));
        // The appendix box must be shown exactly when the appendix has lines.
        QCOMPARE(dialog.findChild<QGroupBox*>("groupBox_appendix")->isVisible(), !appendix.isEmpty());
        if (!appendix.isEmpty())
            QVERIFY(showsWhole(dialog.findChild<QLabel*>("label_appendix")));
    }

    void keyHolderTable()
    {
        // The spy is attached before the records are sent so that the newcount signal is caught;
        // its first argument is the row count, 3 here.
        QSignalSpy counts(XoinfosModel::getInstance(), &XoinfosModel::newcount);
        XolistModel proxy;
        QTableGrid grid;
        velmor::tvra::mvc::setup(&grid, &proxy, false, velmor::tvra::mvc::defaultTableItemDelegate, false);
        velmor::tvra::mvc::setsort(&grid, true);
        // As the program's tables: rows carry no header of their own.
        grid.verticalHeader()->hide();
        grid.resize(900, 260);
        // The records may reach the model through queued events, which is why the count below is
        // awaited with QTRY rather than checked at once.
        emit Director::getInstance()->setTvrkernelXoinfos(1, keyHolders);
        QTRY_COMPARE(counts.count(), 1);
        QCOMPARE(counts.first().first().toInt(), 3);
        grid.show();
        QVERIFY(save(&grid, "xolist"));
        QCOMPARE(grid.model()->rowCount(), 3);
        // With the descending sort on Status, the first letters Р, О and Д put "Резервный" first
        // and "Доверенный" last.
        QCOMPARE(grid.model()->index(0, XoinfosModel::Status).data().toString(), QString("Резервный"));
        QCOMPARE(grid.model()->index(2, XoinfosModel::Status).data().toString(), QString("Доверенный"));
        QCOMPARE(grid.horizontalHeader()->sortIndicatorSection(), int(XoinfosModel::Status));
        QCOMPARE(grid.horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
    }
};

// QTEST_MAIN creates a full QApplication, which these widgets need.
QTEST_MAIN(TestCommandDialogsLook)
#include "tst_commanddialogslook.moc"
