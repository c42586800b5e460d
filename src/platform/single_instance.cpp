#include "platform/single_instance.h"

#include "platform/paths.h"

SingleInstance::SingleInstance(const QString& name)
    : lock_(std::make_unique<QLockFile>(paths::RuntimeFolder() + '/' + name)) {
  // A live holder keeps the lock however old it is; only a dead holder's lock is stale.
  lock_->setStaleLockTime(0);
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::Acquire() { return lock_->tryLock(0); }
