/*
 * Carries notices from the controller to the user-interface thread, and link calls from the
 * controller to the serial link. QueuedNoticeSink turns each notice into a handler function, one
 * template instance per notice value. It posts that handler onto the UI callback queue together
 * with the ControllerEvents target and two integers; when the queue runs it, the handler casts the
 * target back and calls OnNotice. SerialLinkPort passes each LinkPort call straight on to a
 * SerialLink it holds by reference. The poster, target and link are all held by reference, so each
 * must outlive the object that holds it.
 */
#pragma once
// Carries the controller's notices onto the user-interface thread through the UI
// callback queue, and the link thread behind the controller's link port.

#include <chrono>
#include <thread>

#include "common/ui_queue.h"
#include "controller/link_port.h"
#include "controller/notices.h"
#include "link/serial_link.h"

namespace controller {

// What the user-interface side does with a notice (runs on the user-interface thread).
class ControllerEvents {
 public:
  virtual ~ControllerEvents() = default;
  virtual void OnNotice(Notice notice, std::int32_t first, std::int32_t second) = 0;
};

class QueuedNoticeSink : public NoticeSink {
 public:
  QueuedNoticeSink(uiqueue::UiCallbackPoster& poster, ControllerEvents& target) : poster_(poster), target_(target) {}

  // Posts the notice; a full queue is tried again every 10 ms until it takes the call.
  void Post(Notice notice, std::int32_t first, std::int32_t second) override {
    // The handler carries the notice in its template argument, so the queue only has to carry the
    // target pointer and the two integers. The retry loop blocks the posting thread for as long as
    // the queue stays full, with no limit on the number of tries.
    const uiqueue::Handler handler = HandlerOf(notice);
    while (!poster_.Post(handler, &target_, first, second)) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }

 private:
  // Each instance has the uiqueue::Handler signature, so the queue can call it with the void*
  // target it was given.
  template <Notice N>
  static void Dispatch(void* target, std::int32_t first, std::int32_t second) {
    // The target is always the &target_ passed in Post, so this cast gets back its real type.
    static_cast<ControllerEvents*>(target)->OnNotice(N, first, second);
  }
  static uiqueue::Handler HandlerOf(Notice n) {
    switch (n) {
      case Notice::SpeakerListGrown: return &Dispatch<Notice::SpeakerListGrown>;
      case Notice::SpeakerListChanged: return &Dispatch<Notice::SpeakerListChanged>;
      case Notice::ReplyListGrown: return &Dispatch<Notice::ReplyListGrown>;
      case Notice::ReplyListChanged: return &Dispatch<Notice::ReplyListChanged>;
      case Notice::ChannelRole: return &Dispatch<Notice::ChannelRole>;
      case Notice::ChannelChanged: return &Dispatch<Notice::ChannelChanged>;
      case Notice::ChannelTimeUp: return &Dispatch<Notice::ChannelTimeUp>;
      case Notice::SpeakerTalkRefused: return &Dispatch<Notice::SpeakerTalkRefused>;
      case Notice::ReplyTalkRefused: return &Dispatch<Notice::ReplyTalkRefused>;
      case Notice::BatteryRowChanged: return &Dispatch<Notice::BatteryRowChanged>;
      case Notice::UnitKeyPressed: return &Dispatch<Notice::UnitKeyPressed>;
      case Notice::StatusPanelText: return &Dispatch<Notice::StatusPanelText>;
      case Notice::WarningSound: return &Dispatch<Notice::WarningSound>;
      case Notice::CentralUnitAnswers: return &Dispatch<Notice::CentralUnitAnswers>;
      case Notice::UnitArmed: return &Dispatch<Notice::UnitArmed>;
      case Notice::VoteTimeChanged: return &Dispatch<Notice::VoteTimeChanged>;
      case Notice::FinalReadingStarted: return &Dispatch<Notice::FinalReadingStarted>;
      case Notice::BadReading: return &Dispatch<Notice::BadReading>;
      case Notice::BadReadingCountChanged: return &Dispatch<Notice::BadReadingCountChanged>;
      case Notice::BadReadingsRefresh: return &Dispatch<Notice::BadReadingsRefresh>;
      case Notice::VoteCountsChanged: return &Dispatch<Notice::VoteCountsChanged>;
      case Notice::VoteJobFinished: return &Dispatch<Notice::VoteJobFinished>;
    }
    // Reached only for a value that is not one of the listed enumerators; such a value is
    // delivered as SpeakerListGrown.
    return &Dispatch<Notice::SpeakerListGrown>;
  }

  // Held by reference: the poster and the target must outlive the sink.
  uiqueue::UiCallbackPoster& poster_;
  ControllerEvents& target_;
};

// The link thread as the controller's link port.
class SerialLinkPort : public LinkPort {
 public:
  explicit SerialLinkPort(seriallink::SerialLink& link) : link_(link) {}
  // Each override returns the link's own result unchanged, so success and failure mean just what
  // they mean for SerialLink.
  bool SendFrame(std::uint32_t address, const std::uint8_t* data, std::uint8_t count) override {
    return link_.SendFrame(address, data, count);
  }
  bool ReceiveMessage(std::uint32_t timeoutMs, std::uint8_t expectedType, LinkMessage& message) override {
    return link_.ReceiveMessage(timeoutMs, expectedType, message);
  }
  void FlushReceived() override { link_.FlushReceived(); }
  void SetLinkError(std::uint8_t code) override { link_.SetLinkError(code); }

 private:
  seriallink::SerialLink& link_;
};

}  // namespace controller
