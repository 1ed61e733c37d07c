// The search dialog against the demo Kernel, as the demo's main window runs
// it: the selectors list the demo's dictionaries and a search by name finds
// the demo's cards in the database made from its base.

#include "searchcustfixture.h"

#include "core/search/searchfilter.h"
#include "tests/director/directorfixture.h"
#include "tests/sim/kernel/kerneldemo.h"
#include "uikit/models/plaindictmodel.h"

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
        options.searchDb = QDir(testroot::path()).filePath(QStringLiteral("kernelsearch.fdb"));
        sim = std::make_unique<KernelSim>();
        demo = new KernelDemo(sim.get(), options, sim.get());
        demo->login()->addAccount(QStringLiteral("operator"), QStringLiteral("secret"), 1);
        QVERIFY(sim->listen());
        QVERIFY(configure({kernelEntry("Демо", QString::number(sim->port()))}));
        Director::getInstance()->reinit();
        QVERIFY(goOnline(1));
    }

    void cleanupTestCase() { QVERIFY(closeAllConnections()); }

    void searchByName()
    {
        SearchCust dialog;
        searchcustfixture::bind(dialog, 1);
        // A fragment search finds every card whose name holds a 1
        // ("Объект 0001", "Объект 0010" and so on), and only those.
        QList<int> holding;
        for (const KernelData::Customer& customer : demo->data().customers) {
            if (customer.name.contains(QLatin1Char('1')))
                holding << customer.id;
        }
        std::sort(holding.begin(), holding.end());
        QVERIFY(!holding.isEmpty());
        QVERIFY(holding.size() < demo->data().customers.size());
        QTimer::singleShot(0, &dialog, [&dialog] {
            dialog.findChild<QLineEdit*>(QStringLiteral("edit_Quick_CustName"))->setText(QStringLiteral("1"));
            dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))->button(QDialogButtonBox::Ok)->click();
        });
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        QVERIFY(dialog.findChild<QRadioButton*>(QStringLiteral("radio_CmpstrModeD_Quick_CustAddress_Street"))
                    ->isEnabled());
        QCOMPARE(dialog.findChild<QComboBox*>(QStringLiteral("comboBox_Dict_Quick_CustAddress_City"))->count(), 2);

        QCOMPARE(searchcustfixture::search(dialog, 1, waitMs), holding);
    }
};

QTEST_MAIN(TestSearchCustDemo)
#include "tst_searchcustdemo.moc"
