#pragma once

#include "kernel/records/hwstatusrec.h"

#include "core/vocab/custstate.h"

#include <QAbstractTableModel>
#include <QDateTime>
#include <QDialog>
#include <QList>
#include <QMap>
#include <QPair>
#include <QSharedPointer>
#include <QString>
#include <QTimer>

class QCloseEvent;
class Ui_CmdIndi;

// The result indicator of a card command: a small window that stays on top,
// waits for the Kernel's answer with a running clock, then shows the result
// text in its colour, the card's state information and, for polls and the
// arming check, the reported states or the loops' hardware statuses. From it
// the operator accepts the reported states into the Kernel or stores a
// received serial number.
//
// There is at most one indicator per (Kernel connection id, card id), held in
// `pool`, which does not own it: an indicator deletes itself when closed and
// leaves the pool then. The main window turns the Director's result signals
// into the static calls below. GUI thread only.
class CmdIndi : public QDialog
{
    Q_OBJECT

public:
    class StatesModel;
    class HwstatusModel;

    using Key = QPair<int, int>;
    static QMap<Key, CmdIndi*> pool;

    // Opens the indicator of the key; an older one of the key is dropped.
    static CmdIndi* wait(QWidget* parent, int idtvrkernel, int idcust, QString cust, int cmdcode, int objtype,
                         int objsubtype);
    static CmdIndi* get(int idtvrkernel, int idcust);
    // A Kernel command result; false when the key has no indicator.
    static bool result(int idtvrkernel, int idcust, bool succ, QString param0, QString param1, int param2);
    // A device's own answer; false when the key has no indicator.
    static bool result(int idtvrkernel, int idcust, QString text, bool flag);
    // Closes the key's indicator as its title-bar button does.
    static bool shut(int idtvrkernel, int idcust);
    // Closes every indicator of a discarded connection.
    static void shut(int idtvrkernel);

    ~CmdIndi() override;

    void addResultState(int idobj, int idcust, QString cust, int oldstate, int curstate, int curextstate,
                        int curhwstate);
    void setResultHwstatus(int idtvrkernel, QList<QSharedPointer<velmor::tvra::Hwstatusrec>>& recs);
    void updResultInfstate();

    bool hasResult() const { return hasResultFlag; }
    // The serial number of a serial-number result, as the Kernel's 32 bits.
    quint32 serialNumber() const { return serialnum; }
    StatesModel* statesModel() const { return states; }
    HwstatusModel* hwstatusModel() const { return hwstatus; }

public slots:
    void updateTime();

private slots:
    void on_button_apply_clicked();
    void on_buttonBox_rejected();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    CmdIndi(QWidget* parent, int idtvrkernel, int idcust, QString cust, int cmdcode, int objtype, int objsubtype);

    void setResult(bool succ, QString param0, QString param1, int param2, bool force);
    void setResult(bool succ, QString text);
    void updDetails(bool succ);
    void setFrameColor(const QColor& colour);
    // Takes height h, staying resizable in height.
    void takeHeight(int h);
    // Whether the point (x, y + h + 72) of the window lies on a screen.
    bool fitsScreen(int h) const;
    void leavePool();
    enum class Sent { yes, refused, failed };
    Sent sendAccepted();

    Ui_CmdIndi* ui;
    const Key key;
    const int idtvrkernel;
    const int idcust;
    const QString cust;
    const int cmdcode;
    const int objtype;
    const int objsubtype;
    quint32 serialnum = 0;
    QDateTime created;
    QTimer clock;
    HwstatusModel* hwstatus;
    StatesModel* states;
    bool hasResultFlag = false;
};

// The reported states of a poll, one row per card.
class CmdIndi::StatesModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    class StateItem : public velmor::tvra::cust::StateItem
    {
    public:
        StateItem(int idobj, int idcust, QString cust, int oldstate);

        int idobj;
        int oldstate;
        QString oldstateText;
        QColor oldBackground;
    };

    explicit StatesModel(QObject* parent = nullptr);
    ~StatesModel() override;

    // Updates the card's row, or appends one; true when a row was added.
    bool append(int idobj, int idcust, QString cust, int oldstate, int curstate, int curextstate, int curhwstate);
    const QList<StateItem*>& items() const { return rows; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<StateItem*> rows;
};

// The loops' hardware statuses of an arming check.
class CmdIndi::HwstatusModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit HwstatusModel(QObject* parent = nullptr);

    // Takes a copy sorted by card and zone number; true when it has records.
    bool set(QList<QSharedPointer<velmor::tvra::Hwstatusrec>> recs);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    bool setUp = false;

private:
    QList<QSharedPointer<velmor::tvra::Hwstatusrec>> recs;
};
