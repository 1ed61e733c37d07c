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
// - The link client stops taking frames from the transport while its queue
//   holds more than maxQueuedBytes or maxQueuedFrames: the transport then
//   stops reading the socket and TCP's flow control holds the Kernel back.
namespace limits {
constexpr qint64 maxTransferBytes = qint64(1) << 30;
constexpr qint64 maxQueuedBytes = qint64(64) << 20;
constexpr int maxQueuedFrames = 20000;
} // namespace limits

} // namespace velmor::tvra
