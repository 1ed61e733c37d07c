/*
 * Builds a printable report from a table view and its event model. A fixed table maps view columns
 * to memtable fields; titles come from the model's header and widths from the view as it is now.
 * Rows are walked in model order. A row whose first cell has an event time prints that time, a day
 * row is skipped, and any other row prints its column 0 text. print() builds the report and
 * returns whether the engine showed it.
 */
#include "custinfo/historyreport.h"
#include "core/app/log.h"

#include "custinfo/eventsmodel.h"
#include "reports/engine/prepreptable.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QTableView>

namespace historyreport {

namespace {

// One printed column: the view column it reads, its report alignment and its memtable field; the
// array order is the print order.
struct PrintedColumn
{
    int viewColumn;
    velmor::Preprep::Alignment alignment;
    const char* field;
};

// "Карточка" before "Время", whatever the order on screen.
const PrintedColumn printedColumns[] = {
    {1, 0, "CUSTNUM"}, {0, 2, "STATEDT"}, {2, 0, "SOURCE"}, {3, 0, "USER"},
    {4, 0, "EVENT"},   {5, 0, "XO"},      {6, 0, "INFO"},   {7, 0, "ADDINFO"},
};

} // namespace

std::unique_ptr<velmor::PreprepTable> make(const QTableView* view, const QAbstractItemModel* model,
                                           const QString& caption, const QString& operatorName,
                                           const QString& computer)
{
    using Memtable = velmor::Preprep::Memtable;
    auto report = std::make_unique<velmor::PreprepTable>();
    report->setTitle(QCoreApplication::translate("QObject", "Пост оператора"));
    report->setFont(QFont(QStringLiteral("Times New Roman"), 10));
    report->setCaption(caption);
    report->setOperator(operatorName);
    report->setComputer(computer);
    for (const PrintedColumn& column : printedColumns) {
        report->addColumn(model->headerData(column.viewColumn, Qt::Horizontal, Qt::DisplayRole).toString(),
                          view->columnWidth(column.viewColumn), column.alignment);
    }
    Memtable* table = report->memtable();
    // Fields are added in the same order as the columns, so each value passed to addRow lands
    // under its title.
    for (const PrintedColumn& column : printedColumns)
        table->addField(QString::fromLatin1(column.field), Memtable::String, 300, QString());

    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex first = model->index(row, 0);
        const QVariant time = first.data(EventsModel::EventTimeRole);
        // Reads the display text of the same row at another view column.
        const auto text = [&first](int column) { return first.siblingAtColumn(column).data().toString(); };
        QString when;
        // The date goes on the first line and the time on the second.
        if (time.isValid())
            when = time.toDateTime().toString(QStringLiteral("dd.MM.yyyy\nhh:mm:ss"));
        else if (first.data(EventsModel::DayRole).isValid())
            continue; // a day row
        else
            when = text(0); // a list without event times: every row is an event
        // The values follow printedColumns: view column 1, the time, then columns 2 to 7.
        table->addRow({text(1), when, text(2), text(3), text(4), text(5), text(6), text(7)});
    }
    return report;
}

bool print(const QTableView* view, const QAbstractItemModel* model, const QString& caption,
           const QString& operatorName, const QString& computer)
{
    const std::unique_ptr<velmor::PreprepTable> report = make(view, model, caption, operatorName, computer);
    // show() asks the engine only through tryInstance(), which logs why it
    // could not load; without it nothing is shown and the process goes on.
    if (!report->show()) {
        // The caption identifies the report that failed.
        velmor::tvra::log::traceLine().noquote() << "[history] the report was not shown:" << caption;
        return false;
    }
    return true;
}

} // namespace historyreport
