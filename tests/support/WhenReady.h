// Waiting in tests on the state that matters, not on the order of two timers.
#pragma once

#include <functional>
#include <utility>

#include "windowing/CarbonEvents.h"

namespace kolt::test {

// Calls action once, as soon as ready() holds, polling from the main event loop (a nested modal
// loop included).
inline void WhenReady(std::function<bool()> ready, std::function<void()> action) {
  struct Poll {
    std::function<bool()> ready;
    std::function<void()> action;
  };
  auto* poll = new Poll{std::move(ready), std::move(action)};
  EventLoopTimerRef timer = nullptr;
  InstallEventLoopTimer(GetMainEventLoop(), 0.01, 0.01, [](EventLoopTimerRef t, void* data) {
    auto* p = static_cast<Poll*>(data);
    if (!p->ready()) return;
    RemoveEventLoopTimer(t);
    p->action();
    delete p;
  }, poll, &timer);
}

}  // namespace kolt::test
