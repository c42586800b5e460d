/*
 * Waits on and wakes a 32-bit atomic through the Linux futex system call, using the atomic's own
 * storage as the futex word. The private variants are used, so only threads of this process share
 * the word.
 */
#include "link/futex.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <climits>

namespace seriallink::futex {
namespace {

static_assert(sizeof(std::atomic<std::uint32_t>) == sizeof(std::uint32_t));
static_assert(std::atomic<std::uint32_t>::is_always_lock_free);

std::uint32_t* Address(const std::atomic<std::uint32_t>& word) {
  // The futex word is the atomic's own storage (same size, lock-free).
  return const_cast<std::uint32_t*>(reinterpret_cast<const std::uint32_t*>(&word));
}

}  // namespace

void Wait(const std::atomic<std::uint32_t>& word, std::uint32_t expected,
          std::chrono::nanoseconds limit) {
  timespec timeout{};
  timespec* timeoutArg = nullptr;
  // A negative limit passes a null timeout, which means no limit. For example, 1,500,000,000 ns
  // becomes 1 s plus 500,000,000 ns.
  if (limit.count() >= 0) {
    timeout.tv_sec = static_cast<time_t>(limit.count() / 1'000'000'000);
    timeout.tv_nsec = static_cast<long>(limit.count() % 1'000'000'000);
    timeoutArg = &timeout;
  }
  // The call returns at once if the word no longer holds `expected`. Its result and errors are
  // ignored; the caller re-reads the word.
  syscall(SYS_futex, Address(word), FUTEX_WAIT_PRIVATE, expected, timeoutArg, nullptr, 0);
}

void WakeAll(std::atomic<std::uint32_t>& word) {
  // INT_MAX asks the kernel to wake every waiter.
  syscall(SYS_futex, Address(word), FUTEX_WAKE_PRIVATE, INT_MAX, nullptr, nullptr, 0);
}

}  // namespace seriallink::futex
