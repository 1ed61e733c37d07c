#pragma once

#include <QDate>
#include <QWidget>

class QCalendarWidget;
class QHBoxLayout;
class QPushButton;
class QVBoxLayout;

// A calendar panel with "Сегодня" and "Выбрать"; dialog() runs it as a small
// modal picker of one date.
class DateSelect : public QWidget
{
    Q_OBJECT

public:
    explicit DateSelect(QWidget* parent = nullptr);

    // Opens below parent and gives the chosen date, or a null date when the
    // operator cancels.
    static QDate dialog(QWidget* parent);

private slots:
    // Selects today without choosing it.
    void on_button_Today_clicked();

private:
    struct Widgets {
        QVBoxLayout* verticalLayout;
        QCalendarWidget* widget_Calendar;
        QHBoxLayout* layout_Controls;
        QPushButton* button_Today;
        QPushButton* button_Choose;
    };
    Widgets ui;
};
