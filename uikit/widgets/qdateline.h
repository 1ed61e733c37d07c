#pragma once

#include <QDate>
#include <QDateEdit>

class QHBoxLayout;
class QPushButton;

// A date field that may hold no date: it holds one exactly while its line edit
// is shown. The calendar popup has "Сегодня" and "Очистить" under it;
// Backspace and Delete clear the field, the arrow keys move between the
// sections and step the date, and other keys are ignored, so a date is never
// typed. It starts empty.
class QDateLine : public QDateEdit
{
    Q_OBJECT

public:
    explicit QDateLine(QWidget* parent);

    bool isActive() const;
    void reset();
    // An invalid date clears the field; a valid one acts as a click on that
    // day in the calendar.
    void activateDate(const QDate& date);

signals:
    // A date was chosen (valid) or the field was cleared (null date).
    void activated(QDate date);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private slots:
    void activate(QDate date);
    void activateToday();
    void invalidate();

private:
    void clickDay(const QDate& date);

    QWidget* m_quickButtons;
    QHBoxLayout* m_quickLayout;
    QPushButton* m_todayButton;
    QPushButton* m_clearButton;
};
