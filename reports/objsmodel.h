#pragma once

#include "reports/complexobjsmodel.h"

#include "director/director.h"

#include <KDescendantsProxyModel>
#include <QList>
#include <QVector>
#include <QSortFilterProxyModel>

#include <functional>

// What the bulk-work and list-report window shows and talks to: it owns the
// object table, fills it for one Kernel connection and a list of card ranges
// (locally from the connection's object cache, or as one of the Director's
// list reports), hands the window's criteria to the table and reloads after
// every change, hides loops of subtypes 7 and 11 and the columns the report
// kind does not show, sorts the number column by number and zone, and offers
// the check selections. No dynamic sorting or filtering: rows move only when
// the table is reset or a sort is asked for. GUI thread only.
//
// A local load reads the ranges through Director::getObjsBy and
// getComplexCustdata; a list report is one of the eight asked through
// getComplexReport. Every criterion change clears the checks and reloads.
class ObjsModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    // The table's criteria under the window's names.
    enum FilterType {
        DirectionsOnly = ComplexObjsModel::DirectionsOnly,
        TsOnly = ComplexObjsModel::TsOnly,
        PsOnly = ComplexObjsModel::PsOnly,
        ExceptDirections = ComplexObjsModel::ExceptDirections,
    };
    Q_ENUM(FilterType)
    enum FilterMode {
        ModeNormal = ComplexObjsModel::ModeNormal,
        ModeTesting = ComplexObjsModel::ModeTesting,
    };
    Q_ENUM(FilterMode)
    enum FilterChannel {
        ChannelUnknown = ComplexObjsModel::ChannelUnknown,
        ChannelEthernet = ComplexObjsModel::ChannelEthernet,
        ChannelGprs = ComplexObjsModel::ChannelGprs,
        ChannelSim1 = ComplexObjsModel::ChannelSim1,
        ChannelSim2 = ComplexObjsModel::ChannelSim2,
        ChannelSms = ComplexObjsModel::ChannelSms,
        ChannelMain = ComplexObjsModel::ChannelMain,
        ChannelMainEthernet = ComplexObjsModel::ChannelMainEthernet,
        ChannelMainGprs = ComplexObjsModel::ChannelMainGprs,
        ChannelMainSim1 = ComplexObjsModel::ChannelMainSim1,
        ChannelMainSim2 = ComplexObjsModel::ChannelMainSim2,
        ChannelReserve = ComplexObjsModel::ChannelReserve,
        ChannelReserveEthernet = ComplexObjsModel::ChannelReserveEthernet,
        ChannelReserveGprs = ComplexObjsModel::ChannelReserveGprs,
        ChannelReserveSim1 = ComplexObjsModel::ChannelReserveSim1,
        ChannelReserveSim2 = ComplexObjsModel::ChannelReserveSim2,
    };
    Q_ENUM(FilterChannel)

    ObjsModel(Director::ComplexReportType kind, QObject* parent = nullptr);

    Director::ComplexReportType kind() const { return type; }
    int tvrkernelId() const { return idtvrkernel; }
    ComplexObjsModel* table() const { return objs; }
    // Reads the number column's keys afresh, then sorts.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    void set(int idtvrkernel, QList<int>& roots, bool withPaused);
    void set(bool withPaused);

    void setFilterStateOM(int state);
    void resetFilterStateOM();
    void setFilterExtstateOM(int extstate);
    void resetFilterExtstateOM();
    void setFilterDistinctOM(bool on);
    void setFilterTypeOM(ComplexObjsModel::FilterType filter);
    void resetFilterTypeOM();
    void setFilterModeOM(ComplexObjsModel::FilterMode filter);
    void resetFilterModeOM();
    void setFilterChannelOM(ComplexObjsModel::FilterChannel filter);
    void resetFilterChannelOM();
    void setFilterLongarmOM(bool wanted);
    void resetFilterLongarmOM();
    void setFilterCategoriesOM(QSet<int>& categories);
    void resetFilterCategoriesOM();

    // Checks the visible rows the predicate accepts (given their proxy index
    // of column 0) and unchecks every other row, hidden ones included.
    void setChecked(std::function<bool(QModelIndex&)> predicate);
    void setChecked_All();
    void setChecked_None();
    void setChecked_Invert();
    void setChecked_State_Arm();
    void setChecked_State_Disarm();
    void setChecked_State_Alarm();
    void setChecked_State_Unknown();

signals:
    void generated();
    void filterChanged();
    void dataRequested();
    // The list or the cards' data asked could not be read: errstr says why.
    void failed(QString errstr);
    void tvrkernelChanged(int newtvrkernelid);

public slots:
    void reset();
    void objsChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QVector<int>& roles);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool filterAcceptsColumn(int sourceColumn, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    // Applies a change of the table's criteria: checks cleared, then reloaded.
    void filterChange(const std::function<void(ComplexObjsModel*)>& change);

    ComplexObjsModel* objs;
    Director::ComplexReportType type;
    bool local;
    bool withPaused = true;
    int idtvrkernel = -1;
    QList<int> roots;
    // The number column's keys (card and zone number) by source row, read
    // from the card cache once per sort: a sort compares each row about
    // 2 log2(n) times, and every read takes the Director's and the cache's
    // locks. Dropped whenever the source changes and before every sort.
    mutable QVector<qint64> numberKeys;
    mutable QVector<bool> numberKnown;
    mutable bool numberKeysRead = false;
    void readNumberKeys() const;
};

// The process-wide card-range tree as one flat list, each connection's root
// row followed by its ranges depth-first; the display text is the range's
// one-line label (none for the connection rows), without backgrounds.
class ComplexCustdiapsModel : public KDescendantsProxyModel
{
    Q_OBJECT

public:
    explicit ComplexCustdiapsModel(QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
};

// The card ranges of every Kernel connection for the window's source list:
// the flat range list without the connections' own rows, in tree order.
class SourcesModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit SourcesModel(QObject* parent = nullptr);

    // The row of the range with that root object on that connection; -1 when
    // there is none.
    int indexOf(int idtvrkernel, int idrootobj) const;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    ComplexCustdiapsModel* custdiaps;
};
