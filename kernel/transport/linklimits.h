#pragma once

#include <QtGlobal>

namespace velmor::tvra {

// What a Kernel can make the workstation hold, in one place. No real Kernel
// comes near these; they keep a broken or hostile one from exhausting memory
// or disk.
//
// - A bulk stream or a chunked file larger than maxTransferBytes (1 GiB, the
//   transport's own frame cap) is dropped with a warning; a file's requester
//   gets the transfer's failure text.
// - A compressed text is inflated only up to what a real message of its code
//   holds: maxTextBytes for the text of one message (rights, XML events, the
//   profile, a device's commands, firmwares and car information),
//   maxBulkTextBytes for a text reassembled from a bulk stream (a customer
//   search, premises). A text announcing more is refused unread, and a zlib
//   stream that inflates past what it announced stops there: a small frame
//   can make the link inflate no more than that.
// - All unfinished bulk streams of a connection share maxOpenStreamBytes; the
//   stream whose piece would go past it is dropped with a warning.
// - A connection assembles at most maxOpenFiles chunked files at once, whose
//   announced totals share maxOpenFileBytes; a chunk that would start one more
//   is dropped and its requester gets the transfer's failure text.
// - The link client stops taking frames from the transport while its queue
//   holds more than maxQueuedBytes or maxQueuedFrames: the transport then
//   stops reading the socket and TCP's flow control holds the Kernel back.
namespace limits {
constexpr qint64 maxTransferBytes = qint64(1) << 30;
constexpr qint64 maxTextBytes = qint64(4) << 20;
constexpr qint64 maxBulkTextBytes = qint64(16) << 20;
constexpr qint64 maxOpenStreamBytes = qint64(1) << 30;
constexpr int maxOpenFiles = 16;
constexpr qint64 maxOpenFileBytes = qint64(1) << 30;
constexpr qint64 maxQueuedBytes = qint64(64) << 20;
constexpr int maxQueuedFrames = 20000;
} // namespace limits

} // namespace velmor::tvra
