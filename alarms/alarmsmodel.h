#pragma once

#include "alarms/alarmpotvolmeter.h"
#include "grdweb/reactarm.h"
#include "kernel/records/alarmrec.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QSet>
#include <QVector>

// The one list of the alarms active at this workstation: every Kernel
// connection's alarms, then the alarms the reaction web services hand to the
// operator, each group newest first. Fed only by the Director's signals, on
// the GUI thread; the pot views sort and filter it. Beside the rows it keeps
// the count of alarms per pot.
//
// A row is identified by its ids (connection and alarm id; web connection and
// the fields of the web key). The 32-bit keys of the roles AlarmHashRole,
// CustHashRole and ObjHashRole are there for other readers: two connections'
// alarms can share one, so no look-up here relies on them: rows are found
// through an index from connection and alarm id to the row.
//
// A new alarm goes into row 0 and is counted in its pot (the volmeter's
// newvalue, which the main window's tab counter and alert follow). On
// updTvrkernelAlarm the row takes the alarm's current record from the
// connection's Alarmcache. A change of an object (Director::hasObjUpdates,
// which every new alarm sends) repaints that object's rows once in the next
// turn of the event loop, however many alarms reported it (repaintObjects):
// a flood from one device costs one pass over the list per turn, not one per
// alarm.
//
// In a burst (the Director's moreFollow: further alarms already queued behind
// this one) a new Kernel alarm is counted at once but its row is held and
// inserted with the rest of the burst, in one insertion at the top, when the
// last of them comes or the event loop turns, whichever is first. Each row
// inserted at the top makes every pot view shift its whole mapping; one
// insertion per burst instead of one per alarm keeps the GUI thread abreast
// of a flood. Every other change of the Kernel rows and every look-up of one
// shows the held rows first, so the order of the Kernel's messages holds.
class AlarmsModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Section {
        SectionTime = 0,
        SectionCust = 1,
        SectionObj = 2,
        SectionLoop = 3,
        SectionAddress = 4,
        SectionInfo = 5,
        SectionAddinfo = 6,
        SectionTvrkernel = 7,
    };
    Q_ENUM(Section)
    static constexpr int sectionCount = 8;

    enum Role {
        PotRole = Qt::UserRole + 1,
        TimeRole,
        AlarmHashRole,
        CustHashRole,
        ObjHashRole,
        CurrentItemRole,
        CurangeItemRole,
    };
    Q_ENUM(Role)

    // The pot every web-service alarm is counted in ("Реагирование").
    static constexpr int webPot = 12;
    // The picture column 1 shows for an object with a camera.
    static constexpr const char* videocamPicture = ":/images/cam_16_1.png";

    static AlarmsModel* getInstance();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Column 0 of the alarm's row, or an invalid index. A Kernel alarm held
    // for its burst (addTvrkernelAlarm) is shown first.
    QModelIndex findTvrkernelAlarm(int idtvrkernel, uint idalarm);
    QModelIndex findTvrgrdwebAlarm(int idtvrgrdweb, const velmor::tvra::reactarm::ReactarmAlarmTrid& trid) const;
    // The alarm's position in its own list (0 newest), or -1.
    int getTvrkernelAlarm(int idtvrkernel, uint idalarm);
    int getTvrgrdwebAlarm(int idtvrgrdweb, const velmor::tvra::reactarm::ReactarmAlarmTrid& trid) const;

    uint hashTvrkernelAlarm(int idtvrkernel, uint idalarm) const;
    uint hashTvrkernelCust(int idtvrkernel, int idcust) const;
    uint hashTvrkernelObj(int idtvrkernel, int idobj) const;
    uint hashTvrgrdwebAlarm(int idtvrgrdweb, const velmor::tvra::reactarm::ReactarmAlarmTrid& trid) const;
    uint hashTvrgrdwebCust(int idtvrgrdweb, const velmor::tvra::reactarm::ReactarmCustTwid& twid) const;
    uint hashTvrgrdwebObj(int idtvrgrdweb, const velmor::tvra::reactarm::ReactarmDeviceTwid& twid) const;

    AlarmpotVolmeter volmeter;

public slots:
    // Counted at once; with moreFollow held and shown with the rest of its
    // burst in one insertion (see the class comment).
    void addTvrkernelAlarm(int idtvrkernel, SharedAlarmrec alarm, bool moreFollow = false);
    // Shows the Kernel alarms held for their burst, oldest lowest.
    void showHeldAlarms();
    void delTvrkernelAlarm(int idtvrkernel, uint idalarm);
    void updTvrkernelAlarm(int idtvrkernel, uint idalarm);
    void updTvrkernelObj(int idtvrkernel, int idobj);
    void addTvrgrdwebAlarm(int idtvrgrdweb, velmor::tvra::reactarm::SharedReactarmAlarm alarm);
    void delTvrgrdwebAlarm(int idtvrgrdweb, velmor::tvra::reactarm::ReactarmAlarmTrid trid);
    void updTvrgrdwebAlarm(int idtvrgrdweb, velmor::tvra::reactarm::ReactarmAlarmTrid trid);
    void updTvrgrdwebCust(int idtvrgrdweb, velmor::tvra::reactarm::ReactarmCustTwid twid);
    void updTvrgrdwebObj(int idtvrgrdweb, velmor::tvra::reactarm::ReactarmDeviceTwid twid);

signals:
    // A web alarm the service marks unconfirmed was shown for the first time.
    void showUnconfirmedTvrgrdwebAlarm(int idtvrgrdweb, velmor::tvra::reactarm::ReactarmAlarmTrid trid) const;

private:
    AlarmsModel();

    // Rows are stored oldest first, each with the sequence number it was
    // added under; position p of a list is element size - 1 - p. The Kernel
    // index maps a connection and alarm id to its sequence number, which a
    // binary search turns into the element.
    struct KernelRow
    {
        quint64 seq = 0;
        SharedAlarmrec rec;
    };
    struct WebRow
    {
        quint64 seq = 0;
        velmor::tvra::reactarm::SharedReactarmAlarm rec;
        // Set once the row was shown unconfirmed and announced; belongs to
        // the record held, a record taken in its place starts without it.
        mutable bool confirmed = false;
    };
    static quint64 kernelKey(int idtvrkernel, uint idalarm)
    {
        return (quint64(quint32(idtvrkernel)) << 32) | idalarm;
    }
    static bool sameAlarm(const velmor::tvra::reactarm::ReactarmAlarm& rec, int idtvrgrdweb,
                          const velmor::tvra::reactarm::ReactarmAlarmTrid& trid);

    int kernelCount() const { return kernelRows.size(); }
    // The element of the Kernel list, or -1.
    int kernelElement(int idtvrkernel, uint idalarm) const;
    int webElement(int idtvrgrdweb, const velmor::tvra::reactarm::ReactarmAlarmTrid& trid) const;
    int kernelRowOf(int element) const { return kernelRows.size() - 1 - element; }
    int webRowOf(int element) const { return kernelRows.size() + webRows.size() - 1 - element; }
    void repaintRow(int row, const QVector<int>& roles);
    // Repaints the rows of the objects noted since the last turn of the
    // event loop: one pass over the list and one signal per run of rows.
    void repaintObjects();

    QVariant kernelData(const velmor::tvra::Alarmrec& rec, int column, int role) const;
    QVariant webData(const WebRow& row, int column, int role) const;
    QVariant kernelBackground(const velmor::tvra::Alarmrec& rec, int column) const;

    QVector<KernelRow> kernelRows;
    QVector<WebRow> webRows;
    QHash<quint64, quint64> kernelIndex;
    // Kernel alarms counted but not yet in the rows, oldest first, and their
    // kernelKey.
    QVector<SharedAlarmrec> heldAlarms;
    QSet<quint64> heldKeys;
    quint64 nextSeq = 0;
    // Connection and object ids (kernelKey) whose rows wait for repaintObjects.
    QSet<quint64> objectsToRepaint;
};
