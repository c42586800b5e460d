/*
 * Detects new serial line errors by summing the driver's frame, parity, overrun, break and
 * buffer-overrun counters and comparing the sum with the one last seen. If the first read fails,
 * watching is turned off and no error is ever reported.
 */
#include "link/line_errors.h"

#include <linux/serial.h>
#include <sys/ioctl.h>

namespace seriallink {

std::optional<std::uint64_t> LineErrorWatch::ReadCount(int fd) {
  serial_icounter_struct counts{};
  if (ioctl(fd, TIOCGICOUNT, &counts) != 0) return std::nullopt;
  return static_cast<std::uint64_t>(counts.frame) + static_cast<std::uint64_t>(counts.parity) +
         static_cast<std::uint64_t>(counts.overrun) + static_cast<std::uint64_t>(counts.brk) +
         static_cast<std::uint64_t>(counts.buf_overrun);
}

void LineErrorWatch::Start(int fd) {
  const std::optional<std::uint64_t> count = ReadCount(fd);
  // Whether the counters could be read at Start decides support for the whole session.
  supported_ = count.has_value();
  count_ = count.value_or(0);
}

bool LineErrorWatch::ErrorSinceLastCheck(int fd) {
  if (!supported_) return false;
  const std::optional<std::uint64_t> count = ReadCount(fd);
  // Any change in the sum counts as an error. A failed read reports none and keeps the old
  // baseline.
  if (!count || *count == count_) return false;
  count_ = *count;
  return true;
}

}  // namespace seriallink
