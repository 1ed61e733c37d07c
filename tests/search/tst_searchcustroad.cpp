// The search dialog end to end: bound to a simulated Kernel's connection
// through the Director as the main window binds it, filled and accepted,
// its filter sent by the Director and run by the Kernel on its Firebird
// database, and the cards found coming back. A second Kernel has neither
// settlements nor streets. Pictures of the dialog go under the test root.

#include "searchcustfixture.h"

#include "core/search/searchfilter.h"
#include "tests/director/directorfixture.h"
#include "tests/sim/kernel/kerneladmin.h"
#include "tests/sim/kernel/searchdb.h"
#include "uikit/models/plaindictmodel.h"
#include "uikit/tvrmvc.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <functional>

using namespace directorfixture;
using namespace searchcustfixture;
using velmor::tvra::SearchFilter;

namespace {

// Chooses the selector's item of that text.
void choose(SearchCust& d, const char* selector, const QString& text)
{
    // findText gives -1 when no item has that text, and setCurrentIndex(-1) leaves the selector
    // with no current item. A misspelled text therefore fails only at the later comparison of the
    // cards found.
    auto* combo = named<QComboBox>(d, selector);
    combo->setCurrentIndex(combo->findText(text));
}

// A dictionary item is an object of dictionary dict whose position within that dictionary is kept
// in localaddr, with optional marks.
KernelData::Object dictEntry(int id, int dict, int pos, const QString& label, int marks = 0)
{
    KernelData::Object entry = KernelData::object(id, 0, dict, 0, label);
    entry.localaddr = pos;
    entry.markFlags = marks;
    return entry;
}

// The cards of the search database, each with an active device so that the
// connection keeps every card found; with the dictionaries the dialog lists
// (ids as in the search database) unless bare.
KernelData searchBase(bool withAddresses)
{
    KernelData data;
    data.ranges = {1};
    // Each card id gets number 100 + id and a device with id 1000 + id that refers back to it. For
    // example, card 3 has number 103 and device 1003 "Прибор 3".
    for (int id = 1; id <= 15; ++id) {
        data.customers.append({id, 100 + id, -1, QStringLiteral("Карта %1").arg(id), 2, 0, 1});
        data.objects.append(KernelData::object(1000 + id, 0, 157, 356, QStringLiteral("Прибор %1").arg(id), id));
    }
    // Without this block the Kernel has no settlements or streets. withoutAddresses and
    // typedStreetAfterFallback rely on that to make the quick page fall back to its text fields.
    if (withAddresses) {
        data.objects << dictEntry(1, 286, 1, QStringLiteral("Москва")) << dictEntry(2, 286, 2, QStringLiteral("Тверь"))
                     << dictEntry(3, 273, 1, QStringLiteral("Лесная")) << dictEntry(4, 273, 2, QStringLiteral("Мира"));
    }
    // These dictionaries are given to both Kernels, which is why the extended page keeps its lists
    // on the bare one. Entry 40 carries marks 2, and quickSearch expects "Магазин" to be listed
    // with its mark text.
    data.objects << dictEntry(12, 245, 1, QStringLiteral("Квартира")) << dictEntry(13, 245, 2, QStringLiteral("Офис"))
                 << dictEntry(40, 240, 1, QStringLiteral("Магазин"), 2) << dictEntry(41, 240, 2, QStringLiteral("Дом"))
                 << dictEntry(7, 269, 1, QStringLiteral("Охрансервис")) << dictEntry(6, 278, 1,
                                                                                    QStringLiteral("Монтажсервис"))
                 << dictEntry(103, 360, 1, QStringLiteral("ГБР-1"));
    // Only the first of the five extra fields has a name. quickSearch expects the unnamed ones to
    // keep the dialog's caption "Доп.поле N".
    data.otherFields = QStringList{QStringLiteral("Цвет"), QString(), QString(), QString(), QString()};
    return data;
}

// Texts are collected in row order, so a comparison also checks the order in which the dialog
// lists them.
QStringList itemTexts(const QComboBox* combo)
{
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts << combo->itemText(i);
    return texts;
}

} // namespace

class TestSearchCustRoad : public QObject
{
    Q_OBJECT

    std::unique_ptr<SimKernel> kernel;
    // bareKernel is the Kernel without address dictionaries and is configured second; kernel is
    // configured first.
    std::unique_ptr<SimKernel> bareKernel;
    // db is opened once under the test root and handed to the first Kernel's admin, so the filters
    // that Kernel receives run on this database.
    SearchDb db;

    // Runs the dialog modally; fill acts on the shown dialog, then "Найти"
    // (or the cancel button) is pressed.
    int run(SearchCust& dialog, const std::function<void()>& fill, bool accept = true)
    {
        // exec() blocks in its own event loop, so the filling is queued as a zero-time single shot
        // that runs once that loop shows the dialog. Because the dialog is the shot's context
        // object, the shot is dropped if the dialog is destroyed first. fill is copied into the
        // lambda, but whatever fill captures by reference must outlive exec.
        QTimer::singleShot(0, &dialog, [&dialog, fill, accept] {
            fill();
            // Pressing the button box's own button goes through the dialog's accept or reject
            // handling, so the filter is built exactly as it is for an operator.
            named<QDialogButtonBox>(dialog, "buttonBox")
                ->button(accept ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)
                ->click();
        });
        // The return value is QDialog::Accepted or QDialog::Rejected, depending on which button
        // the queued lambda pressed.
        return dialog.exec();
    }

    // The tests compare this result with card ids from the search database, not with the
    // simulator's cards.
    QList<int> search(SearchCust& dialog) { return searchcustfixture::search(dialog, 1, waitMs); }

    // The path is returned so the test can check, after exec has returned, that the picture file
    // was written.
    QString grab(QWidget& dialog, const QString& name)
    {
        const QString path = QDir(testroot::path()).filePath(name);
        dialog.grab().save(path);
        return path;
    }

private slots:
    // The order matters. The root is prepared before the database is opened under it, and both
    // Kernels listen before configure reads their ports. The Director is reinitialised on that
    // configuration before going online, and the numbers passed to goOnline and bind follow the
    // configured order.
    void initTestCase()
    {
        prepareRoot();
        QString error;
        QVERIFY2(db.openFixture(testroot::path(), &error), qPrintable(error));
        kernel = std::make_unique<SimKernel>(searchBase(true));
        (new KernelAdmin(kernel->sim.get(), kernel->sim.get()))->setSearchDb(&db);
        bareKernel = std::make_unique<SimKernel>(searchBase(false));
        QVERIFY(kernel->listen());
        QVERIFY(bareKernel->listen());
        QVERIFY(configure({kernelEntry("С адресами", kernel->port()), kernelEntry("Без адресов", bareKernel->port())}));
        Director::getInstance()->reinit();
        QVERIFY(goOnline(1));
        QVERIFY(goOnline(2));
    }

    void cleanupTestCase()
    {
        QVERIFY(closeAllConnections());
    }

    // The selectors list the Kernel's dictionaries; a quick search by name.
    void quickSearch()
    {
        SearchCust dialog;
        bind(dialog, 1);
        QStringList cities;
        QStringList types;
        QCOMPARE(run(dialog,
                     [&] {
                         cities = itemTexts(named<QComboBox>(dialog, "comboBox_Dict_Quick_CustAddress_City"));
                         types = itemTexts(named<QComboBox>(dialog, "comboBox_Ext_Obj_TypeValue"));
                         // Every simulator card name "Карта N" contains "ар", yet only 2 and 13
                         // are expected, because the search runs on the database's names.
                         named<QLineEdit>(dialog, "edit_Quick_CustName")->setText(QStringLiteral("ар"));
                     }),
                 int(QDialog::Accepted));
        // Only the first Kernel's two settlements are listed.
        QCOMPARE(cities, (QStringList{"Москва", "Тверь"}));
        // "Дом" is listed before "Магазин" although "Магазин" has position 1, so this list does
        // not follow dictionary positions.
        QCOMPARE(types, (QStringList{"Дом", "Магазин  |  МХИГ"}));
        QVERIFY(named(dialog, "radio_CmpstrModeD_Quick_CustAddress_Street")->isEnabled());
        QCOMPARE(named<QCheckBox>(dialog, "checkBox_Ext_AdditionalField_1")->text(), QStringLiteral("Цвет"));
        QCOMPARE(named<QCheckBox>(dialog, "checkBox_Ext_AdditionalField_2")->text(), QStringLiteral("Доп.поле 2"));
        QCOMPARE(search(dialog), (QList<int>{2, 13}));

        // The street from the Kernel's dictionary, by its id.
        QCOMPARE(run(dialog,
                     [&] {
                         // Text from the first run stays in the dialog, so the name is cleared
                         // here or it would narrow this search as well.
                         named<QLineEdit>(dialog, "edit_Quick_CustName")->clear();
                         // Checking this radio makes the street come from the dictionary selector
                         // instead of the text field.
                         named<QRadioButton>(dialog, "radio_CmpstrModeD_Quick_CustAddress_Street")->setChecked(true);
                         choose(dialog, "comboBox_Dict_Quick_CustAddress_Street", QStringLiteral("Мира"));
                     }),
                 int(QDialog::Accepted));
        QCOMPARE(named<QComboBox>(dialog, "comboBox_Dict_Quick_CustAddress_Street")->currentText(),
                 QStringLiteral("Мира"));
        QCOMPARE(search(dialog), QList<int>{2});
    }

    // Criteria on three tabs narrow one another, marked boxes without a
    // value add nothing, a dictionary choice narrows further; the picture of
    // the extended page with its marks.
    void extendedSearch()
    {
        SearchCust dialog;
        bind(dialog, 1);
        QString picture;
        QCOMPARE(run(dialog,
                     [&] {
                         // Clicking the label switches the dialog to its extended page.
                         QTest::mouseClick(named(dialog, "label_ViewMode_Ext"), Qt::LeftButton);
                         check(dialog, "checkBox_Ext_ContractPause_Exists");
                         check(dialog, "checkBox_Ext_ContractPause_Params");
                         check(dialog, "checkBox_Ext_Cust_NumRange");
                         named<QSpinBox>(dialog, "edit_Ext_Cust_NumRangeFrom")->setValue(10);
                         named<QSpinBox>(dialog, "edit_Ext_Cust_NumRangeTo")->setValue(20);
                         check(dialog, "checkBox_Ext_Insurance_Exists");
                         // Marked, but with nothing typed they add nothing.
                         check(dialog, "checkBox_Ext_Xo_Filter");
                         check(dialog, "checkBox_Ext_XoKey");
                         // The picture is taken with the card tab current.
                         named<QTabWidget>(dialog, "tabWidget_Ext")->setCurrentIndex(1);
                         picture = grab(dialog, QStringLiteral("searchcust-extended.png"));
                     }),
                 int(QDialog::Accepted));
        auto* tabs = named<QTabWidget>(dialog, "tabWidget_Ext");
        // Each tab title counts its marked boxes. Договор has 2 (both ContractPause boxes),
        // Карточка has 1 (the number range), Хозорганы has 2 (both Xo boxes) and Страхование has
        // 1, while Объект has none and shows no count.
        QCOMPARE(tabs->tabText(0), QStringLiteral("Договор (2)"));
        QCOMPARE(tabs->tabText(1), QStringLiteral("Карточка (1)"));
        QCOMPARE(tabs->tabText(3), QStringLiteral("Хозорганы (2)"));
        QCOMPARE(tabs->tabText(6), QStringLiteral("Страхование (1)"));
        QCOMPARE(tabs->tabText(2), QStringLiteral("Объект"));
        QCOMPARE(named(dialog, "label_ViewMode_Ext")->styleSheet(), QStringLiteral("color:gray;"));
        QVERIFY(QFile::exists(picture));
        // The two boxes marked without a value do not narrow the result; the other criteria leave
        // cards 1 and 2.
        QCOMPARE(search(dialog), (QList<int>{1, 2}));

        QCOMPARE(run(dialog,
                     [&] {
                         // The first run's criteria are still in the dialog, so choosing the
                         // category "Квартира" narrows {1, 2} to {1}.
                         check(dialog, "checkBox_Ext_Obj_Category");
                         choose(dialog, "comboBox_Ext_Obj_Category", QStringLiteral("Квартира"));
                     }),
                 int(QDialog::Accepted));
        QCOMPARE(search(dialog), QList<int>{1});
    }

    void templateSearch()
    {
        SearchCust dialog;
        bind(dialog, 1);
        QCOMPARE(run(dialog,
                     [&] {
                         // The name is typed on the quick page before switching to the template
                         // page. The expected set then depends on what the accepted filter carries
                         // from both pages.
                         named<QLineEdit>(dialog, "edit_Quick_CustName")->setText(QStringLiteral("Орлов"));
                         QTest::mouseClick(named(dialog, "label_ViewMode_Temp"), Qt::LeftButton);
                         named<QRadioButton>(dialog, "radio_Temp_2")->setChecked(true);
                     }),
                 int(QDialog::Accepted));
        QCOMPARE(search(dialog), (QList<int>{2, 3, 14}));
    }

    // After a Kernel without streets and settlements the quick page's pair
    // stays on its text fields, also for a Kernel that has them; the
    // extended page keeps its dictionaries.
    void withoutAddresses()
    {
        SearchCust dialog;
        bind(dialog, 2);
        // The dialog is only bound to the bare Kernel and cancelled, which is enough for its quick
        // address pair to fall back.
        QCOMPARE(run(dialog, [] {}, false), int(QDialog::Rejected));
        for (const char* radio : {"radio_CmpstrModeD_Quick_CustAddress_Street", "radio_CmpstrModeD_Quick_CustAddress_City"})
            QVERIFY2(!named(dialog, radio)->isEnabled(), radio);
        QVERIFY(named(dialog, "edit_Quick_CustAddress_Street")->isEnabled());
        QVERIFY(!named(dialog, "comboBox_Dict_Quick_CustAddress_Street")->isEnabled());
        // The model is compared by pointer, so the selector must hold the shared empty model
        // rather than an empty model of its own.
        QCOMPARE(named<QComboBox>(dialog, "comboBox_Dict_Quick_CustAddress_Street")->model(),
                 velmor::tvra::mvc::emptyModel);

        // This Kernel has settlements and streets, yet the checks below expect the quick pair to
        // stay on its text fields.
        bind(dialog, 1);
        QString picture;
        QCOMPARE(run(dialog,
                     [&] {
                         named<QLineEdit>(dialog, "edit_Quick_CustName")->setText(QStringLiteral("Склад"));
                         // Reset is pressed inside fill, before the picture is taken, and the
                         // dialog is then cancelled.
                         named<QDialogButtonBox>(dialog, "buttonBox")->button(QDialogButtonBox::Reset)->click();
                         picture = grab(dialog, QStringLiteral("searchcust-reset.png"));
                     },
                     false),
                 int(QDialog::Rejected));
        QVERIFY(QFile::exists(picture));
        QVERIFY(!named(dialog, "radio_CmpstrModeD_Quick_CustAddress_Street")->isEnabled());
        // The quick selectors stay empty while the extended street selector and dictStreets hold
        // the Kernel's two streets.
        QCOMPARE(named<QComboBox>(dialog, "comboBox_Dict_Quick_CustAddress_Street")->count(), 0);
        QCOMPARE(named<QComboBox>(dialog, "comboBox_Dict_Quick_CustAddress_City")->count(), 0);
        QCOMPARE(named<QComboBox>(dialog, "comboBox_Dict_Ext_XoAddress_Street")->count(), 2);
        QCOMPARE(dialog.dictStreets->rowCount(), 2);
        // Reset has also cleared the typed name and restored the quick page's label and the phone
        // mode button.
        QVERIFY(named<QLineEdit>(dialog, "edit_Quick_CustName")->text().isEmpty());
        QCOMPARE(named(dialog, "label_ViewMode_Quick")->styleSheet(), QStringLiteral("color:gray;"));
        QCOMPARE(named<QToolButton>(dialog, "button_CmpstrMode_Quick_CustPhone")->text(), QStringLiteral("Ф"));
    }

    // A street typed after the quick page fell back to its text field is
    // searched, even though the dictionary radio chosen before stays checked.
    void typedStreetAfterFallback()
    {
        SearchCust dialog;
        bind(dialog, 1);
        QCOMPARE(run(dialog,
                     [&] {
                         // The dictionary radio is checked while bound to the first Kernel, and
                         // the run is cancelled so that only this state carries over.
                         named<QRadioButton>(dialog, "radio_CmpstrModeD_Quick_CustAddress_Street")->setChecked(true);
                     },
                     false),
                 int(QDialog::Rejected));
        // The bare Kernel disables the radio but, as the checks below show, leaves it checked.
        bind(dialog, 2);
        QCOMPARE(run(dialog,
                     [&] {
                         // "Лесн" is typed into the street text field. Card 1 is the only one
                         // expected, although the radio still selects the dictionary.
                         named<QLineEdit>(dialog, "edit_Quick_CustAddress_Street")->setText(QStringLiteral("Лесн"));
                     }),
                 int(QDialog::Accepted));
        QVERIFY(named<QRadioButton>(dialog, "radio_CmpstrModeD_Quick_CustAddress_Street")->isChecked());
        QVERIFY(named(dialog, "edit_Quick_CustAddress_Street")->isEnabled());
        QCOMPARE(search(dialog), QList<int>{1});
    }

    // Each criterion of the tab "Охрана" runs on the Kernel's database and
    // finds the cards whose time it compares (the warnings and the arming
    // outside the schedule only where the time is set).
    void guardCriteria_data()
    {
        QTest::addColumn<QString>("criterion");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("value");
        QTest::addColumn<QList<int>>("found");
        // With ">=" and 60 the exit time finds cards 2 and 3. The other rows use a different
        // comparison each, so every operator of the selector is exercised once.
        QTest::newRow("exit time") << "ExitTime" << ">=" << 60 << QList<int>{2, 3};
        QTest::newRow("entry time") << "EnterTime" << "=" << 15 << QList<int>{1};
        QTest::newRow("arming outside the schedule") << "PreventRegimeTzArm" << "<=" << 20 << QList<int>{1};
        QTest::newRow("no arming warning") << "AlertRegimeTzNoArm" << ">" << 5 << QList<int>{3};
        QTest::newRow("no disarming warning") << "AlertRegimeTzNoDisarm" << "<" << 30 << QList<int>{1};
    }

    void guardCriteria()
    {
        QFETCH(QString, criterion);
        QFETCH(QString, mode);
        QFETCH(int, value);
        QFETCH(QList<int>, found);
        SearchCust dialog;
        bind(dialog, 1);
        // The three widget names are built from the criterion. For example, "ExitTime" gives
        // checkBox_Ext_Guard_ExitTime, comboBox_CmpnumMode_Ext_Guard_ExitTime and
        // edit_Ext_Guard_ExitTime.
        const QByteArray box = "checkBox_Ext_Guard_" + criterion.toLatin1();
        const QByteArray selector = "comboBox_CmpnumMode_Ext_Guard_" + criterion.toLatin1();
        const QByteArray field = "edit_Ext_Guard_" + criterion.toLatin1();
        QCOMPARE(run(dialog,
                     [&] {
                         QTest::mouseClick(named(dialog, "label_ViewMode_Ext"), Qt::LeftButton);
                         check(dialog, box.constData());
                         auto* combo = named<QComboBox>(dialog, selector.constData());
                         // The mode is matched against the selector's item text, such as ">=". An
                         // unknown mode leaves no item chosen.
                         combo->setCurrentIndex(combo->findText(mode));
                         named<QSpinBox>(dialog, field.constData())->setValue(value);
                     }),
                 int(QDialog::Accepted));
        QCOMPARE(search(dialog), found);
    }

    // Each text field takes as many characters as the Kernel's column it is
    // compared with holds; no field is left at the editor's own limit.
    void fieldLengths_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        const char* const rows[][3] = {
            {"edit_Quick_ContractNum", "DOGOVORA", "STRDOGNUM"},
            {"edit_Quick_ContractLit", "DOGOVORA", "LITDOGNUM"},
            {"edit_Quick_CustName", "ANOTHERCUST", "CUSTNAME"},
            {"edit_Quick_CustPhone", "PHONES", "PHONE_DIGIT"},
            {"edit_Quick_XoSurname", "XO", "SURNAME"},
            {"edit_Quick_XoKey", "XO_KEYS", "XO_KEY"},
            {"edit_Quick_CustAddress_Street", "LABELS", "LABEL"},
            {"edit_Quick_CustAddress_House", "ADDRESSES", "HOUSE_NUM"},
            {"edit_Quick_AnyField", "ANOTHERCUST_EXT", "CUSTDESCRIPTION"},
            {"edit_Ext_Obj_Penal", "ANOTHERCUST_EXT", "CUSTKEYCASE"},
            {"edit_Ext_ObjXka_Floor", "ANOTHERCUST_EXT", "FLOOR"},
            {"edit_Ext_ObjTest_Xka", "ANOTHERCUST_EXT", "CUSTDESCRIPTION"},
            {"edit_Ext_Xo_FilterPatronymic", "XO", "PATRONYMIC"},
            {"edit_Ext_Xo_FilterBirthPlace", "XO", "BIRTHPLACE"},
            {"edit_Ext_XoAddress_Section", "ADDRESSES", "BLOK_SECTION"},
            {"edit_Ext_TechCrossing_Pintle", "ANOTHERCUST_EXT", "SHTIFT"},
            {"edit_Ext_AdditionalField_5", "ANOTHERCUST_EXT", "OTHER5"},
            {"edit_Ext_AdditionalField_Remark", "ANOTHERCUST", "CUSTINFO"},
            {"edit_Ext_Insurance_OrginsurName", "INSURANCE_INFO", "COMP_NAME"},
            {"edit_Ext_NotySms_Phone", "PHONES", "PHONE"},
        };
        // Each row is named after its editor, so a failing row names the field.
        for (const auto& row : rows)
            QTest::newRow(row[0]) << row[0] << row[1] << row[2];
    }

    void fieldLengths()
    {
        QFETCH(QString, field);
        QFETCH(QString, table);
        QFETCH(QString, column);
        // The dialog is not bound here: the limits are checked on a freshly built dialog.
        SearchCust dialog;
        const int length = db.columnLength(table, column);
        // A length that is not positive fails the row instead of being compared with the editor.
        QVERIFY(length > 0);
        auto* edit = named<QLineEdit>(dialog, field.toLatin1().constData());
        // 30000 characters is longer than any of the listed columns. setText truncates to
        // maxLength, so the size left equals the editor's limit.
        edit->setText(QString(30000, QLatin1Char('7')));
        QCOMPARE(edit->text().size(), length);
    }

    void everyFieldLimited()
    {
        SearchCust dialog;
        // findChildren searches recursively, so editors on every page and tab are checked.
        for (QLineEdit* edit : dialog.findChildren<QLineEdit*>()) {
            // Line edits that belong to spin boxes or combo boxes are managed by those widgets and
            // are skipped.
            if (qobject_cast<QAbstractSpinBox*>(edit->parentWidget()) || qobject_cast<QComboBox*>(edit->parentWidget()))
                continue;
            // QLineEdit's own default limit of 32767 is far above 200, so an editor left at the
            // default fails and is named by its objectName.
            QVERIFY2(edit->maxLength() <= 200, qPrintable(edit->objectName()));
        }
    }
};

QTEST_MAIN(TestSearchCustRoad)
#include "tst_searchcustroad.moc"
