#pragma once
// The waits between the console's tries to connect to a central unit that is not
// connected: the first wait, then each one twice the last, up to the longest.

#include <algorithm>
#include <chrono>

namespace app {

class ConnectBackOff {
 public:
  using Wait = std::chrono::milliseconds;

  // A first wait below a second, or a longest below the first, is taken as the first.
  void SetLimits(Wait first, Wait longest) {
    first_ = std::max(first, Wait(1000));
    longest_ = std::max(longest, first_);
    next_ = first_;
  }
  // The wait before the next try; the one after it is twice as long, up to the longest.
  Wait Next() {
    const Wait wait = next_;
    next_ = std::min(next_ * 2, longest_);
    return wait;
  }
  // A connect succeeded: the next loss starts again from the first wait.
  void Reset() { next_ = first_; }

 private:
  Wait first_{1000}, longest_{30000}, next_{1000};
};

}  // namespace app
