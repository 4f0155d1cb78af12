/*
 * Passes bytes between threads under one lock; when the queue is full new bytes are dropped, and
 * the next one accepted carries the overrun mark.
 */
#include "ports/received_queue.h"

namespace ports {

void ReceivedQueue::push(ReceivedByte byte) {
  std::lock_guard lock(mutex_);
  if (bytes_.size() >= capacity) {
    lost_ = true;
    return;
  }
  if (lost_) byte.errors.overrun = true;
  lost_ = false;
  bytes_.push_back(byte);
}

std::optional<ReceivedByte> ReceivedQueue::take(bool receiverFull) {
  std::lock_guard lock(mutex_);
  // A full receiver leaves the byte queued for a later call.
  if (receiverFull || bytes_.empty()) return std::nullopt;
  ReceivedByte byte = bytes_.front();
  bytes_.pop_front();
  return byte;
}

void ReceivedQueue::clear() {
  std::lock_guard lock(mutex_);
  bytes_.clear();
  lost_ = false;
}

}  // namespace ports
