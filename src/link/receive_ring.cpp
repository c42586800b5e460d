/*
 * Holds received messages in a single-producer, single-consumer ring of 32 slots. The producer
 * owns write_ and the consumer owns read_. Each side publishes its index with release after
 * touching the slot, and reads the other side's index with acquire.
 */
#include "link/receive_ring.h"

namespace seriallink {
namespace {

std::uint16_t Next(std::uint16_t index) {
  // Wraps from 31 back to 0.
  return static_cast<std::uint16_t>((index + 1u) % ReceiveRing::kSlots);
}

}  // namespace

bool ReceiveRing::Store(const LinkMessage& message) {
  const std::uint16_t w = write_.load(std::memory_order_relaxed);
  const std::uint16_t next = Next(w);
  // One slot always stays empty to tell full from empty. The acquire here orders the slot write
  // after the consumer's copy out of it.
  if (next == read_.load(std::memory_order_acquire)) return false;
  slots_[w] = message;
  // Publishes the slot. A consumer that sees the new index also sees the message.
  write_.store(next, std::memory_order_release);
  return true;
}

bool ReceiveRing::Take(LinkMessage& message) {
  const std::uint16_t r = read_.load(std::memory_order_relaxed);
  if (r == write_.load(std::memory_order_acquire)) return false;
  message = slots_[r];
  read_.store(Next(r), std::memory_order_release);
  return true;
}

void ReceiveRing::Forget() {
  // Moves the read index up to the write index, which drops every message stored so far.
  read_.store(write_.load(std::memory_order_acquire), std::memory_order_release);
}

std::size_t ReceiveRing::Count() const {
  const unsigned w = write_.load(std::memory_order_acquire);
  const unsigned r = read_.load(std::memory_order_acquire);
  // Example: write 2 and read 30 give (2 + 32 - 30) % 32 = 4 messages.
  return (w + kSlots - r) % kSlots;
}

}  // namespace seriallink
