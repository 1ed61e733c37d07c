/*
 * Builds the three widgets the replication status window places: a task line, a replicator frame
 * that stacks task lines, and a notice card. Their looks come from two tables indexed by the enum
 * values of ReplGoalWidget::State and ReplmsgWidget::Type, so each table's order must follow its
 * enum's order. A value outside the enum is reset to the first entry before indexing. Colours come
 * from the "styleclass" property that the labels and frames carry, and from a few inline style
 * sheets.
 */
#include "replwidgets.h"

#include "core/vocab/domaintexts.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

namespace {

// A null runinfo means the line shows the start times instead, and an empty string means the line
// stays blank.
struct GoalLook
{
    const char* icon;
    const char* tooltip;
    const char* runinfo;
};

// By ReplGoalWidget::State.
constexpr GoalLook goalLooks[] = {
    {":/images/state_16_1.png", "Выключено", ""},
    {":/images/state_16_2.png", "Выполняется", "выполняется"},
    {":/images/state_16_3.png", "Норма", nullptr},
    {":/images/state_16_4.png", "Внимание", nullptr},
    {":/images/state_16_5.png", "Ошибка", nullptr},
};

struct NoticeLook
{
    const char* caption;
    const char* styleclass;
};

// By ReplmsgWidget::Type.
constexpr NoticeLook noticeLooks[] = {
    {"Информация", "information"},
    {"Предупреждение", "warning"},
    {"Внимание", "attention"},
};

// Creates a named label that carries a styleclass property; the caller sets its text.
QLabel* styledLabel(QWidget* parent, const QString& name, const char* styleclass)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setProperty("styleclass", QLatin1String(styleclass));
    return label;
}

// Start times use the same format as the time in the status window's title.
QString replTime(const QDateTime& dt)
{
    // The Kernel's own time, shown as it came.
    return velmor::tvra::toString(dt, velmor::tvra::DateTimeFmt::Default);
}

} // namespace

// The top row is the 16×16 icon and the title. The run info sits below, indented 22 px so that it
// starts past the icon.
ReplGoalWidget::ReplGoalWidget(QWidget* parent, QString title) : QWidget(parent)
{
    setObjectName(QStringLiteral("ReplGoalWidget"));
    auto* rows = new QVBoxLayout(this);
    rows->setSpacing(0);
    rows->setContentsMargins(0, 0, 0, 3);
    auto* top = new QHBoxLayout;
    labelImage = new QLabel(this);
    labelImage->setObjectName(QStringLiteral("label_Image"));
    labelImage->setFixedSize(16, 16);
    labelTitle = new QLabel(title, this);
    labelTitle->setObjectName(QStringLiteral("label_Title"));
    top->addWidget(labelImage);
    top->addWidget(labelTitle, 1);
    rows->addLayout(top);
    auto* bottom = new QHBoxLayout;
    bottom->addSpacing(22);
    labelRuninfo = styledLabel(this, QStringLiteral("label_Runinfo"), "spec-1");
    bottom->addWidget(labelRuninfo, 1);
    rows->addLayout(bottom);
}

void ReplGoalWidget::set(ReplGoalWidget::State state, QDateTime next, QDateTime last)
{
    // Clamping to Off keeps the goalLooks index below within its five entries.
    if (state < Off || state > Error)
        state = Off;
    setUpdatesEnabled(false);
    const GoalLook& look = goalLooks[state];
    labelImage->setPixmap(QPixmap(QLatin1String(look.icon)));
    labelImage->setToolTip(tr(look.tooltip));
    // Running shows its word and Off shows nothing, and both clear any tooltip left by an earlier
    // call with dates.
    if (look.runinfo) {
        labelRuninfo->setText(tr(look.runinfo));
        labelRuninfo->setToolTip(QString());
    } else {
        // With both times valid, the text is "Следующий: …" and the tooltip adds "; Предыдущий:
        // …". With only the last start valid, text and tooltip are both "Предыдущий: …". With
        // neither valid, both are empty.
        const QString nextText =
            next.isValid() ? tr("Следующий: %1").arg(replTime(next)) : QString();
        QString tooltip = nextText;
        if (last.isValid()) {
            if (!tooltip.isEmpty())
                tooltip += QStringLiteral("; ");
            tooltip += tr("Предыдущий: %1").arg(replTime(last));
        }
        labelRuninfo->setText(next.isValid() ? nextText : tooltip);
        labelRuninfo->setToolTip(tooltip);
    }
    setUpdatesEnabled(true);
}

ReplWidget::ReplWidget(QWidget* parent, QString title, QString version) : QWidget(parent)
{
    setObjectName(QStringLiteral("ReplWidget"));
    // The widget is 299 px wide, which is the 293 px frame plus the 3 px margins on each side.
    setFixedWidth(299);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(3, 3, 3, 3);
    frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("frame"));
    frame->setFixedWidth(293);
    frame->setMinimumHeight(50);
    frame->setStyleSheet(QStringLiteral("QFrame {background-color: #d6d7e4; border-radius: 5px;}"));
    outer->addWidget(frame);

    auto* content = new QVBoxLayout(frame);
    content->setSpacing(15);
    auto* head = new QGridLayout;
    QLabel* labelCaption = styledLabel(frame, QStringLiteral("label_Caption"), "distinct");
    labelCaption->setText(tr("Репликатор"));
    head->addWidget(labelCaption, 0, 0, Qt::AlignLeft);
    QLabel* labelVersion = styledLabel(frame, QStringLiteral("label_Version"), "spec-3");
    labelVersion->setText(version);
    head->addWidget(labelVersion, 0, 1, Qt::AlignRight);
    QLabel* labelTitle = styledLabel(frame, QStringLiteral("label_Title"), "distinct");
    labelTitle->setText(title);
    labelTitle->setWordWrap(true);
    head->addWidget(labelTitle, 1, 0, 1, 2);
    content->addLayout(head);
    layoutContent = new QVBoxLayout;
    layoutContent->setObjectName(QStringLiteral("layout_Content"));
    content->addLayout(layoutContent);
}

void ReplWidget::addGoal(ReplGoalWidget* goal)
{
    // Reparenting to the inner frame draws the line on the frame's rounded background and ties the
    // line's lifetime to the frame.
    goal->setParent(frame);
    layoutContent->addWidget(goal);
}

ReplmsgWidget::ReplmsgWidget(QWidget* parent, QString text, ReplmsgWidget::Type type) : QWidget(parent)
{
    // Clamping keeps the noticeLooks index within its three entries.
    if (type < Information || type > Attention)
        type = Information;
    setObjectName(QStringLiteral("ReplmsgWidget"));
    setMinimumSize(270, 120);
    setStyleSheet(QStringLiteral("QWidget{border-radius: 5px;}"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("frame"));
    frame->setMinimumSize(255, 100);
    frame->setStyleSheet(QStringLiteral("QWidget{border-radius: 5px;}"));
    frame->setProperty("styleclass", QLatin1String(noticeLooks[type].styleclass));
    outer->addWidget(frame);
    auto* rows = new QVBoxLayout(frame);
    rows->setContentsMargins(7, 5, 7, 5);
    rows->setSpacing(3);
    labelTitle = new QLabel(tr(noticeLooks[type].caption), frame);
    labelTitle->setObjectName(QStringLiteral("label_Title"));
    QFont bold = labelTitle->font();
    // Weight 75 is Qt 5's value for bold.
    bold.setWeight(75);
    labelTitle->setFont(bold);
    rows->addWidget(labelTitle);
    labelText = styledLabel(frame, QStringLiteral("label_Text"), "size-1");
    labelText->setWordWrap(true);
    labelText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    labelText->setMinimumWidth(250);
    labelText->setTextFormat(Qt::AutoText);
    labelText->setText(text);
    rows->addWidget(labelText, 1);
}

// Level 2 gives Warning and level 3 gives Attention. Any other level, such as 0 or 1, gives
// Information.
ReplmsgWidget::Type ReplmsgWidget::typeOfLevel(int level)
{
    switch (level) {
    case 2:
        return Warning;
    case 3:
        return Attention;
    default:
        return Information;
    }
}
