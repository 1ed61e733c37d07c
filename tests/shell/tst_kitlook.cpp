// The kit's message, failure and picture windows in the program's theme on a
// real window system. Each window is saved as a PNG under OPDESK_ROOT, for a
// person to look at.
#include "shell/style.h"
#include "uikit/dialogs/dateselect.h"
#include "uikit/forms/failmsg.h"
#include "uikit/forms/imageform.h"
#include "uikit/forms/msgform.h"
#include "uikit/models/itemlistmodel.h"
#include "uikit/widgets/qimagearea.h"

#include <QtTest>
#include <QtWidgets>

namespace {

QString outputPath(const QString& name)
{
    return qEnvironmentVariable("OPDESK_ROOT") + QLatin1Char('/') + name + QStringLiteral(".png");
}

bool save(QWidget* window, const QString& name)
{
    if (!QTest::qWaitForWindowExposed(window))
        return false;
    // Posted layout requests settle first.
    QTest::qWait(50);
    return window->grab().save(outputPath(name));
}

// Whether the picture lies somewhere in the strip of the shot: every opaque
// pixel of the picture matches.
bool showsPicture(const QImage& shot, const QRect& strip, const QImage& picture)
{
    // Both images are converted to one format so that pixel() returns comparable values from each.
    const QImage image = shot.convertToFormat(QImage::Format_ARGB32);
    const QImage wanted = picture.convertToFormat(QImage::Format_ARGB32);
    // Every top-left position where the picture fits inside the strip is tried; bottom()+1 is
    // needed because QRect::bottom is the last row, so a 20-pixel strip and a 16-pixel picture
    // give five positions.
    for (int y = strip.top(); y + wanted.height() <= strip.bottom() + 1; ++y) {
        for (int x = strip.left(); x + wanted.width() <= strip.right() + 1; ++x) {
            bool same = true;
            for (int py = 0; same && py < wanted.height(); ++py) {
                for (int px = 0; same && px < wanted.width(); ++px) {
                    const QRgb pixel = wanted.pixel(px, py);
                    // Pixels that are not fully opaque are skipped, since they blend with whatever
                    // is beneath them and differ between themes.
                    if (qAlpha(pixel) == 255 && image.pixel(x + px, y + py) != pixel)
                        same = false;
                }
            }
            if (same)
                return true;
        }
    }
    return false;
}

// The colour is read from the widget's palette, not from the rendered pixels.
QColor textColour(QWidget* widget)
{
    return widget->palette().color(QPalette::WindowText);
}

} // namespace

class TestKitLook : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(QDir().mkpath(qEnvironmentVariable("OPDESK_ROOT")));
        velmor::style::stylize(*qApp, QStringLiteral("Tvr3x"));
    }

    void messagePanels_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("panel");
        QTest::addColumn<QString>("coloured");
        QTest::addColumn<QColor>("colour");

        // Critical and success share panel frame_1 and differ only in colour; the waiting row uses
        // the regular type and panel frame_3.
        QTest::newRow("critical") << "msg-critical" << int(MsgForm::critical) << "frame_1" << "frame_1"
                                  << QColor(Qt::red);
        QTest::newRow("error") << "msg-error" << int(MsgForm::error) << "frame_2" << "label_f2_text"
                               << QColor(Qt::red);
        QTest::newRow("waiting") << "msg-waiting" << int(MsgForm::regular) << "frame_3" << "label_f3_info"
                                 << QColor(Qt::black);
        QTest::newRow("success") << "msg-success" << int(MsgForm::success) << "frame_1" << "frame_1"
                                 << QColor(Qt::darkGreen);
    }

    void messagePanels()
    {
        QFETCH(QString, name);
        QFETCH(int, type);
        QFETCH(QString, panel);
        QFETCH(QString, coloured);
        QFETCH(QColor, colour);

        // The id is offset by the type value so that each row has its own message id.
        const unsigned id = 40 + unsigned(type);
        // A failing QVERIFY inside the lambda only returns from the lambda, so this flag, checked
        // after the message is shown, is what turns such a failure into a failed test.
        bool looked = false;
        const auto look = [&] {
            MsgForm* window = MsgForm::getmsg(nullptr, id);
            QVERIFY(save(window, name));
            QVERIFY(window->findChild<QFrame*>(panel)->isVisible());
            QCOMPARE(textColour(window->findChild<QWidget*>(coloured)), colour);
            looked = true;
        };
        const auto message = MsgForm::Type(type);
        if (panel == "frame_1") {
            // A critical message waits for its window: it is looked at and
            // closed from the event loop it runs.
            if (message == MsgForm::critical)
                QTimer::singleShot(0, [&] {
                    look();
                    MsgForm::hidemsg(id);
                });
            MsgForm::showmsg(nullptr, id, "Пульт 1 (192.168.0.10)", message, "Связь с ядром потеряна",
                             "Последний ответ 12:04:31", {});
        } else if (panel == "frame_2") {
            MsgForm::showmsg(nullptr, id, "Ошибка", message,
                             "Недостаточно прав для выполнения команды\n\"Снятие с охраны\"", {});
        } else {
            // The waiting panel takes the call with the type first and no title.
            MsgForm::showmsg(nullptr, id, message, "Ждем данных (Пульт 1)...", "Пожалуйста, подождите...", {});
        }
        if (message != MsgForm::critical)
            look();
        QVERIFY(looked);
        if (panel == "frame_3") {
            // Once the wait is over, the close button shows.
            MsgForm::setWaitCloseDelay(100);
            MsgForm::showmsg(nullptr, id, message, "Ждем данных (Пульт 1)...", "Пожалуйста, подождите...", {});
            auto* close = MsgForm::getmsg(nullptr, id)->findChild<QToolButton*>("button_f3_close");
            QTRY_VERIFY_WITH_TIMEOUT(close->isVisible(), 5000);
            QVERIFY(save(MsgForm::getmsg(nullptr, id), name + "-close"));
            MsgForm::setWaitCloseDelay(5000);
        }
        // Each row closes its window at the end; the critical one has been hidden already.
        MsgForm::hidemsg(id);
    }

    void failureWindow()
    {
        QString text = "Нет связи с ядром \"Пульт 1\"\nПроверьте сетевое подключение";
        FailMsg::showWindow(nullptr, text, 550, 350);
        FailMsg* window = nullptr;
        // The window is found among the top-level widgets; if there are several, the last one in
        // the list is taken.
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* found = qobject_cast<FailMsg*>(widget))
                window = found;
        }
        QVERIFY(window);
        QVERIFY(save(window, "failmsg"));
        // The size asked for, 550 by 350, must be kept exactly.
        QCOMPARE(window->size(), QSize(550, 350));
        QCOMPARE(textColour(window->findChild<QFrame*>("frame")), QColor(Qt::red));
        window->close();
    }

    // Checkable lists: a checked row of the id/label model shows the checked
    // picture, an unchecked one the unchecked picture; an item a view reads
    // as partly checked shows the checked picture as well.
    void checkableList_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("picture");
        QTest::newRow("checked") << int(Qt::Checked) << "checkbox-checked";
        QTest::newRow("unchecked") << int(Qt::Unchecked) << "checkbox-unchecked";
        QTest::newRow("partly checked") << int(Qt::PartiallyChecked) << "checkbox-checked";
    }

    void checkableList()
    {
        QFETCH(int, state);
        QFETCH(QString, picture);
        // The model is built checkable with three rows; ids 1 and 3 are checked, and the unchecked
        // one is expected at row 1.
        ItemListModel model(nullptr, ItemListModel::SortByKey, true);
        model.insert(1, QStringLiteral("Квартира"), 1);
        model.insert(2, QStringLiteral("Магазин"), 2);
        model.insert(3, QStringLiteral("Склад"), 3);
        model.setCheckIds({1, 3});
        // A separate standard model supplies the partly checked item.
        QStandardItemModel partly;
        auto* item = new QStandardItem(QStringLiteral("Офис"));
        item->setCheckable(true);
        item->setCheckState(Qt::PartiallyChecked);
        partly.appendRow(item);

        QListView view;
        view.setModel(state == Qt::PartiallyChecked ? static_cast<QAbstractItemModel*>(&partly) : &model);
        view.resize(260, 110);
        view.show();
        // The file name comes from the data tag with spaces turned into hyphens, so "partly
        // checked" gives "checklist-partly-checked".
        QVERIFY(save(&view, QStringLiteral("checklist-") + QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-')));
        const QImage shot = view.grab().toImage();
        const int row = state == Qt::Unchecked ? 1 : 0;
        QRect strip = view.visualRect(view.model()->index(row, 0));
        // visualRect is in viewport coordinates, while the shot covers the whole view with its
        // frame, so the rectangle is mapped into the view.
        strip.moveTopLeft(view.viewport()->mapTo(&view, strip.topLeft()));
        const QImage wanted(QStringLiteral(":/style/Tvr3x/icons/%1.png").arg(picture));
        // A null picture would match at every position, since with zero size no pixel is ever
        // compared, so the resource must load.
        QVERIFY(!wanted.isNull());
        QVERIFY(showsPicture(shot, strip, wanted));
        if (picture == QLatin1String("checkbox-checked"))
            QVERIFY(!showsPicture(shot, strip, QImage(QStringLiteral(":/style/Tvr3x/icons/checkbox-grayed.png"))));
    }

    // The calendar's month button keeps its menu arrow beside the month's
    // name, not over its last letter, for the longest names too.
    void calendarMonthWhole_data()
    {
        QTest::addColumn<int>("month");
        QTest::newRow("декабрь") << 12;
        QTest::newRow("сентябрь") << 9;
        // Two long month names and a short one.
        QTest::newRow("май") << 5;
    }

    void calendarMonthWhole()
    {
        QFETCH(int, month);
        DateSelect picker;
        auto* calendar = picker.findChild<QCalendarWidget*>(QStringLiteral("widget_Calendar"));
        // The Russian locale makes the button show Russian month names.
        calendar->setLocale(QLocale(QLocale::Russian, QLocale::Russia));
        calendar->setCurrentPage(2026, month);
        picker.show();
        QVERIFY(save(&picker, QStringLiteral("dateselect-%1").arg(month)));
        auto* button = calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"));
        QVERIFY(button && button->menu());
        QCOMPARE(button->text(), QLocale(QLocale::Russian).standaloneMonthName(month));
        // The arrow: what the button's place in the picture loses without its
        // menu (the button alone has no background of its own).
        const QRect place(button->mapTo(&picker, QPoint()), button->size());
        // RGB32 drops alpha, so the two shots are compared by colour only.
        const QImage withArrow = picker.grab(place).toImage().convertToFormat(QImage::Format_RGB32);
        // Taking the menu away removes the arrow, so the second shot shows the same button without
        // it.
        button->setMenu(nullptr);
        const QImage plain = picker.grab(place).toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(plain.size(), withArrow.size());
        QRect arrow;
        QRect text;
        // arrow grows to the bounding box of the pixels that differ between the two shots, and
        // text to that of the dark pixels, grey below 128, in the plain shot; uniting with an
        // empty QRect yields the other rectangle.
        for (int y = 0; y < plain.height(); ++y) {
            for (int x = 0; x < plain.width(); ++x) {
                if (plain.pixel(x, y) != withArrow.pixel(x, y))
                    arrow |= QRect(x, y, 1, 1);
                if (qGray(plain.pixel(x, y)) < 128)
                    text |= QRect(x, y, 1, 1);
            }
        }
        QVERIFY(!arrow.isEmpty() && !text.isEmpty());
        // The arrow's first column must lie strictly right of the text's last one: text ending at
        // 54 and an arrow starting at 58 passes.
        QVERIFY2(arrow.left() > text.right(), qPrintable(QStringLiteral("arrow from %1, text to %2").arg(arrow.left()).arg(text.right())));
    }

    void pictureWindow()
    {
        // A plan-like picture: rooms on a grid.
        QImage plan(1200, 800, QImage::Format_RGB32);
        // White background, a light grid every 40 pixels, dark walls that split it into rooms, and
        // a red disc as a marker.
        plan.fill(Qt::white);
        QPainter painter(&plan);
        painter.setPen(QPen(QColor(0xc0, 0xc8, 0xd8), 1));
        for (int x = 0; x < 1200; x += 40)
            painter.drawLine(x, 0, x, 800);
        for (int y = 0; y < 800; y += 40)
            painter.drawLine(0, y, 1200, y);
        painter.setPen(QPen(Qt::darkBlue, 8));
        painter.drawRect(40, 40, 1120, 720);
        painter.drawLine(600, 40, 600, 500);
        painter.drawLine(40, 500, 900, 500);
        painter.setBrush(Qt::red);
        painter.drawEllipse(QPoint(300, 250), 30, 30);
        painter.end();
        // The plan is written to disk because the form is given a file path.
        const QString path = qEnvironmentVariable("OPDESK_ROOT") + "/plan.png";
        QVERIFY(plan.save(path));

        ImageForm form(nullptr);
        form.showImage("План объекта 1024", path);
        QVERIFY(save(&form, "imageform"));
        auto* scale = form.findChild<QLabel*>("label_Scale");
        QVERIFY(scale->isVisible());
        // The scale label shows the zoom factor as a rounded percentage: a factor of 0.4567 reads
        // "46%".
        QCOMPARE(scale->text(), QString("%1%").arg(std::lround(form.imageArea()->factor() * 100)));
        // The zoomed shot is saved for a person to look at; the new factor is not checked.
        form.findChild<QToolButton*>("button_ZoomIn")->click();
        QVERIFY(save(&form, "imageform-zoomed"));
    }
};

// QTEST_MAIN creates a full QApplication for the widgets.
QTEST_MAIN(TestKitLook)
#include "tst_kitlook.moc"
