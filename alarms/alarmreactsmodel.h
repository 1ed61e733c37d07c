#pragma once

#include "alarms/sourcealarmreactsmodel.h"

#include <QMap>
#include <QPointer>
#include <QSortFilterProxyModel>

// The reaction tree as the reaction windows show it: owns its
// SourceAlarmreactsModel, lists executor rows by their order key and the
// reactions under each by the chosen column, hides reactions without a title,
// lets a window replace column titles and announces the number of visible
// executor and reaction rows. GUI thread only.
//
// A change of many reactions in one signal (the cache's check flags every
// overdue call at once) is re-sorted once at the end of the signal's keys,
// not row by row; rows, counts and notifications are the same.
class AlarmreactsModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    AlarmreactsModel(QObject* parent, int dictId, SourceAlarmreactsModel::Options options);

    // Binds the tree to the Kernel connection under this id. An id already
    // bound does nothing while the Director still holds the same connection
    // object under it; after Director::reinit put a new object there, the
    // tree binds to that one.
    void setTvrkernel(int id);
    // Replaces the title of a column; views are not told (windows set titles
    // before the view is shown).
    void setColumnTitle(SourceAlarmreactsModel::Section section, const QString& title);

    SourceAlarmreactsModel* sourceTree() { return &source; }

    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

signals:
    void countChanged(int execs, int reacts);

public slots:
    void onCountChanged();
    void onSourceRowsChanged(const QModelIndex& parent, int start, int end);
    void onSourceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QVector<int>& roles);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool filterAcceptsColumn(int sourceColumn, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    void onChangesBegin();
    void onChangesEnd();

    SourceAlarmreactsModel source;
    int idtvrkernel = -1;
    QMap<SourceAlarmreactsModel::Section, QString> titles;
    // While the source applies the keys of one signal, a re-sort is noted
    // and done once at its end.
    bool inChanges = false;
    bool invalidatePending = false;
};
