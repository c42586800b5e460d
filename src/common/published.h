#pragma once
// A value one thread publishes whole and other threads read: a reader takes the newest
// complete copy and keeps it for as long as it reads, however often a new one is
// published meanwhile. The guard is held only to copy a pointer.

#include <memory>
#include <mutex>
#include <utility>

template <typename T>
class Published {
 public:
  Published() : value_(std::make_shared<const T>()) {}

  std::shared_ptr<const T> Current() const {
    std::lock_guard lock(mutex_);
    return value_;
  }

  void Publish(T value) {
    auto fresh = std::make_shared<const T>(std::move(value));
    std::lock_guard lock(mutex_);
    value_.swap(fresh);  // the old copy is released outside any reader's hands
  }

 private:
  mutable std::mutex mutex_;
  std::shared_ptr<const T> value_;
};
