/*
 * Shows the archiving and replication state of one Kernel in a modal window that asks for that
 * state and redraws itself from every answer. show() builds the form and binds it through
 * TvrkernelBinding to the Tvrkernel the Director holds for the id. The binding sends the form's
 * requireReplinfo to the Kernel's request and the Kernel's replinfo answer back to setReplinfo,
 * both queued, and it is redone whenever the Director puts a new object under the same id.
 * setReplinfo empties and refills the replicator grid and the notice column, and the details link
 * is visible only while the last answer had notices. The window width is pinned to one of two
 * values as the details panel opens or closes.
 */
#include "replinfoform.h"

#include "admin/replwidgets.h"
#include "admin/tvrkernelbinding.h"
#include "core/vocab/domaintexts.h"
#include "director/director.h"
#include "kernel/tvrkernel.h"
#include "uikit/widgethelpers.h"
#include "uikit/widgets/qclickablelabel.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// toggleDetails pins the window to one of these widths, and the constructor uses them as its
// minimum and maximum, so the width is always one of the two.
constexpr int replClosedWidth = 635;
constexpr int replOpenWidth = 930;

// The overall state's picture; none for a state the Kernel does not define.
QPixmap replStatusPicture(int status)
{
    // Resource names count from 1 and states from 0, so status 2 loads repl_48_3.png.
    if (status < 0 || status > 3)
        return QPixmap();
    return QPixmap(QStringLiteral(":/images/repl_48_%1.png").arg(status + 1));
}

// Running comes first, then a disabled goal shows Off whatever its last result. Only after that
// does lastState 3, 4 or 5 pick Normal, Warning or Error, and any other value also gives Off. For
// example, an enabled, idle goal with lastState 4 shows Warning.
ReplGoalWidget::State goalState(const ReplGoal& goal)
{
    if (goal.isRunning)
        return ReplGoalWidget::Running;
    if (!goal.isEnabled)
        return ReplGoalWidget::Off;
    switch (goal.lastState) {
    case 3:
        return ReplGoalWidget::Normal;
    case 4:
        return ReplGoalWidget::Warning;
    case 5:
        return ReplGoalWidget::Error;
    default:
        return ReplGoalWidget::Off;
    }
}

// Horizontal scrolling is off and the content frame is resized to the area, so the panels scroll
// only vertically.
QScrollArea* replScrollArea(QWidget* parent, const QString& name)
{
    auto* area = new QScrollArea(parent);
    area->setObjectName(name);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setWidgetResizable(true);
    return area;
}

} // namespace

void ReplInfoForm::show(QWidget* parent, int idtvrkernel)
{
    // The form and the binding live on this frame, and the lambdas below capture them by
    // reference; this holds because exec() blocks until the window closes.
    ReplInfoForm form(parent);
    TvrkernelBinding binding;
    // Binds to the object the Director holds under the id; again when a
    // rebuild of the connections has put a new one there.
    const auto bind = [&form, &binding, idtvrkernel] {
        binding.bind(idtvrkernel, [&form](Tvrkernel* tvrkernel) {
            form.tvrkernelName = tvrkernel->name;
            // Queued connections copy their arguments through the meta-type system, so these types
            // must be registered before any answer is queued.
            qRegisterMetaType<ReplStatus>("ReplStatus");
            qRegisterMetaType<SharedReplrecs>("SharedReplrecs");
            qRegisterMetaType<SharedReplmsgs>("SharedReplmsgs");
            // The Kernel's answer reaches setReplinfo through the GUI event loop, and a
            // requireReplinfo emitted here is delivered to sendGetReplinfo later rather than
            // inside the emit.
            return QList<QMetaObject::Connection> {
                connect(tvrkernel, &Tvrkernel::replinfo, &form, &ReplInfoForm::setReplinfo, Qt::QueuedConnection),
                connect(&form, &ReplInfoForm::requireReplinfo, tvrkernel, &Tvrkernel::sendGetReplinfo,
                        Qt::QueuedConnection)};
        });
    };
    bind();
    // The Director reports every Kernel it rebuilds, so the id filter keeps another Kernel's
    // rebuild from rebinding this form.
    const QMetaObject::Connection rebinder = connect(
        Director::getInstance(), &Director::setTvrkernel, &form, [&bind, idtvrkernel](int id, const QString&, bool) {
            if (id == idtvrkernel)
                bind();
        });
    // The request is queued, so it is sent and answered only once exec() runs the event loop;
    // until then the window shows its initial texts.
    emit form.requireReplinfo();
    form.exec();
    // After exec() returns, bind and the locals it refers to are about to go, so the Director must
    // no longer reach them.
    disconnect(rebinder);
}

ReplInfoForm::ReplInfoForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("ReplInfoForm"));
    setWindowModality(Qt::WindowModal);
    setWindowIcon(QApplication::windowIcon());
    // The window starts at the closed width with a height of 540, and it cannot be made shorter
    // than that.
    resize(replClosedWidth, 540);
    setMinimumSize(replClosedWidth, 540);
    setMaximumWidth(replOpenWidth);
    setSizeGripEnabled(true);
    setWindowTitle(tr("Запрос состояния системы архивации и репликации..."));

    auto* columns = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    columns->addLayout(left, 1);

    auto* header = new QGridLayout;
    header->setContentsMargins(20, 0, 20, 0);
    labelStatusImage = new QLabel(this);
    labelStatusImage->setObjectName(QStringLiteral("label_StatusImage"));
    // The state-0 picture stands until the first answer arrives.
    labelStatusImage->setPixmap(replStatusPicture(0));
    // The picture spans three rows of column 0, the status text sits in row 1 and the link in row
    // 2, and column 1 takes the spare width.
    header->addWidget(labelStatusImage, 0, 0, 3, 1);
    labelStatusText = new QLabel(tr("Неизвестное состояние"), this);
    labelStatusText->setObjectName(QStringLiteral("label_StatusText"));
    labelStatusText->setWordWrap(true);
    labelStatusText->setMargin(5);
    labelStatusText->setIndent(5);
    labelStatusText->setProperty("styleclass", QLatin1String("size+1"));
    header->addWidget(labelStatusText, 1, 1);
    labelShowDetails = new QClickableLabel(tr("Показать подробности"), this);
    labelShowDetails->setObjectName(QStringLiteral("label_ShowDetails"));
    labelShowDetails->setCursor(Qt::PointingHandCursor);
    labelShowDetails->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    labelShowDetails->setProperty("styleclass", QLatin1String("link-1"));
    header->addWidget(labelShowDetails, 2, 1, Qt::AlignRight | Qt::AlignBottom);
    header->setColumnStretch(1, 1);
    left->addLayout(header);

    scrollArea = replScrollArea(this, QStringLiteral("scrollArea"));
    auto* frameRepls = new QWidget(scrollArea);
    frameRepls->setObjectName(QStringLiteral("frame_Repls"));
    // Holds the replicator frames, two per row; setReplinfo rebuilds it on each answer.
    layoutRepls = new QGridLayout(frameRepls);
    layoutRepls->setObjectName(QStringLiteral("layout_Repls"));
    layoutRepls->setHorizontalSpacing(0);
    layoutRepls->setAlignment(Qt::AlignTop);
    scrollArea->setWidget(frameRepls);
    left->addWidget(scrollArea, 1);

    labelInfo = new QLabel(tr("Всего подключено репликаторов: -; Всего уведомлений: -;"), this);
    labelInfo->setObjectName(QStringLiteral("label_Info"));
    left->addWidget(labelInfo);

    scrollAreaDetails = replScrollArea(this, QStringLiteral("scrollArea_Details"));
    scrollAreaDetails->setMinimumWidth(288);
    auto* frameMsgs = new QWidget(scrollAreaDetails);
    frameMsgs->setObjectName(QStringLiteral("frame_Msgs"));
    layoutMsgs = new QVBoxLayout(frameMsgs);
    layoutMsgs->setObjectName(QStringLiteral("layout_Msgs"));
    layoutMsgs->setAlignment(Qt::AlignTop);
    scrollAreaDetails->setWidget(frameMsgs);
    columns->addWidget(scrollAreaDetails);

    connect(labelShowDetails, &QClickableLabel::clicked, this, &ReplInfoForm::on_label_ShowDetails_clicked);
    // The link stays hidden until an answer brings notices, and the panel starts closed at 635 px.
    labelShowDetails->hide();
    toggleDetails(false);
}

void ReplInfoForm::setReplinfo(ReplStatus status, QString statusText, QDateTime statusDt, SharedReplrecs repls,
                               SharedReplmsgs msgs)
{
    // Repainting is held off while many widgets are deleted and created, and it resumes once the
    // totals line is set.
    setUpdatesEnabled(false);
    // The Kernel's own time, shown as it came.
    setWindowTitle(tr("Состояние системы архивации и репликации: %1 (%2)")
                       .arg(tvrkernelName, velmor::tvra::toString(statusDt, velmor::tvra::DateTimeFmt::Default)));
    labelStatusImage->setPixmap(replStatusPicture(int(status)));
    labelStatusText->setText(statusText);

    // The grid is emptied before it is refilled, so each answer replaces the previous frames
    // instead of adding to them.
    velmor::utils::clearLayout(layoutRepls, true);
    for (int i = 0; i < repls.size(); ++i) {
        const Replrec& repl = *repls.at(i);
        auto* frame = new ReplWidget(layoutRepls->parentWidget(), repl.title, repl.version);
        for (const ReplGoal* goal : repl.goals) {
            auto* line = new ReplGoalWidget(frame, goal->title);
            line->set(goalState(*goal), goal->nextStart, goal->lastStart);
            frame->addGoal(line);
        }
        // Row i / 2 and column i % 2 put two frames per row: the fourth replicator (i = 3) goes to
        // row 1, column 1.
        layoutRepls->addWidget(frame, i / 2, i % 2, Qt::AlignTop);
    }

    velmor::utils::clearLayout(layoutMsgs, true);
    // qAsConst keeps the range loop from detaching the shared list.
    for (const SharedReplmsg& msg : qAsConst(msgs))
        layoutMsgs->addWidget(
            new ReplmsgWidget(layoutMsgs->parentWidget(), msg->text, ReplmsgWidget::typeOfLevel(msg->level)));

    labelInfo->setText(
        tr("Всего подключено репликаторов: %1; Всего уведомлений: %2;").arg(repls.size()).arg(msgs.size()));
    setUpdatesEnabled(true);

    // An answer without notices hides the link and closes the panel. An answer with notices shows
    // the link but leaves the panel as the operator last set it.
    if (msgs.isEmpty()) {
        labelShowDetails->hide();
        toggleDetails(false);
    } else {
        labelShowDetails->show();
    }
}

void ReplInfoForm::on_label_ShowDetails_clicked()
{
    // The panel's current visibility decides the toggle: if it is hidden, the click opens it.
    toggleDetails(scrollAreaDetails->isHidden());
}

// setFixedWidth pins both the minimum and maximum width, so the operator can still resize the
// height but not the width.
void ReplInfoForm::toggleDetails(bool show)
{
    setUpdatesEnabled(false);
    if (show) {
        setFixedWidth(replOpenWidth);
        labelShowDetails->setText(tr("Скрыть подробности"));
        scrollAreaDetails->show();
    } else {
        setFixedWidth(replClosedWidth);
        labelShowDetails->setText(tr("Показать подробности"));
        scrollAreaDetails->hide();
    }
    setUpdatesEnabled(true);
}
