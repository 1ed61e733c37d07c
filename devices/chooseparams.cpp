/*
 * Builds the parameter-choice dialog in code and runs it. Ui_ChooseParams lays out three selection
 * tool buttons, a three-column table, and an Execute button beside a Close box. ChooseParams fills
 * the table row by row: a check cell, a read-only parameter text and, when values are given, an
 * editable combo box. Every check change re-evaluates whether any row is checked and enables
 * Execute to match. Execute accepts the dialog and Close rejects it; callers then read isChecked
 * and value for each row.
 */
#include "chooseparams.h"

#include "checkfortable.h"
#include "chooseparamsform.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Makes an auto-raised tool button with an icon from the resource path. Its object name lets
// connectSlotsByName bind the matching on_<name>_clicked slot.
QToolButton* selectionButton(QDialog* dialog, const char* name, const char* icon)
{
    auto* button = new QToolButton(dialog);
    button->setObjectName(QLatin1String(name));
    button->setText(QStringLiteral("..."));
    button->setIcon(QIcon(QLatin1String(icon)));
    button->setAutoRaise(true);
    return button;
}

} // namespace

void Ui_ChooseParams::setupUi(QDialog* ChooseParams)
{
    if (ChooseParams->objectName().isEmpty())
        ChooseParams->setObjectName(QStringLiteral("ChooseParams"));
    ChooseParams->resize(500, 350);
    ChooseParams->setWindowTitle(QCoreApplication::translate("ChooseParams", "Параметры"));
    auto* layout = new QVBoxLayout(ChooseParams);

    auto* tools = new QHBoxLayout;
    button_selectAll = selectionButton(ChooseParams, "button_selectAll", ":/images/choose_all_16.png");
    button_selectInvert = selectionButton(ChooseParams, "button_selectInvert", ":/images/choose_invert_16.png");
    button_selectNone = selectionButton(ChooseParams, "button_selectNone", ":/images/choose_clear_16.png");
    tools->addWidget(button_selectAll);
    tools->addWidget(button_selectInvert);
    tools->addWidget(button_selectNone);
    tools->addStretch();
    layout->addLayout(tools);

    // Created with 8 rows and 3 columns; the constructor clears the rows again, keeping only the
    // columns and headers.
    tableWidget = new QTableWidget(8, 3, ChooseParams);
    tableWidget->setObjectName(QStringLiteral("tableWidget"));
    tableWidget->setEditTriggers(QAbstractItemView::AllEditTriggers);
    tableWidget->setDragEnabled(false);
    tableWidget->setSortingEnabled(false);
    tableWidget->setHorizontalHeaderLabels({QCoreApplication::translate("ChooseParams", "Выбрать"),
                                            QCoreApplication::translate("ChooseParams", "Параметр в приборе"),
                                            QCoreApplication::translate("ChooseParams", "Новое значение")});
    QHeaderView* header = tableWidget->horizontalHeader();
    header->setVisible(true);
    header->setCascadingSectionResizes(true);
    header->setHighlightSections(true);
    header->setSortIndicatorShown(false);
    header->setStretchLastSection(true);
    tableWidget->verticalHeader()->setVisible(false);
    tableWidget->verticalHeader()->setStretchLastSection(false);
    layout->addWidget(tableWidget);

    auto* bottom = new QHBoxLayout;
    bottom->addItem(new QSpacerItem(180, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    button_execute = new QPushButton(QIcon(QStringLiteral(":/images/exec_16_1.png")),
                                     QCoreApplication::translate("ChooseParams", "Выполнить"), ChooseParams);
    button_execute->setObjectName(QStringLiteral("button_execute"));
    // The vertical button box keeps its button at its top: the two stand in
    // one line.
    bottom->addWidget(button_execute, 0, Qt::AlignTop);
    buttonBox = new QDialogButtonBox(QDialogButtonBox::Close, Qt::Vertical, ChooseParams);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    // A vertical button box grows downwards by default and took the height
    // the table needs: it keeps the height of its button.
    buttonBox->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    bottom->addWidget(buttonBox);
    layout->addLayout(bottom);

    // Relies on the object names set above: the on_button_..._clicked and on_buttonBox_clicked
    // slots connect by them.
    QMetaObject::connectSlotsByName(ChooseParams);
}

ChooseParams::ChooseParams(QWidget* parent, const QString& title)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint
                          | Qt::WindowCloseButtonHint)
    , ui(new Ui_ChooseParams)
{
    ui->setupUi(this);
    setWindowTitle(title);
    // The height is fixed here; the width is fixed only by hideValueColumn.
    setFixedHeight(353);
    QHeaderView* header = ui->tableWidget->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Interactive);
    // Room for the check caption and for a parameter's text.
    header->resizeSection(0, 80);
    header->resizeSection(1, 200);
    // Drops the 8 rows setupUi made, so appendItem starts at row 0.
    clearRows();
}

ChooseParams::~ChooseParams()
{
    delete ui;
}

void ChooseParams::appendItem(const QString& text, const QStringList& values, bool checked, int index)
{
    QTableWidget* table = ui->tableWidget;
    const int row = table->rowCount();
    table->insertRow(row);
    // The cell starts checked: adding an unchecked row reports the change
    // before the cell is in place, so the execute button follows the rows
    // already there.
    auto* check = new CheckForTable(this);
    check->connect_stateChanged(this, SLOT(onCheckChanged(int)));
    check->setChecked(checked);
    table->setCellWidget(row, 0, check);

    auto* item = new QTableWidgetItem(text);
    // Enabled but neither selectable nor editable, so AllEditTriggers leaves the parameter text
    // alone.
    item->setFlags(Qt::ItemIsEnabled);
    table->setItem(row, 1, item);

    // Without values the row has no box in column 2, and value returns a null string for it.
    if (values.isEmpty())
        return;
    auto* box = new QComboBox(this);
    box->addItems(values);
    box->setEditable(true);
    box->setFrame(false);
    box->setCompleter(nullptr);
    // A checked row starts at the first value, an unchecked one at index. For example, values a,
    // b, c, unchecked, with index 2, shows c.
    box->setCurrentIndex(checked ? 0 : index);
    // An absolute spacing of 1.3 pixels spreads the characters of the edited value.
    QFont font = box->lineEdit()->font();
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.3);
    box->lineEdit()->setFont(font);
    table->setCellWidget(row, 2, box);
    // Any row with values shows column 2 again, undoing an earlier hideValueColumn.
    table->showColumn(2);
}

void ChooseParams::clearRows()
{
    ui->tableWidget->setRowCount(0);
}

void ChooseParams::hideValueColumn()
{
    ui->tableWidget->hideColumn(2);
    // Also fixes the dialog's width at 400.
    setFixedWidth(400);
}

int ChooseParams::count() const
{
    return ui->tableWidget->rowCount();
}

bool ChooseParams::isChecked(int row) const
{
    // Out-of-range rows read as unchecked.
    if (row < 0 || row >= count())
        return false;
    const auto* check = qobject_cast<CheckForTable*>(ui->tableWidget->cellWidget(row, 0));
    return check && check->isChecked();
}

QString ChooseParams::value(int row) const
{
    if (row < 0 || row >= count())
        return QString();
    const auto* box = qobject_cast<QComboBox*>(ui->tableWidget->cellWidget(row, 2));
    return box ? box->currentText() : QString();
}

void ChooseParams::onCheckChanged(int state)
{
    // The state passed is that of the box that changed. Only when it is 0 (unchecked) are the
    // other rows scanned: unchecking row 2 of three while row 0 is still checked keeps Execute
    // enabled.
    bool any = state > 0;
    for (int row = 0; !any && row < count(); ++row)
        any = isChecked(row);
    ui->button_execute->setEnabled(any);
}

template <typename Change>
void ChooseParams::changeChecks(Change change)
{
    // Each setChecked that changes a box emits stateChanged, so onCheckChanged runs once per
    // change and Execute ends in step with the last one.
    for (int row = 0; row < count(); ++row) {
        if (auto* check = qobject_cast<CheckForTable*>(ui->tableWidget->cellWidget(row, 0)))
            check->setChecked(change(check->isChecked()));
    }
}

void ChooseParams::on_button_selectAll_clicked()
{
    changeChecks([](bool) { return true; });
}

void ChooseParams::on_button_selectInvert_clicked()
{
    changeChecks([](bool checked) { return !checked; });
}

void ChooseParams::on_button_selectNone_clicked()
{
    changeChecks([](bool) { return false; });
}

void ChooseParams::on_button_execute_clicked()
{
    accept();
}

void ChooseParams::on_buttonBox_clicked(QAbstractButton* button)
{
    // Close has the reject role; other roles are ignored, and with only Close in the box none
    // occur.
    if (ui->buttonBox->buttonRole(button) == QDialogButtonBox::RejectRole)
        reject();
}
