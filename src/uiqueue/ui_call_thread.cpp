#include "uiqueue/ui_call_thread.h"

#include <QCoreApplication>
#include <QEvent>

namespace {

const QEvent::Type kDrainEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

}  // namespace

UiCallThread::UiCallThread(QObject* parent) : QObject(parent) {
  setObjectName(QStringLiteral("UiCallThread"));
  tickTimer_.setInterval(kTickIntervalMs);
  connect(&tickTimer_, &QTimer::timeout, this, &UiCallThread::CountTick);
}

UiCallThread::~UiCallThread() { Terminate(); }

bool UiCallThread::Post(uiqueue::Handler handler, void* target, std::int32_t first,
                          std::int32_t second) {
  return queue_.Post(handler, target, first, second);
}

void UiCallThread::SetPeriodicHandler(uiqueue::TickHandler handler, void* target) {
  queue_.SetPeriodicHandler(handler, target);
}

void UiCallThread::Resume() {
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

void UiCallThread::Terminate() {
  tickTimer_.stop();
  disconnect(&tickTimer_, &QTimer::timeout, this, &UiCallThread::CountTick);
  queue_.Stop();
}

void UiCallThread::CountTick() { queue_.CountTick(); }

void UiCallThread::customEvent(QEvent* event) {
  drainEventsPosted_.load(std::memory_order_acquire);
  if (event->type() == kDrainEvent) queue_.ServeDrain();
}
