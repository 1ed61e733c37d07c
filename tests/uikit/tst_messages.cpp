// Message windows (pooled by id, three panels, callbacks) and failure windows.
#include "uikit/forms/failmsg.h"
#include "uikit/forms/msgform.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

namespace {

template<class Window>
QList<Window*> openWindows()
{
    QList<Window*> found;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<Window*>(widget); window && window->isVisible())
            found << window;
    }
    return found;
}

// Runs what closing left for later: the deferred deletions.
void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Records each callback call as "<name>:<id>".
struct Calls
{
    QStringList heard;
    MsgForm::Callback callback(const QString& name)
    {
        return [this, name](int id) { heard << QStringLiteral("%1:%2").arg(name).arg(id); };
    }
};

QString visiblePanels(MsgForm* window)
{
    QStringList names;
    for (const char* name : {"frame_1", "frame_2", "frame_3"}) {
        if (window->findChild<QFrame*>(name)->isVisible())
            names << QLatin1String(name);
    }
    return names.join(',');
}

QString labelText(MsgForm* window, const char* name)
{
    return window->findChild<QLabel*>(name)->text();
}

} // namespace

class TestMessages : public QObject
{
    Q_OBJECT

private slots:
    void init() { calls.heard.clear(); }
    void cleanup();
    void reuse_data();
    void reuse();
    void hideThenShowSameTurn();
    void destroyedWithParent();
    void panels_data();
    void panels();
    void waitingCloseButton();
    void criticalWaits();
    void failText();
    void failWindows();

private:
    // Outlives every window a failed check leaves open.
    Calls calls;
};

void TestMessages::cleanup()
{
    for (MsgForm* window : openWindows<MsgForm>())
        window->close();
    for (FailMsg* window : openWindows<FailMsg>())
        window->close();
    settle();
}

void TestMessages::reuse_data()
{
    QTest::addColumn<unsigned>("id");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("callsWhileOpen");

    QTest::newRow("same id: one window") << 7u << QStringList{"второе"} << QStringList{"first:7"};
    QTest::newRow("id 0: a window each") << 0u << QStringList{"второе", "первое"} << QStringList{};
}

// A second message on an open id replaces the first in the same window; the
// first message's callback hears of it. Closing calls the callback of the
// message shown; the destruction that follows calls nothing more.
void TestMessages::reuse()
{
    QFETCH(unsigned, id);
    QFETCH(QStringList, texts);
    QFETCH(QStringList, callsWhileOpen);

    MsgForm::showmsg(nullptr, id, "Пульт 1", MsgForm::error, "первое", calls.callback("first"));
    MsgForm::showmsg(nullptr, id, "Пульт 1", MsgForm::error, "второе", calls.callback("second"));
    const QList<MsgForm*> open = openWindows<MsgForm>();
    QStringList shown;
    for (MsgForm* window : open)
        shown << labelText(window, "label_f2_text");
    shown.sort();
    QCOMPARE(shown, texts);
    QCOMPARE(calls.heard, callsWhileOpen);

    QCOMPARE(MsgForm::hidemsg(id), id != 0);
    if (id == 0) {
        QCOMPARE(openWindows<MsgForm>().size(), 2);
        for (MsgForm* window : open)
            window->close();
        calls.heard.sort();
        QCOMPARE(calls.heard, (QStringList{"first:0", "second:0"}));
        return;
    }
    QCOMPARE(calls.heard, (QStringList{"first:7", "second:7"}));
    QVERIFY(openWindows<MsgForm>().isEmpty());
    settle();
    QCOMPARE(calls.heard.size(), 2);
    QVERIFY(!MsgForm::hidemsg(id));
}

// The closed window is out of the pool at once: a message for its id in the
// same turn of the event loop opens a new window, which the old one's
// deletion leaves alone.
void TestMessages::hideThenShowSameTurn()
{
    MsgForm::showmsg(nullptr, 7, "Пульт 1", MsgForm::error, "старое", calls.callback("old"));
    QPointer<MsgForm> old = MsgForm::getmsg(nullptr, 7);
    QVERIFY(MsgForm::hidemsg(7));
    MsgForm::showmsg(nullptr, 7, "Пульт 1", MsgForm::success, "новое", calls.callback("new"));
    settle();
    QVERIFY(!old);
    const QList<MsgForm*> open = openWindows<MsgForm>();
    QCOMPARE(open.size(), 1);
    QCOMPARE(labelText(open.first(), "label_f2_text"), QString("новое"));
    QCOMPARE(calls.heard, QStringList{"old:7"});
    QVERIFY(MsgForm::hidemsg(7));
    QCOMPARE(calls.heard, (QStringList{"old:7", "new:7"}));
}

// A window that goes with its parent, never closed, calls back at destruction.
void TestMessages::destroyedWithParent()
{
    auto* parent = new QWidget;
    MsgForm::showmsg(parent, 11, MsgForm::regular, "Ждём", "данных", calls.callback("wait"));
    delete parent;
    QCOMPARE(calls.heard, QStringList{"wait:11"});
    QVERIFY(!MsgForm::hidemsg(11));
}

void TestMessages::panels_data()
{
    QTest::addColumn<QString>("kind"); // upper, middle, waiting
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("panel");
    QTest::addColumn<bool>("frameless");
    QTest::addColumn<QString>("coloured");
    QTest::addColumn<QString>("styleSheet");

    QTest::newRow("upper, titled") << "upper" << "Пульт 2" << int(MsgForm::error) << "frame_1" << false
                                   << "frame_1" << "#frame_1 {color: red}";
    QTest::newRow("upper, empty title") << "upper" << "" << int(MsgForm::regular) << "frame_1" << true << "frame_1"
                                        << "#frame_1 {color: transparent}";
    QTest::newRow("upper, null title") << "upper" << QString() << int(MsgForm::success) << "frame_3" << true
                                       << "label_f3_info" << "#label_f3_info {color: green}";
    QTest::newRow("middle") << "middle" << "Ошибка" << int(MsgForm::regular) << "frame_2" << false << "label_f2_text"
                            << "#label_f2_text {color: black}";
    QTest::newRow("waiting") << "waiting" << "Ждём" << int(MsgForm::regular) << "frame_3" << true << "label_f3_info"
                             << "#label_f3_info {color: black}";
    QTest::newRow("type out of range") << "middle" << "Ошибка" << 7 << "frame_2" << false << "label_f2_text"
                                       << "#label_f2_text {color: green}";
}

// Each kind shows its own panel alone, even on a window that showed the
// others before; the type colours the text or the border.
void TestMessages::panels()
{
    QFETCH(QString, kind);
    QFETCH(QString, title);
    QFETCH(int, type);
    QFETCH(QString, panel);
    QFETCH(bool, frameless);
    QFETCH(QString, coloured);
    QFETCH(QString, styleSheet);

    const unsigned id = 21;
    MsgForm::showmsg(nullptr, id, MsgForm::error, "Ждём", "данных", {});
    MsgForm::showmsg(nullptr, id, "Пульт", MsgForm::error, "верх", "низ", {});
    MsgForm::showmsg(nullptr, id, "Пульт", MsgForm::success, "середина", {});
    const auto shown = MsgForm::Type(type);
    if (kind == "upper")
        MsgForm::showmsg(nullptr, id, title, shown, "текст 1", "текст 2", {});
    else if (kind == "middle")
        MsgForm::showmsg(nullptr, id, title, shown, "текст", {});
    else
        MsgForm::showmsg(nullptr, id, shown, title, "текст 2", {});

    MsgForm* window = MsgForm::getmsg(nullptr, id);
    QVERIFY(window->isVisible());
    QCOMPARE(openWindows<MsgForm>().size(), 1);
    QCOMPARE(visiblePanels(window), panel);
    QCOMPARE(window->windowFlags().testFlag(Qt::FramelessWindowHint), frameless);
    QCOMPARE(window->windowModality(), Qt::ApplicationModal);
    QVERIFY(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    if (!frameless)
        QCOMPARE(window->windowTitle(), title);
    QCOMPARE(window->findChild<QWidget*>(coloured)->styleSheet(), styleSheet);
    if (panel == "frame_1") {
        QCOMPARE(labelText(window, "label_f1_title"), QString("текст 1"));
        QCOMPARE(labelText(window, "label_f1_info"), QString("текст 2"));
    } else if (panel == "frame_3") {
        QCOMPARE(labelText(window, "label_f3_title"), title.isNull() ? QString("текст 1") : title);
        QCOMPARE(labelText(window, "label_f3_info"), QString("текст 2"));
    }
}

// The close button of the waiting panel appears only after the delay, counted
// again from each new message on the window.
void TestMessages::waitingCloseButton()
{
    const int delay = 1500;
    MsgForm::setWaitCloseDelay(delay);
    QElapsedTimer sinceFirst;
    sinceFirst.start();
    MsgForm::showmsg(nullptr, 9, MsgForm::regular, "Ждём данных", "Пожалуйста, подождите...", {});
    MsgForm* window = MsgForm::getmsg(nullptr, 9);
    auto* close = window->findChild<QToolButton*>("button_f3_close");
    auto* compensator = window->findChild<QToolButton*>("button_f3_compensator");
    QVERIFY(close->isHidden() && compensator->isHidden());

    QTest::qWait(delay / 2);
    QElapsedTimer sinceSecond;
    sinceSecond.start();
    MsgForm::showmsg(nullptr, 9, MsgForm::regular, "Ждём данных", "ещё немного", {});
    QTest::qWait(delay * 3 / 4);
    const bool hidden = close->isHidden();
    // Only telling when the first wait is over and the second is not.
    if (sinceFirst.elapsed() > delay && sinceSecond.elapsed() < delay)
        QVERIFY(hidden);
    QTRY_VERIFY_WITH_TIMEOUT(!close->isHidden() && !compensator->isHidden(), 10000);
    QVERIFY(sinceSecond.elapsed() >= delay);

    close->click();
    QVERIFY(!MsgForm::hidemsg(9));
    MsgForm::setWaitCloseDelay(5000);
}

// A critical message returns only once its window has closed; the others at once.
void TestMessages::criticalWaits()
{
    bool closedByTimer = false;
    QTimer::singleShot(50, [&] {
        QVERIFY(MsgForm::getmsg(nullptr, 3)->isVisible());
        closedByTimer = MsgForm::hidemsg(3);
    });
    MsgForm::showmsg(nullptr, 3, "Пульт 3", MsgForm::critical, "Связь потеряна", calls.callback("critical"));
    QVERIFY(closedByTimer);
    QCOMPARE(calls.heard, QStringList{"critical:3"});
    QVERIFY(!MsgForm::hidemsg(3));

    MsgForm::showmsg(nullptr, 3, "Пульт 3", MsgForm::regular, "Связь есть", {});
    QVERIFY(MsgForm::getmsg(nullptr, 3)->isVisible());
}

// Line feeds become line breaks, in the window and in the caller's string.
void TestMessages::failText()
{
    FailMsg window(nullptr);
    QString text = "Нет связи с ядром\nПульт 1";
    window.setText(text);
    QCOMPARE(text, QString("Нет связи с ядром<br>Пульт 1"));
    auto* edit = window.findChild<QTextEdit*>("textEdit");
    const QStringList lines = edit->toPlainText().replace(QChar::LineSeparator, '\n').split('\n');
    QCOMPARE(lines.first(), QString());
    QCOMPARE(lines.filter(QRegularExpression(".")), (QStringList{"Нет связи с ядром", "Пульт 1"}));
    QTextCursor cursor(edit->document()->lastBlock());
    cursor.movePosition(QTextCursor::EndOfBlock);
    QVERIFY(cursor.charFormat().font().bold());
    QCOMPARE(cursor.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
}

// Each failure has a window of its own at the caller's fixed size; OK destroys it.
void TestMessages::failWindows()
{
    QString first = "Первая";
    QString second = "Вторая";
    FailMsg::showWindow(nullptr, first, 550, 350);
    FailMsg::showWindow(nullptr, second, 550, 350);
    QList<FailMsg*> open = openWindows<FailMsg>();
    QCOMPARE(open.size(), 2);
    for (FailMsg* window : open) {
        QCOMPARE(window->size(), QSize(550, 350));
        QCOMPARE(window->minimumSize(), window->maximumSize());
        QVERIFY(window->windowFlags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(!window->isModal());
    }
    QPointer<FailMsg> closing = open.first();
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("FailMsg.* hide$"));
    closing->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->click();
    settle();
    QVERIFY(!closing);
    QCOMPARE(openWindows<FailMsg>().size(), 1);
}

QTEST_MAIN(TestMessages)
#include "tst_messages.moc"
