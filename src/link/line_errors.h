#pragma once
// Line errors as the serial driver counts them (break, framing, parity, overrun), read with
// TIOCGICOUNT. Devices without these counters (a pseudo-terminal) report none.

#include <cstdint>
#include <optional>

namespace seriallink {

class LineErrorWatch {
 public:
  // Takes the device's current counts as the baseline.
  void Start(int fd);

  // True when the device has counted a line error since the last call (or `Start`).
  bool ErrorSinceLastCheck(int fd);

 private:
  static std::optional<std::uint64_t> ReadCount(int fd);

  bool supported_ = false;
  std::uint64_t count_ = 0;
};

}  // namespace seriallink
