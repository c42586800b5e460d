#include "uiqueue/vcl_synch_thread.h"

#include <QCoreApplication>
#include <QEvent>

namespace {

const QEvent::Type kDrainEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

}  // namespace

VCLSynchThread::VCLSynchThread(QObject* parent) : QObject(parent) {
  setObjectName(QStringLiteral("VCLSynchThread"));
  tickTimer_.setInterval(kTickIntervalMs);
  connect(&tickTimer_, &QTimer::timeout, this, &VCLSynchThread::CountTick);
}

VCLSynchThread::~VCLSynchThread() { Terminate(); }

bool VCLSynchThread::Post(uiqueue::Handler handler, void* target, std::int32_t first,
                          std::int32_t second) {
  return queue_.Post(handler, target, first, second);
}

void VCLSynchThread::SetPeriodicHandler(uiqueue::TickHandler handler, void* target) {
  queue_.SetPeriodicHandler(handler, target);
}

void VCLSynchThread::Resume() {
  if (started_) return;
  started_ = true;
  // Called on the queue's thread: the event runs the drain on this object's thread. The
  // count published after the event is made is read before the event is looked at, so the
  // hand-over is ordered in our own atomics too, not only inside the toolkit's queue.
  queue_.Start([this] {
    auto* event = new QEvent(kDrainEvent);
    drainEventsPosted_.fetch_add(1, std::memory_order_release);
    QCoreApplication::postEvent(this, event);
  });
}

void VCLSynchThread::Terminate() {
  tickTimer_.stop();
  disconnect(&tickTimer_, &QTimer::timeout, this, &VCLSynchThread::CountTick);
  queue_.Stop();
}

void VCLSynchThread::CountTick() { queue_.CountTick(); }

void VCLSynchThread::customEvent(QEvent* event) {
  drainEventsPosted_.load(std::memory_order_acquire);
  if (event->type() == kDrainEvent) queue_.ServeDrain();
}
