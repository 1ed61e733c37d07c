#pragma once

#include "alarms/alarmsmodel.h"

#include <QSet>
#include <QSortFilterProxyModel>

#include <initializer_list>
#include <optional>

// One pot (alarm queue) of the alarm list as a grid shows it: only the rows of
// that pot, the newest alarm on top whatever column or direction the grid
// sorts by, and only the columns the grid shows.
class AlarmpotModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    // The main window's alarm grid: no pot until setPot, column "Пульт" hidden.
    explicit AlarmpotModel(QObject* parent);
    // A pot window's grid: pot idpot, only the given columns (in the list's
    // column order, whatever the order given).
    AlarmpotModel(QObject* parent, int idpot, std::initializer_list<AlarmsModel::Section> sections);

    int getPot() const { return idpot; }
    void setPot(int idpot);
    // Shows nothing.
    void reset() { setPot(-1); }

signals:
    void filterChanged(int idpot);

protected:
    bool filterAcceptsRow(int source_row, const QModelIndex& source_parent) const override;
    bool filterAcceptsColumn(int source_column, const QModelIndex& source_parent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    void init();
    void onSourceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QVector<int>& roles);

    int idpot = -1;
    QSet<int> hiddenColumns;
    std::optional<QSet<int>> shownSections;
};
