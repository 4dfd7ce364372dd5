/*
 * Exercises the event loop together with the timers, semaphores, modal loops, handler chains and
 * mouse tracking that run on it. Most tests install handlers whose data pointer leads to a local
 * record, run a loop until a handler, timer or queued answer ends it, and then check the record.
 * Worker threads post numbered events to the main queue and wait on semaphores that the main
 * thread signals or deletes. Handlers must be removed before the records they point to are used no
 * more, which is why the fixture keeps a list of them.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "windowing/CarbonEvents.h"
#include "windowing/HIView.h"
#include "windowing/MacWindows.h"
#include "windowing/Multiprocessing.h"
#include "windowing/QtApplication.h"
#include "windowing/QtTestHooks.h"


namespace {
// The tests' events have a class of their own, so the handlers installed for it do not see
// ordinary window or control events.
constexpr UInt32 kEventClassTest = FourCC("test");
constexpr EventParamName kParamSequence = FourCC("seq ");

class QtLoop : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(EnsureQtApplication()); }
  void TearDown() override {
    // Handler data points at locals of the test body, which are gone by now, so the handlers go
    // before closing windows can send further events.
    for (EventHandlerRef h : handlers_) RemoveEventHandler(h);
    TestDisposeAllWindows();
  }
  void Install(EventTargetRef target, EventHandlerUPP proc, UInt32 kind, void* data) {
    const EventTypeSpec type{kEventClassTest, kind};
    EventHandlerRef h = nullptr;
    ASSERT_EQ(InstallEventHandler(target, proc, 1, &type, data, &h), noErr);
    handlers_.push_back(h);
  }
  WindowRef NewWindow() {
    // Rect lists top, left, bottom, right: this one is 200 high and 300 wide.
    const Rect r{50, 50, 250, 350};
    WindowRef w = nullptr;
    EXPECT_EQ(CreateNewWindow(kMovableModalWindowClass, kWindowStandardHandlerAttribute, &r, &w), noErr);
    return w;
  }
  std::vector<EventHandlerRef> handlers_;
};

TEST_F(QtLoop, TimersFireAndMayRemoveThemselves) {
  struct State {
    int oneShot = 0, repeats = 0;
    EventLoopTimerRef repeating = nullptr;
  } state;
  EventLoopTimerRef once = nullptr;
  // An interval of 0 makes the timer fire once, after 10 ms.
  ASSERT_EQ(InstallEventLoopTimer(GetMainEventLoop(), 0.01, 0, [](EventLoopTimerRef, void* d) {
    ++static_cast<State*>(d)->oneShot;
  }, &state, &once), noErr);
  // Fires at about 5, 10 and 15 ms and quits on the third, so the loop is still running when the
  // 10 ms one-shot falls due.
  ASSERT_EQ(InstallEventLoopTimer(GetMainEventLoop(), 0.005, 0.005, [](EventLoopTimerRef t, void* d) {
    auto* s = static_cast<State*>(d);
    if (++s->repeats == 3) {
      RemoveEventLoopTimer(t);
      QuitApplicationEventLoop();
    }
  }, &state, &state.repeating), noErr);
  RunApplicationEventLoop();
  EXPECT_EQ(state.oneShot, 1);
  EXPECT_EQ(state.repeats, 3);
  // A one-shot timer that has fired keeps a valid reference until it is removed.
  EXPECT_EQ(RemoveEventLoopTimer(once), noErr);
}

// The test fills in reply and expected before the loop runs, and OnPosted adds to the rest. With
// expected left at 0 the handler never quits the loop, since at least one entry is stored before
// the comparison.
struct Received {
  std::vector<int> sequence;
  MPSemaphoreID reply = nullptr;
  int expected = 0;
  bool onMainThread = true;
};

OSStatus OnPosted(EventHandlerCallRef, EventRef event, void* data) {
  auto* r = static_cast<Received*>(data);
  // Stays -1 if the event carries no number, which matches no number the tests post.
  int seq = -1;
  GetEventParameter(event, kParamSequence, typeSInt32, nullptr, sizeof seq, nullptr, &seq);
  r->sequence.push_back(seq);
  r->onMainThread = r->onMainThread && IsMainThread();
  // Signals before the quit check, so the worker's last wait is answered even though the same
  // event ends the loop.
  if (r->reply) MPSignalSemaphore(r->reply);
  if (int(r->sequence.size()) == r->expected) QuitApplicationEventLoop();
  return noErr;
}

void Post(int seq, EventTargetRef target) {
  EventRef e = nullptr;
  CreateEvent(nullptr, kEventClassTest, 1, 0, 0, &e);
  SetEventParameter(e, kParamSequence, typeSInt32, sizeof seq, &seq);
  // With no target given, the event carries no target parameter, and the tests receive it at the
  // application's target.
  if (target) SetEventParameter(e, kEventParamPostTarget, typeEventTargetRef, sizeof target, &target);
  PostEventToQueue(GetMainEventQueue(), e, kEventPriorityStandard);
  // Drops the creator's reference; the queue holds its own until the event has been delivered.
  ReleaseEvent(e);
}

TEST_F(QtLoop, WorkerEventsReachTheMainThreadInOrder) {
  Received received;
  received.expected = 400;
  Install(GetApplicationEventTarget(), OnPosted, 1, &received);
  // All 400 events signal, but the worker waits only 200 times, so counts can pile up. The limit
  // of 1000 keeps any signal from being turned away.
  ASSERT_EQ(MPCreateSemaphore(1000, 0, &received.reply), noErr);
  std::atomic<int> timeouts{0};
  std::thread worker([&] {
    for (int i = 0; i < 200; ++i) Post(i, nullptr);
    // Then one at a time, each answered through the semaphore.
    for (int i = 200; i < 400; ++i) {
      Post(i, nullptr);
      // The bounded wait turns a lost answer into a counted time-out instead of a worker that
      // never ends and blocks join().
      if (MPWaitOnSemaphore(received.reply, 2000) == kMPTimeoutErr) ++timeouts;
    }
  });
  RunApplicationEventLoop();
  worker.join();
  ASSERT_EQ(received.sequence.size(), 400u);
  for (int i = 0; i < 400; ++i) ASSERT_EQ(received.sequence[i], i);
  EXPECT_TRUE(received.onMainThread);
  EXPECT_EQ(timeouts.load(), 0);
  EXPECT_EQ(MPDeleteSemaphore(received.reply), noErr);
}

// Whether the thread sleeps: the state in its stat line is S.
bool ThreadSleeps(pid_t thread) {
  std::ifstream stat("/proc/self/task/" + std::to_string(thread) + "/stat");
  const std::string line((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // The thread's name stands in parentheses and may itself contain spaces or a ')', so the search
  // runs from the end. In "77 (test) S 1" the last ')' is at 8 and the state at 10. An unreadable
  // file gives an empty line and so false.
  const std::size_t nameEnd = line.rfind(')');
  return nameEnd != std::string::npos && nameEnd + 2 < line.size() && line[nameEnd + 2] == 'S';
}

TEST_F(QtLoop, AWindowClosedFirstNeitherGetsLateEventsNorStrandsItsWorker) {
  // The worker waits for the window's answer when the window closes, or comes to wait afterwards.
  for (const bool waitingAtClose : {true, false}) {
    SCOPED_TRACE(waitingAtClose ? "waiting when the window closes" : "coming to wait after it closed");
    WindowRef window = NewWindow();
    Received toWindow;
    Install(GetWindowEventTarget(window), OnPosted, 1, &toWindow);
    Received toApp;
    // The worker's second event, sent without a target, is the one that ends the loop.
    toApp.expected = 1;
    Install(GetApplicationEventTarget(), OnPosted, 1, &toApp);
    MPSemaphoreID progress = nullptr;
    ASSERT_EQ(MPCreateSemaphore(1, 0, &progress), noErr);
    std::atomic<OSStatus> waited{noErr};
    std::atomic<pid_t> workerThread{0};
    std::atomic<bool> posted{false}, closed{false};
    EventTargetRef windowTarget = GetWindowEventTarget(window);
    std::thread worker([&] {
      Post(1, windowTarget);
      // Stored before posted is set, so the main thread finds a valid thread id once it sees
      // posted.
      workerThread = gettid();
      posted = true;
      if (!waitingAtClose)
        while (!closed) std::this_thread::yield();
      waited = MPWaitOnSemaphore(progress, kDurationForever);  // the window's answer never comes
      Post(2, nullptr);
    });
    // The window closes before the main loop delivers anything; closing releases the worker. Once
    // it has posted, the worker has nothing to sleep on but the semaphore.
    while (!posted) std::this_thread::yield();
    // Bounds the wait for the worker to fall asleep, so the main thread cannot spin here for good.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    if (waitingAtClose)
      while (!ThreadSleeps(workerThread) && std::chrono::steady_clock::now() < giveUp) std::this_thread::yield();
    // Event 1 is still in the queue at this point, addressed to the window that now goes away.
    DisposeWindow(window);
    // Deleting the semaphore is what wakes a waiting worker. closed is set only afterwards, so in
    // the other round the worker always waits on an id that is already deleted.
    MPDeleteSemaphore(progress);
    closed = true;
    RunApplicationEventLoop();
    worker.join();
    EXPECT_TRUE(toWindow.sequence.empty());
    EXPECT_EQ(toApp.sequence, std::vector<int>{2});
    // A wait under way ends as deleted; a later one finds no semaphore.
    EXPECT_EQ(waited.load(), waitingAtClose ? kMPDeletedErr : kMPInvalidIDErr);
    // toWindow and toApp end with this round, so their handlers must go too; the list is cleared
    // so that TearDown does not remove them a second time.
    for (EventHandlerRef h : handlers_) RemoveEventHandler(h);
    handlers_.clear();
  }
}

TEST(Semaphore, TimeOutsCountsAndStaleIds) {
  MPSemaphoreID s = nullptr;
  // Limit 2, starting count 1: the immediate wait takes the count to 0, the 30 ms wait times out,
  // two signals raise it to 2 and a third is refused.
  ASSERT_EQ(MPCreateSemaphore(2, 1, &s), noErr);
  EXPECT_EQ(MPWaitOnSemaphore(s, kDurationImmediate), noErr);
  EXPECT_EQ(MPWaitOnSemaphore(s, 30), kMPTimeoutErr);
  EXPECT_EQ(MPSignalSemaphore(s), noErr);
  EXPECT_EQ(MPSignalSemaphore(s), noErr);
  EXPECT_EQ(MPSignalSemaphore(s), kMPInsufficientResourcesErr);
  EXPECT_EQ(MPDeleteSemaphore(s), noErr);
  EXPECT_EQ(MPWaitOnSemaphore(s, 10), kMPInvalidIDErr);
  EXPECT_EQ(MPDeleteSemaphore(s), kMPInvalidIDErr);
  // A starting count of 2 above a limit of 1 is refused.
  EXPECT_EQ(MPCreateSemaphore(1, 2, &s), paramErr);
}

TEST_F(QtLoop, ModalLoopsNest) {
  WindowRef outer = NewWindow(), inner = NewWindow();
  std::vector<std::string> log;
  // Answers are taken in the order queued: the outer loop gets this one, and the loop it starts
  // for the inner window gets the next.
  TestQueueModalAnswer([&](WindowRef w) {
    log.push_back("outer up");
    EXPECT_EQ(GetFrontModalWindow(), w);
    ShowWindow(inner);
    RunAppModalLoopForWindow(inner);  // takes the next answer
    log.push_back("inner done");
    QuitAppModalLoopForWindow(w);
  });
  TestQueueModalAnswer([&](WindowRef w) {
    log.push_back("inner up");
    EXPECT_EQ(GetFrontModalWindow(), w);
    // Asks the outer loop to quit while the inner one is still on top. "inner done" in the log
    // shows that the outer answer still ran to its end.
    QuitAppModalLoopForWindow(outer);  // the outer loop ends only after this one
    QuitAppModalLoopForWindow(w);
  });
  ShowWindow(outer);
  EXPECT_EQ(RunAppModalLoopForWindow(outer), noErr);
  EXPECT_EQ(log, (std::vector<std::string>{"outer up", "inner up", "inner done"}));
  EXPECT_EQ(GetFrontModalWindow(), nullptr);
  // A window disposed inside its own loop ends the loop.
  WindowRef gone = NewWindow();
  TestQueueModalAnswer([](WindowRef w) { DisposeWindow(w); });
  EXPECT_EQ(RunAppModalLoopForWindow(gone), noErr);
  EXPECT_FALSE(IsValidWindowPtr(gone));
}

struct Order {
  std::vector<std::string> log;
};
OSStatus First(EventHandlerCallRef next, EventRef event, void* data) {
  static_cast<Order*>(data)->log.push_back("newest");
  // Runs the rest of the chain, the window's handler included, before returning. That puts "newest
  // after next" last and makes the window's noErr the result of the whole send.
  const OSStatus s = CallNextEventHandler(next, event);
  static_cast<Order*>(data)->log.push_back("newest after next");
  return s;
}
OSStatus Second(EventHandlerCallRef, EventRef, void* data) {
  static_cast<Order*>(data)->log.push_back("older");
  // Declining the event lets it travel on to the window; noErr here would end the chain at the
  // control.
  return eventNotHandledErr;
}
OSStatus AtWindow(EventHandlerCallRef, EventRef, void* data) {
  static_cast<Order*>(data)->log.push_back("window");
  return noErr;
}

TEST_F(QtLoop, EventsVisitNewestHandlersFirstThenTheParents) {
  WindowRef w = NewWindow();
  ControlRef button = nullptr;
  const Rect r{10, 10, 30, 90};
  ASSERT_EQ(CreatePushButtonControl(w, &r, nullptr, &button), noErr);
  Order order;
  Install(GetWindowEventTarget(w), AtWindow, 1, &order);
  // Second goes in before First, so First is the newest handler and is called first.
  Install(GetControlEventTarget(button), Second, 1, &order);
  Install(GetControlEventTarget(button), First, 1, &order);
  EventRef e = nullptr;
  CreateEvent(nullptr, kEventClassTest, 1, 0, 0, &e);
  EXPECT_EQ(SendEventToEventTarget(e, GetControlEventTarget(button)), noErr);
  ReleaseEvent(e);
  EXPECT_EQ(order.log, (std::vector<std::string>{"newest", "older", "window", "newest after next"}));
}

TEST_F(QtLoop, TrackingFollowsADragUntilRelease) {
  WindowRef w = NewWindow();
  ShowWindow(w);
  std::vector<MouseTrackingResult> results;
  EventLoopTimerRef timer = nullptr;
  // The test itself blocks in TrackMouseLocation, so a timer supplies the pointer's move and click
  // while that call runs the loop.
  InstallEventLoopTimer(GetMainEventLoop(), 0.01, 0, [](EventLoopTimerRef t, void* d) {
    auto* window = static_cast<WindowRef>(d);
    TestSendMouseMove(window, 40, 40);
    TestSendMouseClick(window, 60, 50);
    RemoveEventLoopTimer(t);
  }, w, &timer);
  for (;;) {
    Point p;
    MouseTrackingResult result = kMouseTrackingTimedOut;
    ASSERT_EQ(TrackMouseLocation(nullptr, &p, &result), noErr);
    results.push_back(result);
    if (result == kMouseTrackingMouseReleased) break;
    // Fails the test on the tenth result without a release instead of looping on.
    ASSERT_LT(results.size(), 10u);
  }
  EXPECT_EQ(results.front(), kMouseTrackingMouseMoved);
  // Once the pointer rests, a time-out ends the wait.
  HIPoint p;
  MouseTrackingResult result = kMouseTrackingMouseMoved;
  // Results left over from the drag may come first, so up to five waits of 20 ms are allowed for
  // the time-out to appear.
  for (int i = 0; i < 5 && result != kMouseTrackingTimedOut; ++i)
    EXPECT_EQ(TrackMouseLocationWithOptions(nullptr, 0, 0.02, &p, nullptr, &result), noErr);
  EXPECT_EQ(result, kMouseTrackingTimedOut);
}
}  // namespace
