#include "uikit/widgets/qdateline.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>

QDateLine::QDateLine(QWidget* parent)
    : QDateEdit(QDate::currentDate(), parent)
    , m_quickButtons(new QWidget)
    , m_quickLayout(new QHBoxLayout(m_quickButtons))
    , m_todayButton(new QPushButton(tr("Сегодня"), m_quickButtons))
    , m_clearButton(new QPushButton(tr("Очистить"), m_quickButtons))
{
    m_quickButtons->setObjectName(QStringLiteral("quickbuttons"));
    m_quickLayout->addWidget(m_todayButton);
    m_quickLayout->addWidget(m_clearButton);

    setCalendarPopup(true);
    QCalendarWidget* calendar = calendarWidget();
    calendar->layout()->addWidget(m_quickButtons);
    // The calendar measures itself without the panel, and the popup takes
    // that measure: make room for the panel, so the weeks are not squeezed.
    const int panelHeight = m_quickButtons->sizeHint().height() + qMax(0, calendar->layout()->spacing());
    const QSize fit = calendar->sizeHint() + QSize(0, panelHeight);
    calendar->setMinimumSize(fit);
    calendar->resize(fit);

    connect(this, &QDateEdit::dateChanged, this, &QDateLine::activate);
    connect(calendar, &QCalendarWidget::clicked, this, &QDateLine::activate);
    connect(m_clearButton, &QPushButton::clicked, this, &QDateLine::invalidate);
    connect(m_todayButton, &QPushButton::clicked, this, &QDateLine::activateToday);

    invalidate();
}

bool QDateLine::isActive() const
{
    return !lineEdit()->isHidden();
}

void QDateLine::reset()
{
    invalidate();
}

void QDateLine::activateDate(const QDate& date)
{
    if (date.isValid())
        clickDay(date);
    else
        invalidate();
}

void QDateLine::activate(QDate date)
{
    lineEdit()->show();
    emit activated(date);
}

void QDateLine::activateToday()
{
    clickDay(QDate::currentDate());
}

// The popup answers the calendar's click itself: it sets the editor's date
// and closes.
void QDateLine::clickDay(const QDate& date)
{
    emit calendarWidget()->clicked(date);
}

void QDateLine::invalidate()
{
    lineEdit()->hide();
    emit activated(QDate());
}

void QDateLine::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        invalidate();
        break;
    case Qt::Key_Left:
    case Qt::Key_Right:
        QDateEdit::keyPressEvent(event);
        break;
    case Qt::Key_Up:
    case Qt::Key_Down: {
        // A section at its end does not step (the day past the month's last
        // one, Up on the 29th of February): the date stays, and an empty
        // field still takes it, as the operator asked for a date.
        const QDate before = date();
        QDateEdit::keyPressEvent(event);
        if (date() == before && !isActive())
            activate(before);
        break;
    }
    default:
        break;
    }
}
