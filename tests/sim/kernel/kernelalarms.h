#pragma once

#include "kernelframe.h"

#include <QList>
#include <QMap>
#include <QString>

// The Kernel's messages about alarms, alarm reactions, the event tape and
// histories, built from their byte layouts independently of the workstation's
// record classes: single messages (1362, 16720 to 16723, 1372, 385, 16402,
// 1616, 8213, 12544) and bulk streams (1330, 1338, 1340, 1341, 1327, 1357,
// 16387) cut into chunks and closed by their end markers.
class KernelAlarms
{
public:
    struct Alarm
    {
        quint32 idalarm = 0;
        qint32 idpot = 1;
        qint32 idobj = -1;
        qint32 idcust = -1;
        qint32 custnum = 0;
        qint32 zonenum = -1;
        double dt = 0;             // TDateTime
        qint32 fact = 0;
        qint32 code = 0;
        qint32 aux = 0;
        QString loop;
        QString objname;
        QString codetext;
        QString address;
        QString evtext;
        QString details;
        bool withdrawn = false;
    };

    struct Event
    {
        qint32 idevent = 0;
        qint32 idcust = -1;
        qint32 custnum = 0;
        qint32 zonenum = -1;
        double dt = 0;             // TDateTime
        quint64 flags = 0;
        qint32 code = 0;
        QString evtext;
        qint32 idobj = -1;
        QString source;
        QString user;
        QString info;
        QString xo;
        QString details;
    };

    struct Update
    {
        qint32 fact = -1;          // -1: unchanged
        qint32 code = -1;          // -1: unchanged
        quint32 idalarm = 0;
    };

    struct Action
    {
        double dt = 0;
        qint32 value = 0;
        qint16 code = 0;           // 0: no action (16721)
        QString comment;
    };

    // One executor's reaction to one alarm (16720).
    struct Reaction
    {
        quint32 idalarm = 0;
        qint32 idcust = -1;
        qint32 idobj = -1;         // sent in version 2 only
        double dt = 0;
        qint32 idreact = -1;
        qint16 flags = 0;
        QList<Action> actions;
    };

    // One entry of 16721: mode 1 remove, 2 add or replace, 3 update.
    struct ReactChange
    {
        quint8 mode = 2;
        quint32 idalarm = 0;
        qint32 idowner = -1;
        qint32 idcust = -1;
        qint32 idobj = -1;
        qint16 flags = 0;
        double dt = 0;
        Action action;
    };

    static constexpr int alarmSize = 711;
    static constexpr int eventSize = 1324;
    static constexpr int archeventSize = 954;

    static QByteArray alarmkrn(const Alarm& alarm);
    static QByteArray eventorec(const Event& event);
    static QByteArray archevent(const Event& event);
    // A body behind its int32 size and CRC-32 (taken with the CRC zeroed);
    // the deltas spoil either field.
    static QByteArray guarded(const QByteArray& rest, int sizeDelta = 0, quint32 crcDelta = 0);

    // 1362: new, changed or withdrawn alarms.
    static KernelFrame alarmFrame(const QList<Alarm>& alarms, int sizeDelta = 0, quint32 crcDelta = 0);
    // 1330 ("AlarmDataEnd") or, guarded, 1340 ("AlarmData4End").
    static QList<KernelFrame> alarmList(quint16 code, const QList<Alarm>& alarms, int chunkSize = 4096);
    // 1338 ("AlarmData2End").
    static QList<KernelFrame> alarmChanges(const QList<quint32>& removed, const QList<Alarm>& added,
                                           int sizeDelta = 0, quint32 crcDelta = 0);
    // 1341 ("UpdateAlaVisAttrsEnd"); count -1 means the number of updates.
    static QList<KernelFrame> alarmUpdates(const QList<Update>& updates, int count = -1);
    // A bulk stream: the compressed body in chunks of the code, then the
    // code-36 end marker.
    static QList<KernelFrame> bulk(quint16 code, const QByteArray& body, const QString& endMarker,
                                   int chunkSize = 4096);

    // 16720: reactions grouped by alarm in the order given.
    static KernelFrame reactionsFrame(quint8 ver, const QList<Reaction>& reactions);
    static KernelFrame reactionChangesFrame(quint8 ver, const QList<ReactChange>& changes);
    static KernelFrame activeExecsFrame(const QList<qint32>& ids, quint8 ver = 1);
    // 16723; extra bytes are added to every entry to be skipped.
    static KernelFrame statusExecsFrame(const QMap<qint32, QString>& texts, quint8 ver = 1, int extra = 0);

    // 1372: events for the event tape.
    static KernelFrame evtapeFrame(const QList<Event>& events);
    // 385: a history page; count -1 means the number of events.
    static KernelFrame historyPageFrame(const QList<Event>& events, int count = -1, bool nopars = false);
    // 1327 ("ObjHistory2End") and 1357 ("HistoryPeriodEnd").
    static QList<KernelFrame> objEvents(const QList<Event>& events);
    static QList<KernelFrame> history(const QList<Event>& events);
    // 16387 in chunks, closed by 16402 with its dates and param1.
    static QList<KernelFrame> archiveHistory(const QList<Event>& events, double dt1, double dt2, qint32 param1);
    static KernelFrame archiveEndFrame(double dt1, double dt2, qint32 param1);

    static KernelFrame stopSoundFrame() { return KernelFrame(1616); }
    static KernelFrame deniedByReplFrame() { return KernelFrame(8213); }
    static KernelFrame videocamFrame(qint32 idcust, qint32 idobj, int alarm = -1);

    // `count` generated alarms with ids from `firstId` in messages of `perMessage`
    // alarms: single 1362 messages, or bulk streams of 1330 or 1340 each with its
    // end marker.
    static QList<KernelFrame> generated(quint16 code, int count, int perMessage, quint32 firstId = 1,
                                        qint32 idpot = 1);

    // The fields of a frame of these codes for the simulator's log; a null
    // text for any other code.
    static QString describe(quint16 code, const QByteArray& body);
};
