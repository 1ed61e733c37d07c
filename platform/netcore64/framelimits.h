#pragma once

// What one Kernel frame may carry, by its code: the sizes that the link's
// readers hold a message to (kernel/transport/linklimits.h names them for the
// link) and, from them, the largest body a frame of each code can really
// have on the wire. The transport checks a frame's length against it as soon
// as the frame's header is there; a body over it is passed over unread and
// never held, and the header alone is delivered in its place (the link reads
// such a frame as a message refused over its bound). Plain C++: the transport
// library includes it as well as the link.

#include <cstdint>

namespace netcore::framelimits {

// A bulk stream or chunked file, and a frame of a bulk or file code.
constexpr std::int64_t maxTransferBytes = std::int64_t(1) << 30;
// The text of one message, and a text reassembled from a bulk stream.
constexpr std::int64_t maxTextBytes = std::int64_t(4) << 20;
constexpr std::int64_t maxBulkTextBytes = std::int64_t(16) << 20;
// What a body of records may hold up the link's queue for: the link reads
// a body whole before it takes the next message (the alarm list 1330, the
// customers, the histories).
constexpr std::int64_t maxRecordBodyBytes = std::int64_t(128) << 20;
// Alarm bodies, bounded by what each can carry and no lower, so that a
// station whose alarms come by the tens of thousands in one body gets
// them all: an alarm record, and the guard (int32 size, uint32 CRC)
// before the bodies of 1338, 1340 and 1362.
constexpr std::int64_t alarmRecordBytes = 711;
constexpr std::int64_t alarmGuardBytes = 8;
// 1340 and 1362: records to the body's end, as many as the alarm list
// 1330 may hold, behind the guard.
constexpr std::int64_t maxAlarmListBytes = alarmGuardBytes + maxRecordBodyBytes;
// 1338: its int16 counts say at most 32,767 removals (a uint32 id each)
// and 32,767 additions.
constexpr std::int64_t maxAlarmChanges = 32767;
constexpr std::int64_t maxAlarmChangesBytes = alarmGuardBytes + 2 + 2 + maxAlarmChanges * (4 + alarmRecordBytes);
// 1341: its int32 count and as many updates of 16 bytes as the same bound
// holds.
constexpr std::int64_t maxAlarmUpdatesBytes = 4 + maxRecordBodyBytes;
// Records of one message (reactions, executors, the event tape, statuses,
// key tables, device information, scheme pack lists, a snapshot's links).
constexpr std::int64_t maxRecordsBytes = std::int64_t(16) << 20;
// A history page: its flag, its count and at most this many events.
constexpr int maxHistoryPageEvents = 1024;
constexpr std::int64_t historyEventBytes = 1324;
constexpr std::int64_t maxHistoryPageBytes = 5 + maxHistoryPageEvents * historyEventBytes;
constexpr std::int64_t maxReportBytes = std::int64_t(64) << 20;
constexpr std::int64_t maxPhotoBytes = std::int64_t(16) << 20;
constexpr std::int64_t maxInflatedFileBytes = std::int64_t(64) << 20;
// A message of a few fields (answers, progress lines, notices), and a frame
// of a code the workstation does not read.
constexpr std::int64_t maxFieldsBytes = std::int64_t(1) << 20;

// A frame begun that gets no further byte for this long ends the connection:
// a Kernel sending it keeps its bytes coming, and its keep-alives cannot pass
// a frame half sent.
constexpr int frameStallMs = 10000;

// The fields a compressed body may carry before its stream.
constexpr std::int64_t leadingFieldsBytes = 64;

// The largest body holding `plain` bytes compressed: the int32 plain count,
// then a zlib stream no longer than zlib's own bound for that many bytes.
constexpr std::int64_t packedBytes(std::int64_t plain)
{
    return leadingFieldsBytes + 4 + plain + (plain >> 12) + (plain >> 14) + (plain >> 25) + 13;
}

// The largest body a frame of `code` can carry.
constexpr std::int64_t maxFrameBody(unsigned int code)
{
    switch (code) {
    // Pieces of bulk streams, chunks of files, an object's file, the
    // snapshot: as large as a transfer.
    case 265: case 338: case 342: case 354: case 357: case 776: case 1300: case 1301: case 1327:
    case 1330: case 1338: case 1340: case 1341: case 1357: case 1371: case 1622: case 1637:
    case 1792: case 1793: case 1801: case 1808: case 1809: case 1810: case 1811: case 1812:
    case 16387:
    case 386: case 598: case 1148: case 1358:
        return maxTransferBytes;
    // Compressed texts: rights, XML events, the profile, firmwares, car
    // information, a device's commands.
    case 35: case 36: case 40: case 49: case 1140: case 1302: case 1359:
        return packedBytes(maxTextBytes);
    // Plain texts: string data of an object, reserve channels, progress lines.
    case 784: case 1116: case 1136: case 1143:
        return leadingFieldsBytes + maxTextBytes;
    case 1362:
        return packedBytes(maxAlarmListBytes);
    case 385:
        return packedBytes(maxHistoryPageBytes);
    case 1310:
        return packedBytes(maxReportBytes);
    // Compressed records.
    case 369: case 597: case 1184: case 1185: case 1372: case 16720: case 16721: case 16722: case 16723:
        return packedBytes(maxRecordsBytes);
    // Plain records: states (counted in 16 bits) and information states.
    case 1354: case 2378:
        return maxRecordsBytes;
    default:
        return maxFieldsBytes;
    }
}

} // namespace netcore::framelimits
