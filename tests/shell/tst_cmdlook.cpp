// The command result indicator and the mass-command window in the program's
// theme on a real window system. Each window is saved as a PNG under
// OPDESK_ROOT, for a person to look at.
#include "devices/cmdclock.h"
#include "devices/cmdindi.h"
#include "devices/cmdmass.h"
#include "shell/style.h"

#include "core/vocab/cmdcode.h"

#include <QtTest>
#include <QtWidgets>

using velmor::tvra::Hwstatusrec;

namespace {

bool save(QWidget* window, const QString& name)
{
    // If the window is never exposed, nothing is saved and the check fails.
    if (!QTest::qWaitForWindowExposed(window))
        return false;
    // Posted layout requests settle first.
    QTest::qWait(100);
    // The picture is written as OPDESK_ROOT/name.png. initTestCase creates that directory first.
    return window->grab().save(qEnvironmentVariable("OPDESK_ROOT") + QLatin1Char('/') + name
                               + QStringLiteral(".png"));
}

QColor lineColour(QWidget* window)
{
    // The colour of the frame named "frame" is read as the window's line colour.
    return window->findChild<QFrame*>(QStringLiteral("frame"))->palette().color(QPalette::WindowText);
}

} // namespace

class TestCmdLook : public QObject
{
    Q_OBJECT

    QDateTime clockNow = QDateTime(QDate(2026, 3, 7), QTime(14, 5, 9));

private slots:
    void initTestCase()
    {
        QVERIFY(QDir().mkpath(qEnvironmentVariable("OPDESK_ROOT")));
        velmor::style::stylize(*qApp, QStringLiteral("Tvr3x"));
        // The command clock is replaced by clockNow, so a test moves time by advancing that field.
        CmdClock::set([this] { return clockNow; });
    }

    void cleanup()
    {
        // The loop runs over a copy of the pool's values, so it does not iterate the pool itself
        // while the indicators are deleted.
        const auto open = CmdIndi::pool.values();
        for (CmdIndi* indi : open)
            delete indi;
        // Deleting a null pointer does nothing, so this is harmless in tests that never opened the
        // mass window.
        delete CmdMass::instance;
    }

    void waitingIndicator()
    {
        CmdIndi* indi = CmdIndi::wait(nullptr, 1, 10, QStringLiteral("1204.2"), 200, -1, -1);
        // Seven seconds pass before the indicator refreshes its time.
        clockNow = clockNow.addSecs(7);
        indi->updateTime();
        QVERIFY(save(indi, QStringLiteral("cmdindi-waiting")));
        QCOMPARE(lineColour(indi), velmor::tvra::cmd::toColor(200));
        auto* details = indi->findChild<QLabel*>(QStringLiteral("label_details"));
        QCOMPARE(details->property("styleclass").toString(), QStringLiteral("spec-2"));
    }

    void indicatorWithStates()
    {
        CmdIndi* indi = CmdIndi::wait(nullptr, 1, 10, QStringLiteral("1204"), 204, -1, -1);
        indi->addResultState(500, 10, QStringLiteral("1204"), 2, 2, 0, 0);
        indi->addResultState(501, 11, QStringLiteral("1204.1"), 2, 3, 0, 0);
        indi->addResultState(502, 12, QStringLiteral("1204.2"), 3, 9, 0, 0);
        QVERIFY(save(indi, QStringLiteral("cmdindi-states")));
        QCOMPARE(lineColour(indi), velmor::tvra::cmd::toResultColor(204, true, true));
        auto* apply = indi->findChild<QPushButton*>(QStringLiteral("button_apply"));
        QVERIFY(apply->isVisible());
        QVERIFY(!apply->icon().isNull());
        QVERIFY(!QIcon(QStringLiteral(":/style/Tvr3x/icons/ok.png")).pixmap(16, 16).isNull());
        auto* table = indi->findChild<QTableView*>(QStringLiteral("tableView_info"));
        QVERIFY(table->isVisible());
        // Every row shows.
        QVERIFY(table->visualRect(table->model()->index(2, 0)).bottom() <= table->viewport()->height());
    }

    void indicatorWithHardwareStatus()
    {
        CmdIndi* indi = CmdIndi::wait(nullptr, 1, 10, QStringLiteral("1204"), 196, -1, -1);
        QList<QSharedPointer<Hwstatusrec>> recs;
        // Zones are added in the order 3, 2, 1. Zone 2 gets status 7 and the others get 2.
        for (int zone = 3; zone >= 1; --zone) {
            auto rec = QSharedPointer<Hwstatusrec>::create();
            rec->custnum = 1204;
            rec->zonenum = zone;
            rec->hwstatus = zone == 2 ? 7 : 2;
            rec->label = QStringLiteral("Шлейф %1").arg(zone);
            recs.append(rec);
        }
        indi->setResultHwstatus(1, recs);
        // Once the command is reported done, the apply button must be hidden.
        QVERIFY(CmdIndi::result(1, 10, true, QString(), QString(), 196));
        QVERIFY(save(indi, QStringLiteral("cmdindi-hwstatus")));
        QVERIFY(!indi->findChild<QPushButton*>(QStringLiteral("button_apply"))->isVisible());
    }

    void massWindowMidRun()
    {
        CmdMass* window = CmdMass::get(nullptr);
        const QStringList names = {QStringLiteral("Магазин"), QStringLiteral("Склад"), QStringLiteral("Аптека"),
                                   QStringLiteral("Гараж"), QStringLiteral("Офис"), QStringLiteral("Школа")};
        // Odd entries get code 202 and last argument 2, and even entries get 200 and 3. Their ids
        // run 100 to 105 and their numbers 1200 to 1205.
        for (int i = 0; i < names.size(); ++i)
            window->add(i % 2 ? 202 : 200, 1, 100 + i, 1200 + i, -1, names.at(i), i % 2 ? 2 : 3);
        window->show();
        clockNow = clockNow.addSecs(6);
        // Results arrive at 6, 8 and 11 seconds for ids 100, 101 and 102. The bar counts all three
        // answers of six, whether or not each one succeeded.
        QVERIFY(CmdMass::result(1, 100, true, 2));
        clockNow = clockNow.addSecs(2);
        QVERIFY(CmdMass::result(1, 101, false, 2));
        clockNow = clockNow.addSecs(3);
        QVERIFY(CmdMass::result(1, 102, true, 322));
        window->updateTime();
        QVERIFY(save(window, QStringLiteral("cmdmass-running")));
        auto* bar = window->findChild<QProgressBar*>(QStringLiteral("progressBar_Responses"));
        QCOMPARE(bar->value(), 3);
        QCOMPARE(bar->maximum(), 6);
        QCOMPARE(window->findChild<QLabel*>(QStringLiteral("label_Remains"))->text(), QStringLiteral("00:00:09"));
    }
};

QTEST_MAIN(TestCmdLook)
#include "tst_cmdlook.moc"
