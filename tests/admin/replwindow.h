#pragma once

// The replication window's tests: runs ReplInfoForm::show and, inside its
// modal loop, an action on the open window; and describes what the window
// shows, line by line.

#include "adminkernel.h"

#include "admin/replinfoform.h"
#include "admin/replwidgets.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>

namespace replwindow {

using namespace adminkernel;

// The replication status the simulator gives: state, text, time, frames and
// notices.
struct Answer
{
    int state = 1;
    QString text;
    qint64 timestamp = 1709280309;
    QList<KernelAdmin::Repl> repls;
    QList<KernelAdmin::Notice> notices;
};

inline void put(AdminKernel& k, const Answer& answer)
{
    k.admin->replState = answer.state;
    k.admin->replText = answer.text;
    k.admin->replTimestamp = answer.timestamp;
    k.admin->repls = answer.repls;
    k.admin->replNotices = answer.notices;
}

// Runs the window for the connection and `act` on it inside its modal loop;
// the window is closed after it.
inline void withWindow(int idtvrkernel, const std::function<void(ReplInfoForm*)>& act)
{
    QTimer::singleShot(0, [act] {
        ReplInfoForm* form = nullptr;
        if (!QTest::qWaitFor(
                [&form] {
                    form = qobject_cast<ReplInfoForm*>(QApplication::activeModalWidget());
                    return form != nullptr;
                },
                waitMs))
            return;
        QPointer<ReplInfoForm> alive(form);
        act(form);
        if (alive)
            alive->reject();
    });
    ReplInfoForm::show(nullptr, idtvrkernel);
}

template <typename T>
T* child(QWidget* parent, const char* name)
{
    return parent->findChild<T*>(QLatin1String(name));
}

inline QString text(QWidget* parent, const char* name)
{
    return child<QLabel>(parent, name)->text();
}

// The number of the picture "<prefix>1.png", "<prefix>2.png", ... the label
// shows; 0 for none or another.
inline int pictureOf(const QLabel* label, const QString& prefix, int count)
{
    const QPixmap shown = label->pixmap() ? *label->pixmap() : QPixmap();
    if (shown.isNull())
        return 0;
    for (int i = 1; i <= count; ++i) {
        if (QPixmap(prefix + QString::number(i) + QStringLiteral(".png")).toImage() == shown.toImage())
            return i;
    }
    return -1;
}

// The replicator frames in grid order: "row,column title version", each
// followed by its lines: "  title|icon|icon tooltip|run info|run-info tooltip".
inline QStringList framesOf(ReplInfoForm* form)
{
    auto* grid = form->findChild<QGridLayout*>(QStringLiteral("layout_Repls"));
    QStringList result;
    for (int i = 0; i < grid->count(); ++i) {
        int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
        grid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
        QWidget* frame = grid->itemAt(i)->widget();
        result << QStringLiteral("%1,%2 %3 %4").arg(row).arg(column).arg(text(frame, "label_Title"),
                                                                           text(frame, "label_Version"));
        auto* lines = frame->findChild<QVBoxLayout*>(QStringLiteral("layout_Content"));
        for (int j = 0; j < lines->count(); ++j) {
            QWidget* line = lines->itemAt(j)->widget();
            auto* image = child<QLabel>(line, "label_Image");
            auto* runinfo = child<QLabel>(line, "label_Runinfo");
            result << QStringLiteral("  %1|%2|%3|%4|%5")
                          .arg(text(line, "label_Title"))
                          .arg(pictureOf(image, QStringLiteral(":/images/state_16_"), 5))
                          .arg(image->toolTip(), runinfo->text(), runinfo->toolTip());
        }
    }
    return result;
}

// The notices from the top: "caption|frame class|text".
inline QStringList noticesOf(ReplInfoForm* form)
{
    auto* layout = form->findChild<QVBoxLayout*>(QStringLiteral("layout_Msgs"));
    QStringList result;
    for (int i = 0; i < layout->count(); ++i) {
        QWidget* notice = layout->itemAt(i)->widget();
        result << QStringLiteral("%1|%2|%3")
                      .arg(text(notice, "label_Title"),
                           child<QFrame>(notice, "frame")->property("styleclass").toString(),
                           text(notice, "label_Text"));
    }
    return result;
}

// The header, counters and details panel: "title", "picture text",
// "info", "link (shown or hidden) text", "panel (open or closed) width".
inline QStringList stateOf(ReplInfoForm* form)
{
    auto* link = child<QLabel>(form, "label_ShowDetails");
    return {form->windowTitle(),
            QStringLiteral("%1 %2").arg(pictureOf(child<QLabel>(form, "label_StatusImage"),
                                                  QStringLiteral(":/images/repl_48_"), 4))
                .arg(text(form, "label_StatusText")),
            text(form, "label_Info"),
            QStringLiteral("%1 %2").arg(link->isHidden() ? QStringLiteral("hidden") : QStringLiteral("shown"),
                                        link->text()),
            QStringLiteral("%1 %2").arg(child<QScrollArea>(form, "scrollArea_Details")->isHidden()
                                            ? QStringLiteral("closed")
                                            : QStringLiteral("open"))
                .arg(form->width())};
}

} // namespace replwindow
