#pragma once
// Waiting on a 32-bit atomic with a time limit (std::atomic::wait has none): a thin layer over
// the Linux futex. The waiter re-reads the atomic afterwards; the atomic carries the ordering.

#include <atomic>
#include <chrono>
#include <cstdint>

namespace seriallink::futex {

// Sleeps while `word` holds `expected`, until woken or `limit` has passed (a negative limit
// waits without one). May return early; callers check their condition again.
void Wait(const std::atomic<std::uint32_t>& word, std::uint32_t expected,
          std::chrono::nanoseconds limit);

// Wakes every thread waiting on `word`.
void WakeAll(std::atomic<std::uint32_t>& word);

}  // namespace seriallink::futex
