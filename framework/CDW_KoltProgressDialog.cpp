/*
 * Runs a modal progress window for work done on another thread, with cancelling and pausing. A
 * worker's update first waits out any pause, then travels through channel_ as an application event
 * to OnOtherEvent and Perform, which change the controls on the main thread; the worker resumes
 * when that is done. Cancel and Pause just set flags that the worker side looks at. The window
 * does not end on Cancel: a timer polls for the finished flag and ends it with the matching
 * result.
 */
#include "framework/CDW_KoltProgressDialog.h"

#include <chrono>
#include <memory>
#include <utility>

#include "document/TDW_Pen.h"
#include "framework/InterfaceBundle.h"
#include "windowing/QtApplication.h"

namespace {
constexpr int kPauseTitleResume = 1142;  // shown while paused
constexpr int kPauseTitlePause = 1141;
// How often the window looks whether the work is done: often enough that it closes as the work
// ends, not up to a second later.
constexpr EventTimerInterval kFinishedPoll = 50 * kEventDurationMillisecond;
// The handler is installed for exactly these kinds. A kind that is posted but not listed would not
// reach it, and its sender, waiting without a time limit, would not be released by delivery.
constexpr std::uint32_t kKinds[] = {
    FourCC("Updt"), FourCC("Term"), FourCC("Upds"), FourCC("Upd2"), FourCC("Uprn"), FourCC("Upsp"),
    FourCC("Upip"), FourCC("Upim"), FourCC("Uccn"), FourCC("Ucps"), FourCC("Ucpk"), FourCC("Ucp0"),
    FourCC("Ucc0"), FourCC("Ucr0"), FourCC("Usms"), FourCC("Uscs"), FourCC("Usfs"), FourCC("Usss"),
    FourCC("Uems"), FourCC("Uecs"), FourCC("Uefs"), FourCC("UpnI"),
};

void SetTitleFromId(CDW_Control& control, int stringId) {
  CDW_String title(stringId);
  control.SetTitle(title.GetText());
}
}  // namespace

// Answers true at once if the work is already over and false when the time runs out first. The
// predicate keeps a spurious wake-up from being taken for the end.
bool CDW_KoltProgressThread::WaitFinished(double seconds) {
  std::unique_lock<std::mutex> guard(lock_);
  return finishedChanged_.wait_for(guard, std::chrono::duration<double>(seconds), [this] { return finished_; });
}

// The work may end before or after the window appears. Storing progress_ and testing finished_
// under one lock covers both: either the end is reported here, or the thread in Begin finds
// progress_ set. OnAttached runs with lock_ held, so it must not call WaitFinished, which takes
// the same lock.
bool CDW_KoltProgressThread::StartWorker(CDW_KoltProgress* progress) {
  std::lock_guard<std::mutex> guard(lock_);
  progress_ = progress;
  if (finished_)
    progress->SetFinished(true);
  else
    OnAttached(*progress);
  return true;
}

// The thread uses this object until its last statement, so the object must outlive it. Begin must
// not be called again while thread_ is joinable, since assigning to a joinable std::thread
// terminates the program.
void CDW_KoltProgressThread::Begin(std::function<void()> work) {
  thread_ = std::thread([this, work = std::move(work)] {
    work();
    CDW_KoltProgress* progress = nullptr;
    {
      std::lock_guard<std::mutex> guard(lock_);
      finished_ = true;
      progress = progress_;
    }
    finishedChanged_.notify_all();
    // Last: the window may end (and go) once it sees the work finished.
    if (progress != nullptr) progress->SetFinished(true);
  });
}

CDW_KoltProgressDialog::CDW_KoltProgressDialog(CDW_KoltProgressHost* host, void* runContext)
    : host_(host), runContext_(runContext) {}

CDW_KoltProgressDialog::CDW_KoltProgressDialog(CDW_KoltProgressHost* host, CDW_KoltProgressWorker* worker)
    : host_(host), worker_(worker) {}

CDW_KoltProgressDialog::~CDW_KoltProgressDialog() {
  StopWatching();
  channel_.Close();
}

std::int32_t CDW_KoltProgressDialog::Run() { return DoModal(GetMainNibRef(), "IDD_PROGRESS", nullptr, kDialogId); }

// The work starts last: InitControls clears the finished and cancelled flags through Start, and
// would wipe out the report of work that had ended already.
bool CDW_KoltProgressDialog::OnInitDialog() {
  BindControls();
  InitControls();
  StartWork();
  return true;
}

bool CDW_KoltProgressDialog::BindControls() {
  BindControl(FourCC("sSta"), status_);
  BindControl(FourCC("pbCt"), bar_);
  BindControl(FourCC("not!"), cancel_);
  BindControl(FourCC("bPau"), pause_);
  return true;
}

bool CDW_KoltProgressDialog::InitControls() {
  status_.SetTitle("");
  SetBar(0);
  cancel_.Enable(IsCancelEnabled());
  pause_.Enable(IsPauseAllowed() && IsCancelEnabled());
  if (IsPauseHidden()) pause_.Show(false);
  return Start();
}

// Brings the flags back to their initial state and removes an earlier timer and handler, so a
// repeated start does not leave two of them. The channel is opened before the handler that
// delivers its events is installed.
bool CDW_KoltProgressDialog::Start() {
  cancelled_ = false;
  paused_ = false;
  finished_ = false;
  pauseAcknowledgePending_ = false;
  StopWatching();
  if (!channel_.Open()) return false;
  EventTypeSpec types[sizeof kKinds / sizeof kKinds[0]];
  for (std::size_t i = 0; i < sizeof kKinds / sizeof kKinds[0]; ++i) types[i] = {kProgressEventClass, kKinds[i]};
  if (InstallApplicationEventHandler(AppEventHandler, UInt32(sizeof kKinds / sizeof kKinds[0]), types, this,
                                     &appHandler_) != noErr) {
    appHandler_ = nullptr;
    channel_.Close();  // nobody would release the worker's updates
    return false;
  }
  InstallEventLoopTimer(GetMainEventLoop(), kFinishedPoll, kFinishedPoll, TimerProc, this, &timer_);
  return true;
}

// A worker object takes precedence over the host. With neither, nothing is started and the answer
// is still true.
bool CDW_KoltProgressDialog::StartWork() {
  if (worker_) return worker_->StartWorker(this);
  return host_ ? host_->StartProgressWork(this) : true;
}

void CDW_KoltProgressDialog::StopWatching() {
  if (timer_) RemoveEventLoopTimer(timer_);
  timer_ = nullptr;
  if (appHandler_) RemoveEventHandler(appHandler_);
  appHandler_ = nullptr;
}

void CDW_KoltProgressDialog::TimerProc(EventLoopTimerRef, void* userData) {
  auto* self = static_cast<CDW_KoltProgressDialog*>(userData);
  if (!self->IsFinished()) return;
  // Stopped before ending, so that no further tick can end the dialog a second time. Work that ran
  // to its end still counts as cancelled if Cancel was pressed meanwhile.
  self->StopWatching();
  self->EndWithCode(self->IsCancelled() ? kDialogResultCancel : kDialogResultOk);
}

void CDW_KoltProgressDialog::EndWithCode(std::int32_t code) {
  EndDialog(code);
  if (host_) host_->OnProgressEnded(code);
}

bool CDW_KoltProgressDialog::OnClose() {
  // A window closed before the work is over cancels it; the worker is released and its later
  // updates return at once.
  if (!IsFinished()) cancelled_ = true;
  StopWatching();
  channel_.Close();
  // A paused worker tests the cancelled flag and the channel again when it wakes, so both must
  // have changed before this call; woken earlier, it could go back to sleep.
  WakePausedWorker();
  return CDW_Dialog::OnClose();
}

bool CDW_KoltProgressDialog::OnCommand(std::uint32_t id, EventRef*) {
  if (id == FourCC("not!")) {
    cancelEnabled_ = false;
    cancel_.Enable(false);
    pause_.Enable(false);
    cancelled_ = true;
    // A paused worker would not notice the cancelling by itself. Woken, it leaves the loop in
    // HonourPause although paused_ may still be set.
    WakePausedWorker();
    return true;
  }
  if (id == FourCC("bPau")) {
    if (IsPauseAllowed()) {
      // The button stays disabled until the worker acknowledges the press, which keeps a second
      // press from overtaking the first. Pressing once sets paused_ and the title for resuming;
      // the next press clears paused_ and wakes the worker.
      pause_.Enable(false);
      const bool nowPaused = !IsPaused();
      paused_ = nowPaused;
      pauseAcknowledgePending_ = true;
      SetTitleFromId(pause_, nowPaused ? kPauseTitleResume : kPauseTitlePause);
      WakePausedWorker();
    }
    return true;
  }
  return false;
}

OSStatus CDW_KoltProgressDialog::AppEventHandler(EventHandlerCallRef next, EventRef event, void* userData) {
  auto* self = static_cast<CDW_KoltProgressDialog*>(userData);
  return self->channel_.Deliver(*self, next, event);
}

bool CDW_KoltProgressDialog::OnOtherEvent(std::uint32_t eventClass, std::uint32_t eventKind, EventRef* event) {
  if (eventClass != kProgressEventClass || !event) return false;
  std::uint32_t value = 0;
  GetEventParameter(*event, kWorkerEventValue, typeUInt32, nullptr, sizeof value, nullptr, &value);
  Perform(eventKind, value, *event);
  return true;
}

void CDW_KoltProgressDialog::SetBar(int value) {
  bar_.SetValue(value);
  // Read back from the bar instead of copied from value, so position_ agrees with what the control
  // really holds.
  position_ = bar_.GetValue();
}

// Runs on the main thread, either for a delivered event or directly from Post with a null event. A
// direct call has no payload to collect, so the status text is skipped then; SetStatusText sets it
// itself on that thread.
void CDW_KoltProgressDialog::Perform(std::uint32_t kind, std::uint32_t value, EventRef event) {
  switch (kind) {
    case kProgressStatusText:
      if (event) {
        if (std::shared_ptr<CDW_String> text = channel_.TakePayload<CDW_String>(value)) status_.SetTitle(text->GetText());
      }
      break;
    case kProgressRange:
      bar_.SetMinimum(0);
      bar_.SetMaximum(std::int32_t(value));
      break;
    case kProgressPosition: SetBar(std::int32_t(value)); break;
    // A negative step survives the trip through the unsigned value: -1 travels as 0xFFFFFFFF and
    // is -1 again after this cast.
    case kProgressIncrement: SetBar(bar_.GetValue() + std::int32_t(value)); break;
    case kProgressCancelEnable: cancel_.Enable(value == 1); break;
    case kProgressPauseState:
      pause_.Enable(false);
      SetTitleFromId(pause_, value == 1 ? kPauseTitleResume : kPauseTitlePause);
      break;
    case kProgressPauseAcknowledge: pause_.Enable(true); break;
    case kProgressPauseEnable: pause_.Enable(value == 1); break;
    case kProgressPen:
      if (std::shared_ptr<TDW_Pen> pen = channel_.TakePayload<TDW_Pen>(value)) pen->Release();
      break;
    default: break;  // kinds without an action still release the worker
  }
}

void CDW_KoltProgressDialog::Post(std::uint32_t kind, std::uint32_t value) {
  if (IsMainThread()) {
    Perform(kind, value, nullptr);  // waiting here would wait for this very thread
    return;
  }
  // Holds the update back while the window is paused, so every worker call that goes through Post
  // is also a point where the work can stop.
  HonourPause();
  channel_.PostAndWait(kProgressEventClass, kind, value, kDurationForever);
}

void CDW_KoltProgressDialog::HonourPause() {
  if (IsMainThread()) return;
  // Answers a press that is already pending before the worker may go to sleep, so the button can
  // be used to resume.
  AcknowledgePause();
  bool held = false;
  {
    // The lock covers just the test and the wait. It must be released before the acknowledgement
    // below, which waits for the main thread, while that thread may itself be waiting for
    // pauseLock_ in WakePausedWorker.
    std::unique_lock<std::mutex> guard(pauseLock_);
    while (IsPaused() && !IsCancelled() && channel_.IsOpen()) {
      held = true;
      pauseChanged_.wait(guard);
    }
  }
  if (held) AcknowledgePause();  // the press that resumed
}

// Call this after changing a flag that HonourPause tests; the woken worker checks its conditions
// again and sleeps on if none has changed.
void CDW_KoltProgressDialog::WakePausedWorker() {
  // Taken so that a worker between its test and its wait cannot miss the change.
  { std::lock_guard<std::mutex> guard(pauseLock_); }
  pauseChanged_.notify_all();
}

void CDW_KoltProgressDialog::Reset() {
  CDW_KoltProgress::Reset();
  // Puts the next look at the finished flag a full 50 ms from now.
  if (timer_) SetEventLoopTimerNextFireTime(timer_, kFinishedPoll);
}

void CDW_KoltProgressDialog::SetStatusText(const CDW_String& text) {
  if (IsMainThread()) {
    status_.SetTitle(text.GetText());
    return;
  }
  HonourPause();
  // The worker sends its own copy of the text, which the main thread collects with TakePayload.
  channel_.PostPayloadAndWait(kProgressEventClass, kProgressStatusText, std::make_unique<CDW_String>(text),
                              kDurationForever);
}

void CDW_KoltProgressDialog::SetStatusTextById(int stringId) { SetStatusText(CDW_String(stringId)); }

// The lower bound is not passed on, as Perform starts the bar at 0: SetRange(10, 50) gives 0 to
// 50.
void CDW_KoltProgressDialog::SetRange(int, int maximum) { Post(kProgressRange, std::uint32_t(maximum)); }

void CDW_KoltProgressDialog::SetPosition(int value) { Post(kProgressPosition, std::uint32_t(value)); }

void CDW_KoltProgressDialog::Increment(int step) { Post(kProgressIncrement, std::uint32_t(step)); }

void CDW_KoltProgressDialog::EnableCancel(bool enable) {
  CDW_KoltProgress::EnableCancel(enable);
  Post(kProgressCancelEnable, enable ? 1 : 0);
}

void CDW_KoltProgressDialog::EnablePause(bool enable) {
  CDW_KoltProgress::EnablePause(enable);
  Post(kProgressPauseEnable, enable ? 1 : 0);
}

// Before the window exists, or from a worker, only the flag is recorded; InitControls reads it
// when the window is set up.
void CDW_KoltProgressDialog::HidePause() {
  CDW_KoltProgress::HidePause();
  if (IsMainThread() && GetWindow()) pause_.Show(false);
}

// Goes to the channel without HonourPause, so a pause does not hold it back.
void CDW_KoltProgressDialog::PostPen(const TDW_Pen& pen) {
  if (IsMainThread()) return;
  channel_.PostPayloadAndWait(kProgressEventClass, kProgressPen, std::make_unique<TDW_Pen>(pen), kDurationForever);
}

void CDW_KoltProgressDialog::AcknowledgePause() {
  // The exchange reads and clears the flag in one step, so each press is acknowledged at most
  // once.
  if (!pauseAcknowledgePending_.exchange(false)) return;
  // Straight to the channel: a post through Post would wait on the pause it reports.
  if (IsMainThread())
    Perform(kProgressPauseAcknowledge, 0, nullptr);
  else
    channel_.PostAndWait(kProgressEventClass, kProgressPauseAcknowledge, 0, kDurationForever);
}
