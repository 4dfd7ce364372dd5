// The modal window "IDD_PLEASE_WAIT" (dialog ID 2219) shown while a device operation without
// measurable progress runs on a worker: a text line and Cancel. The worker changes the text,
// enables Cancel and asks the window to close through events; only the main thread, which owns the
// window, ever touches or closes it.
#pragma once

#include <atomic>
#include <cstdint>

#include "base/CDW_String.h"
#include "framework/CDW_Control.h"
#include "framework/CDW_Dialog.h"
#include "framework/TDW_WorkerChannel.h"

inline constexpr std::uint32_t kPleaseWaitEventClass = FourCC("Thpw");

class CDW_KoltPleaseWaitDialog : public CDW_Dialog {
 public:
  static constexpr std::int32_t kDialogId = 2219;
  CDW_KoltPleaseWaitDialog() = default;
  ~CDW_KoltPleaseWaitDialog() override;

  bool OnInitDialog() override;
  bool BindControls() override;
  bool InitControls() override;
  bool OnCommand(std::uint32_t id, EventRef* event) override;
  bool OnClose() override;
  bool OnOtherEvent(std::uint32_t eventClass, std::uint32_t eventKind, EventRef* event) override;
  virtual void EndWithCode(std::int32_t code);

  // Worker side: each posts its change and waits until the main thread has made it.
  virtual void EnableCancel(bool enable);
  void SetText(const CDW_String& text);
  // Worker side: asks the main thread to end the dialog with 'ok  ' and waits at most 2000 ms. A
  // request made before the window is up ends it as soon as it is.
  void Close();
  // Any thread: whether the window is up (set and cleared by the main thread).
  bool IsUp() const { return up_.load(); }

  CDW_Control& TextLine() { return text_; }
  CDW_Control& CancelButton() { return cancel_; }

 private:
  static OSStatus AppEventHandler(EventHandlerCallRef next, EventRef event, void* userData);
  static void CloseRequestProc(EventLoopTimerRef timer, void* userData);

  CDW_Control text_;
  CDW_Control bar_;  // never bound
  CDW_Control cancel_;
  EventHandlerRef appHandler_ = nullptr;
  TDW_WorkerChannel channel_;
  std::atomic<bool> cancelEnabled_{false};
  std::atomic<bool> up_{false};
  std::atomic<bool> closeRequested_{false};
};

// The owner's parameters (none is used by the display).
struct TDW_ProgressHudParams {
  std::uint32_t style = 0;
  WindowRef ownerWindow = nullptr;
  WindowRef parentWindow = nullptr;
};

// The owner object through which the main window and the device dialogs show the please-wait
// window while their worker runs. It must stay alive until Show has returned.
class CDW_ProgressHUD {
 public:
  CDW_ProgressHUD() = default;
  virtual ~CDW_ProgressHUD() = default;
  // Main thread: runs the please-wait window modally; returns when it has ended.
  bool Show(const TDW_ProgressHudParams& params);
  // Any thread.
  bool IsVisible() const { return dialog_.IsUp(); }
  // Worker side.
  bool Close() {
    dialog_.Close();
    return true;
  }
  CDW_KoltPleaseWaitDialog& Dialog() { return dialog_; }
  std::int32_t GetResult() const { return result_; }

 private:
  std::uint32_t word_ = 0;
  CDW_KoltPleaseWaitDialog dialog_;
  std::int32_t result_ = -1;
};
