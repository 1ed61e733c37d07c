// The schedule viewer: a schedule split into its day lists, the viewer's
// three lists and its tabs, the hint line, the document on the X server
// (its nine rows and their marked intervals), and the interval objects of a
// long shift freed as the card changes.
#include "custinfo/tzinfoform.h"

#include "ui_tzinfoform.h"

#include "core/records/tzinterval.h"
#include "director/director.h"
#include "shell/style.h"
#include "tests/director/directorfixture.h"
#include "tests/custinfo/tzinfodocument.h"
#include "tests/shell/qtwarnings.h"

#include <QDir>
#include <QLabel>
#include <QQuickItem>
#include <QQuickWidget>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>
#include <QTimer>

namespace {

using velmor::tvra::Tzrec;
using velmor::tvra::TzrecInterval;

// One interval: its days as the record names them, and its times.
struct Span
{
    QString days;
    int startHour, startMinute, endHour, endMinute;
};

SharedTzrec schedule(const QString& kind, const QList<Span>& spans)
{
    auto tz = SharedTzrec::create();
    tz->kind = kind;
    for (const Span& span : spans) {
        auto* interval = new TzrecInterval;
        interval->days = span.days.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        interval->startHour = span.startHour;
        interval->startMinute = span.startMinute;
        interval->endHour = span.endHour;
        interval->endMinute = span.endMinute;
        tz->intervals.append(interval);
    }
    return tz;
}

QString two(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

// A day list as text: "08:00-20:30; 09:15-10:45"; every element must be an
// interval owned by the list.
QString dayText(const TzList& list, int day)
{
    QStringList parts;
    for (QObject* object : list.day(day)) {
        auto* interval = qobject_cast<TzInterval*>(object);
        if (!interval || interval->parent() != &list)
            return QStringLiteral("<foreign>");
        parts << QStringLiteral("%1:%2-%3:%4")
                     .arg(two(interval->startHour()), two(interval->startMinute()), two(interval->endHour()),
                          two(interval->endMinute()));
    }
    return parts.join(QStringLiteral("; "));
}

QStringList allDays(const TzList& list)
{
    QStringList days;
    for (int day = 0; day < TzList::DAY_COUNT; ++day)
        days << dayText(list, day);
    return days;
}

// Nine day texts, with text on the listed days (0 Monday .. 8 second holiday).
QStringList onDays(const QMap<int, QString>& texts)
{
    QStringList days;
    for (int day = 0; day < TzList::DAY_COUNT; ++day)
        days << texts.value(day);
    return days;
}

int intervalChildren(const TzList& list)
{
    return list.findChildren<TzInterval*>(QString(), Qt::FindDirectChildrenOnly).size();
}

} // namespace

Q_DECLARE_METATYPE(QList<Span>)

class TestTzInfo : public QObject
{
    Q_OBJECT

    std::unique_ptr<TzInfoForm> form;

    Ui_TzInfoForm* ui() const { return form->ui; }
    QQuickItem* root() const { return ui()->quick_Tzlist->rootObject(); }
    QQuickItem* row(const char* kind, int day) const
    {
        QQuickItem* item = tzinfodocument::itemNamed(root(), QStringLiteral("%1%2").arg(QLatin1String(kind)).arg(day));
        if (!item)
            qFatal("no %s%d in the document", kind, day);
        return item;
    }
    // What the document's bars mark, day by day.
    QStringList shownDays() const { return tzinfodocument::bars(root()); }
    static QStringList documentWarnings()
    {
        return qtwarnings::all().filter(QRegularExpression(QStringLiteral("qrc:/|\\.qml|QML")));
    }
    // Runs show(type, title) and closes the dialog once it is up; what the
    // dialog showed meanwhile comes back through seen.
    void showAndClose(TzType::_TzType type, const QString& title, std::function<void()> seen = {})
    {
        QTimer::singleShot(0, this, [this, seen] {
            QTRY_VERIFY(form->isVisible());
            if (seen)
                seen();
            form->reject();
        });
        form->show(type, title);
    }

private slots:
    void initTestCase()
    {
        directorfixture::prepareRoot();
        qtwarnings::install();
        velmor::style::stylize(*qApp, QStringLiteral("Tvr3x"));
        form = std::make_unique<TzInfoForm>(nullptr);
        QCOMPARE(ui()->quick_Tzlist->status(), QQuickWidget::Ready);
    }

    void cleanupTestCase()
    {
        form.reset();
    }

    void set_data()
    {
        QTest::addColumn<bool>("null");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QList<Span>>("spans");
        QTest::addColumn<bool>("always");
        QTest::addColumn<QStringList>("days");

        QTest::newRow("kind true without intervals") << false << "true" << QList<Span>{} << true << onDays({});
        QTest::newRow("kind is case-sensitive") << false << "True" << QList<Span>{} << false << onDays({});
        QTest::newRow("one interval on Пн and Пр1")
            << false << "free" << QList<Span>{{"Пн Пр1", 8, 0, 20, 30}} << false
            << onDays({{0, "08:00-20:30"}, {7, "08:00-20:30"}});
        QTest::newRow("record order kept, intervals taken when always")
            << false << "true" << QList<Span>{{"Вс", 22, 0, 6, 0}, {"Ср Вс", 9, 15, 10, 45}, {"Пр2", 0, 0, 24, 0}}
            << true << onDays({{2, "09:15-10:45"}, {6, "22:00-06:00; 09:15-10:45"}, {8, "00:00-24:00"}});
        QTest::newRow("other letter case, another language, unknown days")
            << false << "false" << QList<Span>{{"пн ПН Mon Пр3", 8, 0, 9, 0}, {"Чт", 1, 2, 3, 4}} << false
            << onDays({{3, "01:02-03:04"}});
        QTest::newRow("a day named twice counts once")
            << false << "" << QList<Span>{{"Пт Пт Сб", 10, 0, 11, 0}} << false
            << onDays({{4, "10:00-11:00"}, {5, "10:00-11:00"}});
        QTest::newRow("null record") << true << "true" << QList<Span>{} << false << onDays({});
    }

    void set()
    {
        QFETCH(bool, null);
        QFETCH(QString, kind);
        QFETCH(QList<Span>, spans);
        TzList list;
        // Whatever it held before goes.
        list.set(schedule(QStringLiteral("true"), {{"Пн Вт Ср Чт Пт Сб Вс Пр1 Пр2", 1, 0, 2, 0}}));
        list.set(null ? SharedTzrec() : schedule(kind, spans));
        QTEST(list.always(), "always");
        QTEST(allDays(list), "days");
        // Each day's element is an object of its own.
        QSet<QObject*> objects;
        int count = 0;
        for (int day = 0; day < TzList::DAY_COUNT; ++day) {
            count += list.day(day).size();
            for (QObject* object : list.day(day))
                objects.insert(object);
        }
        QCOMPARE(objects.size(), count);
        QCOMPARE(list.property("always").toBool(), list.always());
        QCOMPARE(list.property("pr1day").value<QList<QObject*>>(), list.pr1day());
    }

    // Tabs in the form's order; a null schedule empties only its list; the
    // view is told only on a tab change, each time.
    void tabsAndLists()
    {
        QStringList tabs;
        for (int i = 0; i < ui()->tabBar_Tz->count(); ++i)
            tabs << ui()->tabBar_Tz->tabText(i);
        QCOMPARE(tabs, (QStringList{"Режимное время", "Время для сработок", "Время для снятия"}));
        QVERIFY(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(form->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        QCOMPARE(form->minimumHeight(), form->maximumHeight());

        QSignalSpy told(form.get(), &TzInfoForm::setTzlist);
        Director* director = Director::getInstance();
        emit director->setTzinfo(schedule("free", {{"Пн", 8, 0, 9, 0}}), schedule("true", {}),
                                 schedule("free", {{"Вт", 10, 0, 11, 0}}));
        QCOMPARE(told.count(), 0);
        QCOMPARE(dayText(form->regime.list, 0), QStringLiteral("08:00-09:00"));
        QVERIFY(form->trouble.list.always());
        QCOMPARE(dayText(form->disarm.list, 1), QStringLiteral("10:00-11:00"));

        emit director->setTzinfo(schedule("free", {{"Пн", 12, 0, 13, 0}}), SharedTzrec(),
                                 schedule("free", {{"Вт", 14, 0, 15, 0}}));
        QVERIFY(!form->trouble.list.always());
        QCOMPARE(allDays(form->trouble.list), onDays({}));
        QCOMPARE(dayText(form->regime.list, 0), QStringLiteral("12:00-13:00"));
        QCOMPARE(dayText(form->disarm.list, 1), QStringLiteral("14:00-15:00"));

        ui()->tabBar_Tz->setCurrentIndex(2);
        QCOMPARE(told.count(), 1);
        QCOMPARE(told.last().at(0).value<TzList*>(), &form->disarm.list);
        ui()->tabBar_Tz->setCurrentIndex(1);
        QCOMPARE(told.last().at(0).value<TzList*>(), &form->trouble.list);
    }

    // show on the tab already current tells the view again; the title is
    // the caller's; the hint goes with every tab change.
    void showAndHint()
    {
        ui()->tabBar_Tz->setCurrentIndex(2);
        QSignalSpy told(form.get(), &TzInfoForm::setTzlist);
        showAndClose(TzType::Trouble, QStringLiteral("П.Н. 1 \"А\""));
        QCOMPARE(told.count(), 1);
        QCOMPARE(told.last().at(0).value<TzList*>(), &form->trouble.list);
        QCOMPARE(form->windowTitle(), QStringLiteral("П.Н. 1 \"А\""));
        showAndClose(TzType::Trouble, QStringLiteral("П.Н. 2 \"Б\""));
        QCOMPARE(told.count(), 2);
        QCOMPARE(told.last().at(0).value<TzList*>(), &form->trouble.list);
        showAndClose(TzType::Disarm, QStringLiteral("П.Н. 2 \"Б\""));
        QCOMPARE(ui()->tabBar_Tz->currentIndex(), 2);
        QCOMPARE(told.last().at(0).value<TzList*>(), &form->disarm.list);
        QCOMPARE(told.count(), 3);
        form->show(TzType::_TzType(7), QStringLiteral("другое"));
        QCOMPARE(told.count(), 3);
        QCOMPARE(form->windowTitle(), QStringLiteral("П.Н. 2 \"Б\""));

        form->setTzHint(QStringLiteral("Понедельник: 08:00-09:00"));
        QCOMPARE(ui()->label_Tzhint->text(), QStringLiteral("Понедельник: 08:00-09:00"));
        ui()->tabBar_Tz->setCurrentIndex(0);
        QCOMPARE(ui()->label_Tzhint->text(), QString());
    }

    // The document: nine rows titled by day, each bar marking its list; the
    // Director's clear empties the bars, not the lists, so a tab change shows
    // them again. Pictured.
    void document()
    {
        Director* director = Director::getInstance();
        emit director->setTzinfo(schedule("free", {{"Пн Пр1", 8, 0, 20, 30}, {"Пн", 21, 0, 22, 15}}),
                                 schedule("true", {}), schedule("free", {{"Сб", 10, 0, 11, 0}}));
        QStringList titles;
        QStringList shownTitles;
        QStringList bars;
        QString always;
        showAndClose(TzType::Regime, QStringLiteral("П.Н. 0042 \"Склад\""), [&] {
            for (int day = 0; day < TzList::DAY_COUNT; ++day) {
                titles << row("dayRow", day)->property("title").toString();
                shownTitles << row("dayTitle", day)->property("text").toString();
            }
            bars = shownDays();
            const QString file = QDir(testroot::path()).filePath(QStringLiteral("tzinfo.png"));
            QTest::qWait(200);
            if (form->grab().save(file))
                qInfo().noquote() << "Picture:" << file;
        });
        const QStringList names{"Понедельник", "Вторник", "Среда",      "Четверг",    "Пятница",
                                 "Суббота",     "Воскресенье", "Праздник 1", "Праздник 2"};
        QCOMPARE(titles, names);
        QCOMPARE(shownTitles, names);
        QCOMPARE(bars, onDays({{0, "08:00-20:30; 21:00-22:15"}, {7, "08:00-20:30"}}));
        QCOMPARE(form->windowTitle(), QStringLiteral("П.Н. 0042 \"Склад\""));

        // Hovering a row puts its intervals into the hint line.
        QString hint;
        showAndClose(TzType::Regime, QStringLiteral("П.Н. 0042 \"Склад\""), [&] {
            QQuickItem* monday = row("dayRow", 0);
            const QPointF centre = monday->mapToScene(QPointF(monday->width() / 2, monday->height() / 2));
            QTest::mouseMove(ui()->quick_Tzlist, QPoint(5, 5));
            QTest::mouseMove(ui()->quick_Tzlist, centre.toPoint());
            QTRY_VERIFY(ui()->label_Tzhint->text().startsWith(QStringLiteral("Понедельник")));
            hint = ui()->label_Tzhint->text();
        });
        QCOMPARE(hint, QStringLiteral("Понедельник: 08:00-20:30; 21:00-22:15"));

        ui()->tabBar_Tz->setCurrentIndex(1);
        QVERIFY(root()->property("always").toBool());
        QCOMPARE(shownDays(), onDays({}));
        // The notice of an always-schedule pushes no row out of the fixed-height view.
        QQuickItem* last = row("dayRow", TzList::DAY_COUNT - 1);
        QVERIFY(last->mapToScene(QPointF(0, last->height())).y() <= ui()->quick_Tzlist->height());

        ui()->tabBar_Tz->setCurrentIndex(2);
        QCOMPARE(shownDays(), onDays({{5, "10:00-11:00"}}));
        emit director->clrTzinfo();
        QCOMPARE(shownDays(), onDays({}));
        QCOMPARE(dayText(form->disarm.list, 5), QStringLiteral("10:00-11:00"));
        ui()->tabBar_Tz->setCurrentIndex(0);
        ui()->tabBar_Tz->setCurrentIndex(2);
        QCOMPARE(shownDays(), onDays({{5, "10:00-11:00"}}));
        QVERIFY2(documentWarnings().isEmpty(), qPrintable(documentWarnings().join('\n')));
    }

    // Twenty cards in a shift: after each one a tab change and a turn of the
    // event loop, the lists hold only the intervals of the last schedules.
    void longShiftFreesIntervals()
    {
        Director* director = Director::getInstance();
        for (int card = 0; card < 20; ++card) {
            emit director->setTzinfo(schedule("free", {{"Пн Вт Ср", card % 24, 0, 23, 0}, {"Пр1", 1, 0, 2, 0}}),
                                     schedule("free", {{"Пт", 5, card % 60, 6, 0}}),
                                     schedule("free", {{"Сб Вс", 7, 0, 8, 0}}));
            ui()->tabBar_Tz->setCurrentIndex(card % 3);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
        }
        QCOMPARE(intervalChildren(form->regime.list), 4);
        QCOMPARE(intervalChildren(form->trouble.list), 1);
        QCOMPARE(intervalChildren(form->disarm.list), 2);
        // 19 % 3: the trouble tab is on show with the last schedule.
        QCOMPARE(ui()->tabBar_Tz->currentIndex(), 1);
        QCOMPARE(shownDays(), onDays({{4, "05:19-06:00"}}));
        QVERIFY2(documentWarnings().isEmpty(), qPrintable(documentWarnings().join('\n')));
    }
};

QTEST_MAIN(TestTzInfo)
#include "tst_tzinfo.moc"
