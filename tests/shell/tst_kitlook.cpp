// The kit's message, failure and picture windows in the program's theme on a
// real window system. Each window is saved as a PNG under OPDESK_ROOT, for a
// person to look at.
#include "shell/style.h"
#include "uikit/forms/failmsg.h"
#include "uikit/forms/imageform.h"
#include "uikit/forms/msgform.h"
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

        const unsigned id = 40 + unsigned(type);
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
        MsgForm::hidemsg(id);
    }

    void failureWindow()
    {
        QString text = "Нет связи с ядром \"Пульт 1\"\nПроверьте сетевое подключение";
        FailMsg::showWindow(nullptr, text, 550, 350);
        FailMsg* window = nullptr;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* found = qobject_cast<FailMsg*>(widget))
                window = found;
        }
        QVERIFY(window);
        QVERIFY(save(window, "failmsg"));
        QCOMPARE(window->size(), QSize(550, 350));
        QCOMPARE(textColour(window->findChild<QFrame*>("frame")), QColor(Qt::red));
        window->close();
    }

    void pictureWindow()
    {
        // A plan-like picture: rooms on a grid.
        QImage plan(1200, 800, QImage::Format_RGB32);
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
        const QString path = qEnvironmentVariable("OPDESK_ROOT") + "/plan.png";
        QVERIFY(plan.save(path));

        ImageForm form(nullptr);
        form.showImage("План объекта 1024", path);
        QVERIFY(save(&form, "imageform"));
        auto* scale = form.findChild<QLabel*>("label_Scale");
        QVERIFY(scale->isVisible());
        QCOMPARE(scale->text(), QString("%1%").arg(std::lround(form.imageArea()->factor() * 100)));
        form.findChild<QToolButton*>("button_ZoomIn")->click();
        QVERIFY(save(&form, "imageform-zoomed"));
    }
};

QTEST_MAIN(TestKitLook)
#include "tst_kitlook.moc"
