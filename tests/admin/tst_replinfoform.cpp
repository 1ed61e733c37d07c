// The replication window against a simulated Kernel: each row gives the
// answers the Kernel sends one after the other (the window asking again for
// each after the first) and whether the operator opens the details after one
// of them; the frames, task lines, notices, counters, link and width that
// the window shows after the last answer are compared.
#include "replwindow.h"

#include <QSignalSpy>
#include <QtTest>

using namespace replwindow;

// This declaration lets the answers column carry a list of Answer values.
Q_DECLARE_METATYPE(QList<replwindow::Answer>)

namespace {

using Goal = KernelAdmin::Goal;

// 2024-03-01 08:00:00 and 2024-02-29 08:00:00 UTC.
constexpr qint64 march1 = 1709280000;
// feb29 is exactly 86400 seconds before march1, so the frames show the two starts one day apart.
constexpr qint64 feb29 = 1709193600;

// After an answer, this is the first element of stateOf. Before any answer, that position holds
// the request text, as in initialState.
const QString windowTitle = QStringLiteral("Состояние системы архивации и репликации: Ядро 1 (01-мар-24 08:05:09)");

// A next or last start of 0 leaves out that part of the frame. Журнал has next 0 and last feb29,
// so its frame shows only "Предыдущий".
Goal goal(const QString& title, bool enabled, bool running, int lastState, qint64 next = 0, qint64 last = 0)
{
    Goal g;
    g.title = title;
    g.enabled = enabled;
    g.running = running;
    g.lastState = lastState;
    g.nextStart = next;
    g.lastStart = last;
    return g;
}

// This answer has state 2, which is shown as picture "3". It has three replicators; the third,
// Резерв, has no goals.
Answer threeReplicators()
{
    Answer answer;
    answer.state = 2;
    answer.text = QStringLiteral("Отставание архива");
    answer.repls = {{QStringLiteral("Основной"), QStringLiteral("1.4.2"),
                     {goal(QStringLiteral("Копия"), true, true, 5),
                      goal(QStringLiteral("Архив"), true, false, 4, march1, feb29),
                      goal(QStringLiteral("Журнал"), true, false, 3, 0, feb29)}},
                    {QStringLiteral("Зеркало"), QStringLiteral("1.4.0"),
                     {goal(QStringLiteral("Склад"), true, false, 7, march1, feb29),
                      goal(QStringLiteral("Ночной"), false, false, 3, march1),
                      goal(QStringLiteral("Сбой"), true, false, 5)}},
                    {QStringLiteral("Резерв"), QStringLiteral("2.0"), {}}};
    // In the data rows, notice codes map as follows. Code 2 shows as warning and code 3 as
    // attention. Codes 1 and 5 both show as information.
    answer.notices = {{2, QStringLiteral("Архив отстаёт")}, {3, QStringLiteral("Мало места")},
                      {1, QStringLiteral("Зеркало в норме")}};
    return answer;
}

// Frames sit at grid cells, and the third frame wraps to "1,0". A running goal shows
// "2|Выполняется" whatever its lastState. Склад is enabled with lastState 7 and still shows
// "1|Выключено", like the disabled Ночной.
const QStringList threeFrames {
    "0,0 Основной 1.4.2",
    "  Копия|2|Выполняется|выполняется|",
    "  Архив|4|Внимание|Следующий: 01-мар-24 08:00:00|Следующий: 01-мар-24 08:00:00; Предыдущий: 29-фев-24 08:00:00",
    "  Журнал|3|Норма|Предыдущий: 29-фев-24 08:00:00|Предыдущий: 29-фев-24 08:00:00",
    "0,1 Зеркало 1.4.0",
    "  Склад|1|Выключено||",
    "  Ночной|1|Выключено||",
    "  Сбой|5|Ошибка||",
    "1,0 Резерв 2.0"};
const QStringList threeNotices {"Предупреждение|warning|Архив отстаёт", "Внимание|attention|Мало места",
                                "Информация|information|Зеркало в норме"};

// This answer has state 3, which is shown as picture "4". It has one replicator with one goal, so
// it tests that a second answer replaces the first.
Answer oneReplicator(const QString& text, QList<KernelAdmin::Notice> notices)
{
    Answer answer;
    answer.state = 3;
    answer.text = text;
    answer.repls = {{QStringLiteral("Новый"), QStringLiteral("3"), {goal(QStringLiteral("Сутки"), true, false, 3, march1)}}};
    answer.notices = std::move(notices);
    return answer;
}

const QStringList oneFrame {"0,0 Новый 3", "  Сутки|3|Норма|Следующий: 01-мар-24 08:00:00|Следующий: 01-мар-24 08:00:00"};

// Builds the expected stateOf list: title, picture, counters, link, then panel.
QStringList state(const QString& picture, int repls, int notices, const QString& link, const QString& panel)
{
    return {windowTitle, picture,
            QStringLiteral("Всего подключено репликаторов: %1; Всего уведомлений: %2;").arg(repls).arg(notices), link,
            panel};
}

// Before any answer, the counters show "-", the link is hidden and the panel is closed at width
// 635.
const QStringList initialState {"Запрос состояния системы архивации и репликации...", "1 Неизвестное состояние",
                                "Всего подключено репликаторов: -; Всего уведомлений: -;",
                                "hidden Показать подробности", "closed 635"};

} // namespace

class TestReplInfoForm : public QObject
{
    Q_OBJECT

    std::unique_ptr<AdminKernel> k;

private slots:
    void initTestCase() { prepareRoot(); }

    void init()
    {
        // Each test gets a fresh simulated Kernel. It must start before a window is opened.
        k = std::make_unique<AdminKernel>();
        QVERIFY(start(*k));
    }

    void cleanup()
    {
        // Every connection is closed first, and only then is the Kernel destroyed.
        QVERIFY(closeAllConnections());
        k.reset();
    }

    void answers_data()
    {
        QTest::addColumn<QList<Answer>>("answers");
        // A value of -1 never clicks the link. Index i clicks it once answer i's status text is
        // shown.
        QTest::addColumn<int>("openAfter");
        QTest::addColumn<QStringList>("frames");
        QTest::addColumn<QStringList>("notices");
        QTest::addColumn<QStringList>("shown");

        const Answer bare = [] {
            Answer answer;
            answer.state = 7;
            answer.text = QStringLiteral("Неизвестно что");
            return answer;
        }();
        QTest::newRow("three replicators, every goal state, three notices")
            << QList<Answer> {threeReplicators()} << -1 << threeFrames << threeNotices
            << state("3 Отставание архива", 3, 3, "shown Показать подробности", "closed 635");
        QTest::newRow("details opened") << QList<Answer> {threeReplicators()} << 0 << threeFrames << threeNotices
                                        << state("3 Отставание архива", 3, 3, "shown Скрыть подробности", "open 930");
        // State 7 is shown as picture "0". With no replicators or notices, both counters are 0 and
        // the link stays hidden.
        QTest::newRow("status outside 0..3, nothing else")
            << QList<Answer> {bare} << -1 << QStringList() << QStringList()
            << state("0 Неизвестно что", 0, 0, "hidden Показать подробности", "closed 635");
        QTest::newRow("a second answer replaces every frame, line and notice")
            << QList<Answer> {threeReplicators(), oneReplicator("Сбой", {{5, "Нет связи"}})} << -1 << oneFrame
            << QStringList {"Информация|information|Нет связи"}
            << state("4 Сбой", 1, 1, "shown Показать подробности", "closed 635");
        // The panel was opened after the first answer. An answer without notices then hides the
        // link and closes the panel back to 635.
        QTest::newRow("no notices after notices with the details open")
            << QList<Answer> {threeReplicators(), oneReplicator("Сбой", {})} << 0 << oneFrame << QStringList()
            << state("4 Сбой", 1, 0, "hidden Показать подробности", "closed 635");
        QTest::newRow("details stay open over an answer with notices")
            << QList<Answer> {threeReplicators(), oneReplicator("Сбой", {{3, "Диск"}})} << 0 << oneFrame
            << QStringList {"Внимание|attention|Диск"}
            << state("4 Сбой", 1, 1, "shown Скрыть подробности", "open 930");
    }

    void answers()
    {
        QFETCH(QList<Answer>, answers);
        QFETCH(int, openAfter);
        QFETCH(QStringList, frames);
        QFETCH(QStringList, notices);
        QFETCH(QStringList, shown);
        // The first answer is queued before the window opens, so the window's own first request
        // receives it.
        put(*k, answers.first());
        QStringList initial, seenFrames, seenNotices, seenState;
        withWindow(1, [&](ReplInfoForm* form) {
            // The test expects the initial texts here, before any answer has been handled.
            initial = stateOf(form);
            for (int i = 0; i < answers.size(); ++i) {
                if (i > 0) {
                    put(*k, answers.at(i));
                    // Each later answer is queued first and then asked for again through
                    // requireReplinfo.
                    emit form->requireReplinfo();
                }
                // Waiting for each answer's own status text keeps the next answer from being
                // queued before this one is shown.
                QTRY_COMPARE_WITH_TIMEOUT(text(form, "label_StatusText"), answers.at(i).text, waitMs);
                if (i == openAfter)
                    QTest::mouseClick(child<QLabel>(form, "label_ShowDetails"), Qt::LeftButton);
            }
            // The frames of an earlier answer are gone once their deletion has run.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            seenFrames = framesOf(form);
            seenNotices = noticesOf(form);
            seenState = stateOf(form);
            // The widget counts must equal the last answer's. This shows that the frames and
            // notices of earlier answers are gone.
            QCOMPARE(form->findChildren<ReplWidget*>().size(), answers.last().repls.size());
            QCOMPARE(form->findChildren<ReplmsgWidget*>().size(), answers.last().notices.size());
        });
        QCOMPARE(initial, initialState);
        QCOMPARE(seenFrames, frames);
        QCOMPARE(seenNotices, notices);
        QCOMPARE(seenState, shown);
    }

    // The link opens and closes the panel, and the width follows.
    void linkToggles()
    {
        // This answer has notices, so the link becomes visible.
        put(*k, threeReplicators());
        QStringList widths;
        withWindow(1, [&](ReplInfoForm* form) {
            QTRY_VERIFY_WITH_TIMEOUT(!child<QLabel>(form, "label_ShowDetails")->isHidden(), waitMs);
            auto* link = child<QLabel>(form, "label_ShowDetails");
            for (int i = 0; i < 3; ++i) {
                QTest::mouseClick(link, Qt::LeftButton);
                // mid(3) keeps the link and panel entries, joined as, for example, "shown Скрыть
                // подробности/open 930".
                widths << stateOf(form).mid(3).join(QLatin1Char('/'));
            }
        });
        QCOMPARE(widths, (QStringList {"shown Скрыть подробности/open 930", "shown Показать подробности/closed 635",
                                       "shown Скрыть подробности/open 930"}));
    }

    // An unknown id binds nothing: no request, and a status the Kernel sends
    // on request of another leaves the window as it was.
    void unknownKernel()
    {
        // The counter is read before the window opens. The final check then counts only what
        // happens during this test.
        const int before = k->kernel.countOf(4387);
        QStringList seen;
        withWindow(7, [&](ReplInfoForm* form) {
            QSignalSpy status(tvrkernel(1), &Tvrkernel::replstatus);
            // The status is requested directly through Kernel 1, not by the window, which was
            // opened for id 7.
            tvrkernel(1)->sendGetReplinfo();
            QTRY_COMPARE_WITH_TIMEOUT(status.size(), 1, waitMs);
            // Lets any queued handling of the status run before the window's texts are read.
            QCoreApplication::processEvents();
            seen = stateOf(form);
        });
        QCOMPARE(seen, initialState);
        // Exactly one more is counted, from the direct request. The window for id 7 sent none.
        QCOMPARE(k->kernel.countOf(4387), before + 1);
    }

    // A Kernel that never comes online: the request is not sent and the
    // window keeps its initial texts.
    void offlineKernel()
    {
        // Configures a Kernel entry for id 1 that the simulated Kernel never brings online.
        QVERIFY(configure({kernelEntry(QStringLiteral("Ядро 1"), QStringLiteral("1"))}));
        Director::getInstance()->reinit();
        QVERIFY(tvrkernel(1));
        QStringList seen;
        withWindow(1, [&](ReplInfoForm* form) {
            // Waits 300 ms to give the window time to act. Its texts must still be the initial
            // ones afterwards.
            QTest::qWait(300);
            seen = stateOf(form);
        });
        QCOMPARE(seen, initialState);
    }
};

QTEST_MAIN(TestReplInfoForm)
#include "tst_replinfoform.moc"
