// The search dialog against the demo Kernel, as the demo's main window runs
// it: the selectors list the demo's dictionaries and a search by name finds
// the demo's cards in the database made from its base.

#include "searchcustfixture.h"

#include "core/search/searchfilter.h"
#include "custinfo/findbyphone.h"
#include "tests/director/directorfixture.h"
#include "tests/sim/kernel/kerneldemo.h"
#include "uikit/models/itemlistmodel.h"
#include "uikit/models/plaindictmodel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

using namespace directorfixture;

class TestSearchCustDemo : public QObject
{
    Q_OBJECT

    std::unique_ptr<KernelSim> sim;
    KernelDemo* demo = nullptr;

private slots:
    // Setup order matters: the simulator must listen before `configure` is called, because the
    // Kernel entry is built from the port it gets only then. The Director reinitialises from that
    // configuration, and `goOnline(1)` brings up the Kernel that the tests later address as id 1.
    void initTestCase()
    {
        prepareRoot();
        QVERIFY(QDir(testroot::path()).mkpath(QStringLiteral("firebird")));
        KernelDemo::Options options;
        options.objects = 24;    // a device with a zone for every card
        options.customers = 12;
        options.ranges = 1;
        options.alarmMs = 0;
        options.tapeMs = 0;
        // The search database file is placed under the test root that `prepareRoot` prepared.
        options.searchDb = QDir(testroot::path()).filePath(QStringLiteral("kernelsearch.fdb"));
        sim = std::make_unique<KernelSim>();
        // `demo` is kept so that the tests can read the cards it generated from `demo->data()`
        // instead of hard-coding them.
        demo = new KernelDemo(sim.get(), options, sim.get());
        demo->login()->addAccount(QStringLiteral("operator"), QStringLiteral("secret"), 1);
        QVERIFY(sim->listen());
        // The configuration holds a single Kernel, "Демо", on the simulator's port, so Kernel id 1
        // below refers to it.
        QVERIFY(configure({kernelEntry("Демо", QString::number(sim->port()))}));
        Director::getInstance()->reinit();
        QVERIFY(goOnline(1));
    }

    // The connections are closed when the whole test case ends, not after each test.
    void cleanupTestCase() { QVERIFY(closeAllConnections()); }

    void searchByName()
    {
        SearchCust dialog;
        // The dialog is bound with Kernel id 1, the same id that `initTestCase` brought online and
        // that `search` below uses.
        searchcustfixture::bind(dialog, 1);
        // A fragment search finds every card whose name holds a 1
        // ("Объект 0001", "Объект 0010" and so on), and only those.
        QList<int> holding;
        // The expected ids come from the demo's own data. With names "Объект 0001" .. "Объект
        // 0012" these are 1, 10, 11 and 12.
        for (const KernelData::Customer& customer : demo->data().customers) {
            if (customer.name.contains(QLatin1Char('1')))
                holding << customer.id;
        }
        // `QCOMPARE` compares lists element by element, so the expected ids are put in ascending
        // order.
        std::sort(holding.begin(), holding.end());
        // These two guards keep the check meaningful: at least one card must match, and not all of
        // them, so a filter that ignored the name would fail.
        QVERIFY(!holding.isEmpty());
        QVERIFY(holding.size() < demo->data().customers.size());
        // A zero-delay single shot fires only once `exec` runs its modal loop. Without it, `exec`
        // would block before the field is filled and OK is clicked.
        QTimer::singleShot(0, &dialog, [&dialog] {
            dialog.findChild<QLineEdit*>(QStringLiteral("edit_Quick_CustName"))->setText(QStringLiteral("1"));
            dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))->button(QDialogButtonBox::Ok)->click();
        });
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        // These two checks show that the selectors were filled from the demo Kernel's
        // dictionaries. The street dictionary-mode radio is enabled, and the city selector holds
        // two items.
        QVERIFY(dialog.findChild<QRadioButton*>(QStringLiteral("radio_CmpstrModeD_Quick_CustAddress_Street"))
                    ->isEnabled());
        QCOMPARE(dialog.findChild<QComboBox*>(QStringLiteral("comboBox_Dict_Quick_CustAddress_City"))->count(), 2);

        // `search` runs the dialog's filter against Kernel 1 and waits up to `waitMs` for the ids
        // it returns.
        QCOMPARE(searchcustfixture::search(dialog, 1, waitMs), holding);
    }

    // The demo's database holds what its cards show, so that each quick
    // criterion finds demo cards: the twelve cards are "Объект 0001" ..
    // "Объект 0012" at "ул. Садовая, N", without zones, each with the phone
    // 555-01, the contract "Д-N" and the key holders "Иванов И.И." (phone
    // "+7 900 000-000N") and "Петрова А.С.".
    void quickCriteria_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("found");
        const QList<int> all = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
        QTest::newRow("street") << "edit_Quick_CustAddress_Street" << "Садовая" << all;
        // House "7" matches only card 7 of the houses 1 to 12.
        QTest::newRow("house") << "edit_Quick_CustAddress_House" << "7" << QList<int>{7};
        // "Объект 001" is found in "Объект 0010" .. "Объект 0012" but not in "Объект 0001", whose
        // digits after the space start "000".
        QTest::newRow("name") << "edit_Quick_CustName" << "Объект 001" << QList<int>{10, 11, 12};
        // In the card-number field, "1" yields only card 1, whereas the name fragment "1" above
        // also finds 10, 11 and 12.
        QTest::newRow("card without a zone") << "edit_Quick_CustNum" << "1" << QList<int>{1};
        QTest::newRow("card phone") << "edit_Quick_CustPhone" << "555" << all;
        QTest::newRow("contract") << "edit_Quick_ContractNum" << "Д-5" << QList<int>{5};
        QTest::newRow("key holder") << "edit_Quick_XoSurname" << "Петрова" << all;
        QTest::newRow("key holder's phone") << "edit_Quick_XoPhone" << "0003" << QList<int>{3};
        // Phones typed as the card shows them.
        QTest::newRow("card phone as shown") << "edit_Quick_CustPhone" << "555-01" << all;
        QTest::newRow("key holder's phone as shown") << "edit_Quick_XoPhone" << "+7 900 000-0003" << QList<int>{3};
        QTest::newRow("key holder's phone, a part") << "edit_Quick_XoPhone" << "000-0012" << QList<int>{12};
        // In the any-field row the text is only searched with its check box set; `quickCriteria`
        // sets that box first.
        QTest::newRow("any field") << "edit_Quick_AnyField" << "Иванов" << all;
    }

    void quickCriteria()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QList<int>, found);
        SearchCust dialog;
        searchcustfixture::bind(dialog, 1);
        // `field` and `text` are captured by reference because the lambda runs inside `exec`,
        // before this function returns.
        QTimer::singleShot(0, &dialog, [&dialog, &field, &text] {
            if (field == QLatin1String("edit_Quick_AnyField"))
                dialog.findChild<QCheckBox*>(QStringLiteral("checkBox_Quick_AnyField"))->setChecked(true);
            dialog.findChild<QLineEdit*>(field)->setText(text);
            dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))->button(QDialogButtonBox::Ok)->click();
        });
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        QCOMPARE(searchcustfixture::search(dialog, 1, waitMs), found);
    }

    // "Найти карточку по телефону": the number typed on its keypad's keys as
    // the card shows it, whole or a part of it.
    void phoneFinder_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("fragment");
        QTest::addColumn<int>("found");
        const int all = 12;
        QTest::newRow("as shown") << "555-01" << false << all;
        QTest::newRow("digits") << "55501" << false << all;
        QTest::newRow("a part as shown") << "5-0" << true << all;
        // In strict mode the partial number "5-0" equals no card's whole phone, so nothing is
        // found. The same text as a fragment finds all twelve cards.
        QTest::newRow("a part is no whole number") << "5-0" << false << 0;
    }

    void phoneFinder()
    {
        QFETCH(QString, typed);
        QFETCH(bool, fragment);
        QFETCH(int, found);
        // This is the Kernel list the phone finder offers: one entry whose key 1 is the Kernel
        // that was brought online.
        ItemListModel pults(nullptr, ItemListModel::SortByKey, false);
        pults.append(1, QStringLiteral("Демо"));
        // `FindByPhone::dialog` blocks in its own modal loop, so a timer polls every 5 ms for the
        // finder to become the active modal widget. It stops at the first hit, so the keys are
        // typed only once.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&poll, &typed, fragment] {
            auto* finder = qobject_cast<FindByPhone*>(QApplication::activeModalWidget());
            if (!finder)
                return;
            poll.stop();
            // `keyClicks` types one character at a time into the input combo, the way the keypad
            // keys would.
            QTest::keyClicks(finder->findChild<QComboBox*>(QStringLiteral("comboBox_inpfield")), typed);
            finder->findChild<QCheckBox*>(QStringLiteral("checkBox_nonstrict"))->setChecked(fragment);
            finder->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))->button(QDialogButtonBox::Ok)->click();
        });
        poll.start(5);
        int idtvrkernel = -1;
        QString phone;
        // `nonstrict` starts as the opposite of `fragment`. The comparison after the dialog
        // therefore proves that the dialog wrote the box's state back, rather than leaving the
        // value untouched.
        bool nonstrict = !fragment;
        // `dialog` returns true on OK and fills in the chosen Kernel, the typed phone and the
        // fragment flag.
        QVERIFY(FindByPhone::dialog(nullptr, pults, idtvrkernel, phone, nonstrict));
        QCOMPARE(phone, typed);
        QCOMPARE(nonstrict, fragment);
        Director* director = Director::getInstance();
        // Both spies are attached before the request, so a reply that arrives quickly is still
        // recorded.
        QSignalSpy cards(director, &Director::setSearchCusts);
        QSignalSpy refused(director, &Director::setSearchError);
        QVERIFY(director->searchRequest_byPhone(idtvrkernel, phone, nonstrict));
        // The test waits for either an answer or a refusal, up to `waitMs`. It then demands that
        // there was no refusal and counts the records in argument 1 of `setSearchCusts`.
        QTRY_VERIFY_WITH_TIMEOUT(!cards.isEmpty() || !refused.isEmpty(), waitMs);
        QVERIFY(refused.isEmpty());
        QCOMPARE(cards.first().at(1).value<SharedSearchrecs>().size(), found);
    }
};

QTEST_MAIN(TestSearchCustDemo)
#include "tst_searchcustdemo.moc"
