#pragma once

#include "platform/netcore64/framelimits.h"

#include <QtGlobal>

namespace velmor::tvra {

// What a Kernel can make the workstation hold, in one place. No real Kernel
// comes near these; they keep a broken or hostile one from exhausting memory
// or disk.
//
// - The sizes come from the transport's table of what a frame of each code
//   can carry (platform/netcore64/framelimits.h): the transport passes over
//   a body longer than its code's, before it holds any of it, and hands
//   the link the frame's header alone, which the link reads as a body
//   refused: what waits for an answer of that code fails, a piece of a
//   bulk stream drops its stream, any other frame is logged.
// - A bulk stream or a chunked file larger than maxTransferBytes (1 GiB, the
//   transport's cap for a frame of a bulk or file code) is dropped with an
//   error line; a file's requester gets the transfer's failure text, and
//   the end of a dropped stream that a window waits for fails it.
// - Every compressed body is inflated only up to what a real message of its
//   code holds; a body announcing more is refused unread, and a zlib stream
//   that inflates past what it announced stops there. What waits for a
//   refused body ends as failed, never as complete or empty (a history, a
//   report, a search), and the link's log says why, once, as an error line.
// - Bulk bodies of records that a station may hold by the hundred thousand
//   are inflated in pieces of a MiB as their records are read, never whole:
//   the link reads a record at a time and looks at interrupted() between
//   records. A body is read whole before the next message, which waits in
//   the queue, so what a body may hold is what it may hold that queue up
//   for: customers 342, persons 1300, string data 1622, alarm lists 1330 and
//   histories 1327, 1357 and 16387 hold at most maxRecordBodyBytes (340,000
//   customers, 100,000 history events). Objects 776 keep the transfer
//   limit: a base of 2446-byte records can be that large, and a body ends at
//   its first record with an invalid id.
// - Alarm bodies hold what they can carry, so that no alarm a real Kernel
//   sends is refused: new alarms (1362) and the guarded alarm list (1340)
//   as many records as the alarm list 1330 (maxRecordBodyBytes, 188,000
//   alarms) behind their guard, alarm changes (1338) what their 16-bit
//   counts say (32,767 removals and 32,767 additions), alarm updates (1341)
//   maxRecordBodyBytes of updates behind their count. The reactions,
//   executors, event tape, hardware statuses, key tables, device information,
//   the scheme pack list and the snapshot's links hold at most
//   maxRecordsBytes; a history page (385) at most maxHistoryPageBytes (1024
//   events), far above the fifty or so a Kernel sends.
// - A prepared report (1310 and the report bulk bodies) holds at most
//   maxReportBytes, a key holder's photo (338) maxPhotoBytes.
// - A compressed chunked file (a plan image 386, a scheme pack 598) announces
//   its inflated size, at most maxInflatedFileBytes, and inflates to at most
//   that; the size counts against the connection's budget of open files
//   (maxOpenFileBytes, maxOpenFiles) while it inflates, and a size the budget
//   cannot take fails the transfer.
// - A compressed text is inflated only up to what a real message of its code
//   holds: maxTextBytes for the text of one message (rights, XML events, the
//   profile, a device's commands, firmwares and car information),
//   maxBulkTextBytes for a text reassembled from a bulk stream (a customer
//   search, premises). A text announcing more is refused unread, and a zlib
//   stream that inflates past what it announced stops there: a small frame
//   can make the link inflate no more than that.
// - All unfinished bulk streams of a connection share maxOpenStreamBytes; the
//   stream whose piece would go past it is dropped with an error line.
// - A connection assembles at most maxOpenFiles chunked files at once, whose
//   announced totals share maxOpenFileBytes; a chunk that would start one more
//   is dropped and its requester gets the transfer's failure text.
// - The link client stops taking frames from the transport while its queue
//   holds more than maxQueuedBytes or maxQueuedFrames: the transport then
//   stops reading the socket and TCP's flow control holds the Kernel back.
namespace limits {
namespace frames = netcore::framelimits;
constexpr qint64 maxTransferBytes = frames::maxTransferBytes;
constexpr qint64 maxTextBytes = frames::maxTextBytes;
constexpr qint64 maxBulkTextBytes = frames::maxBulkTextBytes;
constexpr qint64 maxRecordsBytes = frames::maxRecordsBytes;
// What a bulk body of records may hold up the queue for (see above): the
// link reads it whole before the next message.
constexpr qint64 maxRecordBodyBytes = frames::maxRecordBodyBytes;
// The alarm bodies (see above): each what it can carry.
constexpr qint64 alarmRecordBytes = frames::alarmRecordBytes;
constexpr qint64 maxAlarmListBytes = frames::maxAlarmListBytes;
constexpr qint64 maxAlarmChangesBytes = frames::maxAlarmChangesBytes;
constexpr qint64 maxAlarmUpdatesBytes = frames::maxAlarmUpdatesBytes;
constexpr int maxHistoryPageEvents = frames::maxHistoryPageEvents;
constexpr qint64 historyEventBytes = frames::historyEventBytes;
constexpr qint64 maxHistoryPageBytes = frames::maxHistoryPageBytes;
constexpr qint64 maxReportBytes = frames::maxReportBytes;
constexpr qint64 maxPhotoBytes = frames::maxPhotoBytes;
constexpr qint64 maxInflatedFileBytes = frames::maxInflatedFileBytes;
constexpr qint64 maxOpenStreamBytes = qint64(1) << 30;
constexpr int maxOpenFiles = 16;
constexpr qint64 maxOpenFileBytes = qint64(1) << 30;
constexpr qint64 maxQueuedBytes = qint64(64) << 20;
constexpr int maxQueuedFrames = 20000;
} // namespace limits

} // namespace velmor::tvra
