#pragma once

#include <QSet>
#include <QSortFilterProxyModel>

class QStandardItemModel;

// The Kernel event codes offered on the event-sounds page: every code from 0
// to 2026 that has a text, sorted by the texts' code units (not the locale's
// order), without the codes already on the page.
class EvtModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit EvtModel(QObject* parent = nullptr);
    ~EvtModel() override;

    // Hides the code from the list.
    void filterCodeAdd(int code);
    // Offers every code again.
    void filterClear();

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    QStandardItemModel* source;
    QSet<int> excluded;
};
