// The modal progress window "IDD_PROGRESS" (dialog ID 2116) of cut and engrave runs: a status
// line, a bar, Cancel and Pause. It implements the worker's CDW_KoltProgress: every display
// operation, called on the worker thread, becomes an event for the main thread and waits until the
// main thread has carried it out. A one-second timer ends the dialog once the worker has set
// finished ('ok  ', or 'not!' when cancelled). Closing the window cancels the work and releases a
// waiting worker; later updates return at once. While paused, the worker stops at its next update
// until Pause is pressed again, the run is cancelled or the window closes.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

#include "devices/drivers/CDW_KoltProgress.h"
#include "framework/CDW_Control.h"
#include "framework/CDW_Dialog.h"
#include "framework/TDW_WorkerChannel.h"

class CDW_KoltProgressDialog;

// What the dialog needs of the window that owns the run (the main window).
class CDW_KoltProgressHost {
 public:
  virtual ~CDW_KoltProgressHost() = default;
  // Called by StartWork when no worker starter was given; answers true.
  virtual bool StartProgressWork(CDW_KoltProgressDialog* dialog) {
    (void)dialog;
    return true;
  }
  // Called once the dialog has ended, with its code.
  virtual void OnProgressEnded(std::int32_t code) { (void)code; }
};

// The front end that starts the worker of a run (the engrave front end): it starts one worker
// thread that uses the progress and calls SetFinished(true) last.
class CDW_KoltProgressWorker {
 public:
  virtual ~CDW_KoltProgressWorker() = default;
  virtual bool StartWorker(CDW_KoltProgress* progress) = 0;
};

// Work on a thread of its own that a progress window may join once it has run for a while: the
// window is attached when it starts and ends once the work has finished, whichever comes first.
// A derived class joins the thread in its own destructor, before its members go.
class CDW_KoltProgressThread : public CDW_KoltProgressWorker {
 public:
  ~CDW_KoltProgressThread() override { Join(); }

  // True once the work is over, waiting at most seconds for it.
  bool WaitFinished(double seconds);
  // Waits for the thread; the progress window (if any) is not used after this.
  void Join() {
    if (thread_.joinable()) thread_.join();
  }
  // Main thread, from the progress window's start.
  bool StartWorker(CDW_KoltProgress* progress) final;

 protected:
  void Begin(std::function<void()> work);
  // Called with Lock() held when a window is attached before the work has finished.
  virtual void OnAttached(CDW_KoltProgress& progress) { (void)progress; }
  std::mutex& Lock() { return lock_; }
  // With Lock() held: the window attached so far, or null.
  CDW_KoltProgress* AttachedLocked() const { return progress_; }

 private:
  std::thread thread_;
  std::mutex lock_;
  std::condition_variable finishedChanged_;
  bool finished_ = false;
  CDW_KoltProgress* progress_ = nullptr;
};

// Worker event class and kinds.
inline constexpr std::uint32_t kProgressEventClass = FourCC("Thrc");
enum : std::uint32_t {
  kProgressUpdate = FourCC("Updt"),
  kProgressTerminate = FourCC("Term"),
  kProgressStatusText = FourCC("Upds"),
  kProgressUpdate2 = FourCC("Upd2"),
  kProgressRange = FourCC("Uprn"),
  kProgressPosition = FourCC("Upsp"),
  kProgressIncrement = FourCC("Upip"),
  kProgressImage = FourCC("Upim"),
  kProgressCancelEnable = FourCC("Uccn"),
  kProgressPauseState = FourCC("Ucps"),
  kProgressPauseAcknowledge = FourCC("Ucpk"),
  kProgressPauseEnable = FourCC("Ucp0"),
  kProgressPen = FourCC("UpnI"),
};

class CDW_KoltProgressDialog : public CDW_Dialog, public CDW_KoltProgress {
 public:
  static constexpr std::int32_t kDialogId = 2116;
  // The cut form (run context kept for the owner) and the engrave form.
  CDW_KoltProgressDialog(CDW_KoltProgressHost* host, void* runContext);
  CDW_KoltProgressDialog(CDW_KoltProgressHost* host, CDW_KoltProgressWorker* worker);
  ~CDW_KoltProgressDialog() override;

  // Runs "IDD_PROGRESS" modally; 'ok  ', 'not!', or -1 when the window cannot be made.
  std::int32_t Run();

  bool OnInitDialog() override;
  bool BindControls() override;
  bool InitControls() override;
  bool OnCommand(std::uint32_t id, EventRef* event) override;
  bool OnClose() override;
  bool OnOtherEvent(std::uint32_t eventClass, std::uint32_t eventKind, EventRef* event) override;

  virtual void EndWithCode(std::int32_t code);
  virtual bool StartWork();
  // Clears the flags, opens the worker channel, installs the event handler, (re)starts the timer.
  virtual bool Start();

  // CDW_KoltProgress, worker side (on the main thread they act at once).
  void Reset() override;
  void SetStatusText(const CDW_String& text) override;
  void SetStatusTextById(int stringId) override;
  void SetRange(int minimum, int maximum) override;
  using CDW_Dialog::GetPosition;
  int GetPosition() override { return position_.load(); }
  void SetPosition(int value) override;
  void Increment(int step) override;
  void EnableCancel(bool enable) override;
  void EnablePause(bool enable) override;
  void HidePause() override;
  void PostPen(const TDW_Pen& pen) override;
  void OnFinished() override {}
  void AcknowledgePause() override;

  void* GetRunContext() const { return runContext_; }
  CDW_Control& StatusText() { return status_; }
  CDW_Control& ProgressBar() { return bar_; }
  CDW_Control& CancelButton() { return cancel_; }
  CDW_Control& PauseButton() { return pause_; }

 private:
  static OSStatus AppEventHandler(EventHandlerCallRef next, EventRef event, void* userData);
  static void TimerProc(EventLoopTimerRef timer, void* userData);
  void Post(std::uint32_t kind, std::uint32_t value);
  void Perform(std::uint32_t kind, std::uint32_t value, EventRef event);
  void SetBar(int value);
  void StopWatching();
  // Worker side: gives the Pause button back once a press was taken in, and holds the worker
  // while paused.
  void HonourPause();
  // Main thread: wakes a worker held by a pause.
  void WakePausedWorker();

  CDW_KoltProgressHost* host_ = nullptr;
  void* runContext_ = nullptr;
  CDW_KoltProgressWorker* worker_ = nullptr;
  CDW_Control status_;
  CDW_Control bar_;
  CDW_Control cancel_;
  CDW_Control pause_;
  EventLoopTimerRef timer_ = nullptr;
  EventHandlerRef appHandler_ = nullptr;
  TDW_WorkerChannel channel_;
  std::atomic<int> position_{0};
  std::mutex pauseLock_;
  std::condition_variable pauseChanged_;
};
