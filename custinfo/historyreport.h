#pragma once

#include <QString>

#include <memory>

class QAbstractItemModel;
class QTableView;

namespace velmor {
class PreprepTable;
}

// The printed event history, shared by the card history of the main window
// and the object history window: title "Пост оператора", "Times New Roman"
// 10 points, the caption, operator and computer texts, the columns "Карточка",
// "Время", "Источник" ... "Доп.Информация" (view columns 1, 0, 2 ... 7) with
// the view's current widths, and one row per event row of the model in its
// order; day rows (no event time, a day) are left out. A model without event
// times prints every row, its time as column 0 shows it.
namespace historyreport {

// The filled report, not shown. model is the event list the view shows
// (its header gives the column titles).
std::unique_ptr<velmor::PreprepTable> make(const QTableView* view, const QAbstractItemModel* model,
                                           const QString& caption, const QString& operatorName,
                                           const QString& computer);

// Builds the report and hands it to the report engine. False, with a warning
// in the log and nothing shown, when the engine cannot be loaded; the process
// goes on.
bool print(const QTableView* view, const QAbstractItemModel* model, const QString& caption,
           const QString& operatorName, const QString& computer);

} // namespace historyreport
