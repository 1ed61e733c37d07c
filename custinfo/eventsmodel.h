#pragma once

#include "custinfo/eventsdaymeter.h"
#include "kernel/records/eventrec.h"

#include <QAbstractTableModel>
#include <QDate>
#include <QList>
#include <QMutex>
#include <QHash>

// The events of one event grid (the card history, the event tape, an
// object's history), newest inserted first, optionally with one header row per
// calendar day that shows the day's count. Views read it through a
// ProxyEventsModel, which orders the rows by time.
//
// GUI thread only. The mutex is held by the changing slots across their
// notifications and is not recursive: nothing that reacts to a notification
// of this model may call one of its changing slots.
class EventsModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Role {
        IdeventRole = Qt::UserRole + 1,    // 257, every row
        IdtvrkernelRole,                   // 258
        IdcustRole,                        // 259
        IdobjRole,                         // 260
        CustnumRole,                       // 261
        ZonenumRole,                       // 262
        TimeRole,                          // 263, every row
        EventTimeRole,                     // 264
        DayRole,                           // 265, day rows only
        InfoRole,                          // 266
        DetailsRole,                       // 267
    };
    static constexpr int columnTotal = 9;
    static constexpr int kernelNameColumn = 8;

    EventsModel(bool dayRows, int cacheSize, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    // The row cap: negative for none; a positive cap trims at once.
    void setCacheSize(int size);
    int cacheSize() const { return cap; }
    // The smallest event id added since the last clear; 0 for none.
    uint lastid() const { return smallestId; }
    EventsDaymeter* daymeter() { return &meter; }

public slots:
    void push(SharedEventrec event, bool initial);
    // A live event: the earliest inserted rows make room under the cap.
    void prepend(SharedEventrec event);
    // An event of a history page: never trimmed.
    void append(SharedEventrec event);
    // Events of history pages in one insertion: the rows, counts and lastid
    // that append() of each in turn would leave.
    void appendAll(const QList<SharedEventrec>& events);
    void clear();
    // Takes out the day rows that count a day without events: after a
    // history that failed, such a row would claim the day had none.
    void removeUncountedDays();
    void blockFetch(bool b);

signals:
    // Asks the feeder for the events older than event lastid.
    void doFetchMore(int lastid);

private:
    void add(const SharedEventrec& event);
    // Puts the events in as add() of each in turn would, in one insertion.
    void addBlock(const QList<SharedEventrec>& events);

    QMutex mutex;
    QList<SharedEventrec> rows;
    // Rows prepended since the last clear, and for each day that has a day
    // row the number its latest day row was prepended as.
    qint64 prepended = 0;
    QHash<QDate, qint64> daySerials;
    bool fetchable = false;
    uint smallestId = 0;
    int cap;
    bool dayRows;
    EventsDaymeter meter;
};
