#pragma once

#include "core/vocab/custstate.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QDateTime>
#include <QList>
#include <QMutex>
#include <QString>
#include <QTimer>

#include <functional>

class Tvrkernel;

// The operator's command log: the commands this workstation sent to the
// Kernels, newest first, with card, time, command and decision. One model for
// the process; it hands itself to the Director when it is made, and every
// Kernel connection then feeds its four command slots queued. The rows are
// trimmed by a count limit and an age limit from the settings.
//
// The slots act only for a sender that is a Kernel connection. Every change
// of the rows holds `mutex` for its whole run, the model's notifications
// included; the readers take no lock. GUI thread.
class OperlogModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    class OperlogItem : public velmor::tvra::cust::StateItem
    {
    public:
        OperlogItem(int idtvrkernel, int idcust, QString cust, int custnum, int zonenum, QDateTime time);

        int idtvrkernel;
        int idcust;
        int custnum;
        int zonenum;
        QDateTime time;
        int cmdcode = -1;
        QString cmdText;
        bool finished = false;
        bool answered = false;
        QString resultText;
        QColor resultColor;
    };

    // Item roles, the same in every column.
    enum Role { TvrkernelRole = Qt::UserRole + 1, CustRole, CustnumRole, ZonenumRole };

    static OperlogModel* getInstance();

    // The time rows are stamped and expire by; tests set their own, null
    // gives the local clock back.
    static void setClock(std::function<QDateTime()> clock);

    ~OperlogModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    void clear();
    // Takes ownership and puts the row on top.
    void addItem(OperlogItem* item);
    const OperlogItem* itemAt(int row) const { return row >= 0 && row < items.size() ? items.at(row) : nullptr; }
    bool isExpiring() const { return expiry.isActive(); }

public slots:
    void expireItems();
    void applySettings(int cachesize, int expireTimeout);
    void cmdSent(int idcust, int cmdcode);
    void cmdPosted(int idcust, QString cmdstr);
    void cmdResult(int idcust, bool succ, int state, int extstate, QString param0, QString param1, int param2);
    void cmdResultState(int idobj, int idcust, int idrootcust, int custnum, int zonenum, int oldstate,
                        int oldextstate, int curstate, int curextstate, int curhwstate);

private:
    OperlogModel();

    static QDateTime now();
    // The sending Kernel connection of the slot being run, or null.
    const Tvrkernel* senderTvrkernel() const;
    // A new open row for the card of the sending connection; null when the
    // connection does not know the card.
    OperlogItem* newItem(const Tvrkernel* tvrkernel, int idcust) const;
    // The newest row of the card on the connection, or -1.
    int findNewest(int idtvrkernel, int idcust) const;
    void removeTail(int from);

    QMutex mutex;
    QTimer expiry;
    QList<OperlogItem*> items;
    int cachesize = 0;
    int expireTimeout = 0;
};
