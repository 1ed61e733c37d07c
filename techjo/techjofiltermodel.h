#pragma once

#include <QDate>
#include <QSortFilterProxyModel>
#include <QString>

// What the two journal proxies share: the filter by card number, date range,
// technician and serving organisation over a journal model, instant or
// deferred re-filtering, and the grey shading of every other row.
//
// Item rows (those flagged Qt::ItemNeverHasChildren) are tested against every
// field; every row, group rows included, against the organisation, so a
// group of another organisation goes with its rows. A group whose rows are
// all refused stays as an empty group row.
class TechjoFilterModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    // Each setter stores its value and, with instant apply on, re-filters.
    // Empty: any card number; otherwise the whole text must be equal.
    void setFilterCustnum(const QString& custnum);
    // Inclusive bounds on the row's date; invalid: no bound.
    void setFilterDateStart(const QDate& date);
    void setFilterDateEnd(const QDate& date);
    // -2: any technician (organisation); -1 or more: exactly that id.
    void setFilterTechman(int idxo);
    void setFilterOrgserv(int idorgserv);
    // Turning it back on re-filters once.
    void setInstantFilterApply(bool on);
    // Re-filters every row, then emits filterChanged().
    void applyFilter();
    // True when any field filters.
    virtual bool filtered() const;

    // The source's value; a row at an even place within its parent that the
    // source gives no background gets light grey.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

signals:
    void filterChanged();

protected:
    // dateRole and custnumRole: where the source's item rows hold their date
    // and card number.
    TechjoFilterModel(QAbstractItemModel* source, int dateRole, int custnumRole, QObject* parent);

    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool filterAcceptsColumn(int sourceColumn, const QModelIndex& sourceParent) const override;
    // A further test of an item row after the common ones.
    virtual bool acceptsItem(const QModelIndex& sourceItem) const;
    // Re-filters when instant apply is on; the setters' common end.
    void fieldChanged();

private:
    const int dateRole;
    const int custnumRole;
    QString custnum;
    QDate dateStart;
    QDate dateEnd;
    int techman = -2;
    int orgserv = -2;
    bool instant = true;
};
