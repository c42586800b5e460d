#pragma once
// One console per user: a lock file in the runtime folder, held while the program runs.

#include <QLockFile>
#include <QString>
#include <memory>

class SingleInstance {
 public:
  // Lock file name inside the runtime folder.
  explicit SingleInstance(const QString& name = QStringLiteral("VERevedev.lock"));
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // True when this process now holds the lock (no other instance runs).
  // A lock left by a crashed process is taken over.
  bool Acquire();

 private:
  std::unique_ptr<QLockFile> lock_;
};
