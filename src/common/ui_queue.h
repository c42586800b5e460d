#pragma once
// The posting side of the UI callback queue: how code without any window (the
// controller) has a call run on the user-interface thread.

#include <cstdint>

namespace uiqueue {

// A call the user-interface thread runs: the handler with its target and two arguments.
using Handler = void (*)(void* target, std::int32_t first, std::int32_t second);

class UiCallbackPoster {
 public:
  virtual ~UiCallbackPoster() = default;
  // Queues the call. False when the queue is full (nothing stored: try again later);
  // true when stored, and also when the queue has been told to end (the call is dropped).
  // Only one thread posts.
  virtual bool Post(Handler handler, void* target, std::int32_t first, std::int32_t second) = 0;
};

namespace detail {
template <class Method>
struct MethodClass;
template <class T>
struct MethodClass<void (T::*)(std::int32_t, std::int32_t)> {
  using Type = T;
};
}  // namespace detail

// A handler that calls a member function of the target:
//   poster.Post(&uiqueue::MemberHandler<&MainWindow::SpeakerListGrown>, form, 0, 0);
template <auto Method>
void MemberHandler(void* target, std::int32_t first, std::int32_t second) {
  using Target = typename detail::MethodClass<decltype(Method)>::Type;
  (static_cast<Target*>(target)->*Method)(first, second);
}

}  // namespace uiqueue
