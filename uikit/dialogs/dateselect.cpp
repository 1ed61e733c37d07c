/*
 * Builds the calendar panel by hand and wraps it in a throw-away modal dialog. The constructor
 * creates the calendar and the two buttons and names each of them. Only then does it call
 * connectSlotsByName, which wires on_button_Today_clicked to button_Today by those names. dialog()
 * puts the panel in a fixed-size, stay-on-top dialog below parent and lets the Choose button or
 * activating a date accept it. It reads the selected date while the dialog, and with it the panel,
 * still exists.
 */
#include "uikit/dialogs/dateselect.h"

#include "uikit/dialogs/dialogplacement.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVariant>

DateSelect::DateSelect(QWidget* parent)
    : QWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("DateSelect"));
    resize(235, 218);
    setWindowTitle(tr("Form"));

    ui.verticalLayout = new QVBoxLayout(this);
    ui.verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    ui.verticalLayout->setSpacing(0);
    ui.verticalLayout->setContentsMargins(0, 0, 0, 0);

    ui.widget_Calendar = new QCalendarWidget(this);
    ui.widget_Calendar->setObjectName(QStringLiteral("widget_Calendar"));
    ui.widget_Calendar->setFirstDayOfWeek(Qt::Monday);
    ui.widget_Calendar->setGridVisible(false);
    ui.widget_Calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    ui.widget_Calendar->setProperty("styleclass", QStringLiteral("window"));
    ui.verticalLayout->addWidget(ui.widget_Calendar);

    ui.layout_Controls = new QHBoxLayout;
    ui.layout_Controls->setObjectName(QStringLiteral("layout_Controls"));
    ui.layout_Controls->setContentsMargins(6, 6, 6, 6);
    ui.button_Today = new QPushButton(tr("Сегодня"), this);
    ui.button_Today->setObjectName(QStringLiteral("button_Today"));
    ui.button_Today->setFlat(true);
    ui.layout_Controls->addWidget(ui.button_Today);
    ui.button_Choose = new QPushButton(tr("Выбрать"), this);
    ui.button_Choose->setObjectName(QStringLiteral("button_Choose"));
    ui.button_Choose->setFlat(true);
    ui.button_Choose->setStyleSheet(QStringLiteral("font-weight:bold;"));
    // As the default button, it is the one that Enter presses when the panel sits inside a dialog.
    ui.button_Choose->setDefault(true);
    ui.layout_Controls->addWidget(ui.button_Choose);
    ui.verticalLayout->addLayout(ui.layout_Controls);

    QMetaObject::connectSlotsByName(this);
}

void DateSelect::on_button_Today_clicked()
{
    ui.widget_Calendar->setSelectedDate(QDate::currentDate());
}

QDate DateSelect::dialog(QWidget* parent)
{
    QDialog dialog(parent, velmor::utils::pickerWindowFlags);
    // The panel is a child of the stack dialog, so it is deleted with the dialog when dialog()
    // returns.
    auto* panel = new DateSelect(&dialog);
    auto* layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panel);
    dialog.setSizeGripEnabled(false);
    // 235 x 218, grown where the theme's fonts need more: a calendar cut
    // short would hide the last weeks of the month.
    dialog.setFixedSize(panel->size().expandedTo(panel->minimumSizeHint()));
    velmor::utils::placeBelow(&dialog, parent);
    dialog.setWindowTitle(tr("Выбор даты"));
    dialog.setModal(true);
    connect(panel->ui.button_Choose, &QPushButton::clicked, &dialog, &QDialog::accept);
    // activated comes on a double click or on Enter over a date, so the operator can choose a day
    // without the button.
    connect(panel->ui.widget_Calendar, &QCalendarWidget::activated, &dialog, &QDialog::accept);
    dialog.adjustSize();
    if (dialog.exec() != QDialog::Accepted)
        return QDate();
    return panel->ui.widget_Calendar->selectedDate();
}
