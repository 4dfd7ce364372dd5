/*
 * Runs a modal wait window whose text, Cancel button and end can be controlled from a worker
 * thread. A worker's call is posted through channel_ as an application event, AppEventHandler
 * hands it to the channel for delivery, and OnOtherEvent makes the change on the main thread while
 * the worker waits. Calls made on the main thread act directly, since waiting there would block
 * the thread that has to answer. The atomic flags carry requests made before the window is up.
 */
#include "framework/CDW_KoltPleaseWaitDialog.h"

#include <memory>

#include "framework/InterfaceBundle.h"
#include "windowing/QtApplication.h"

namespace {
constexpr std::uint32_t kUpdate = FourCC("Updt");
constexpr std::uint32_t kTerminate = FourCC("Term");
constexpr std::uint32_t kText = FourCC("Upds");
constexpr std::uint32_t kCancelEnable = FourCC("Uccn");
constexpr Duration kCloseWaitMs = 2000;
}  // namespace

// The handler goes first, because it was installed with this object as its user data and must not
// be called once the object is gone.
CDW_KoltPleaseWaitDialog::~CDW_KoltPleaseWaitDialog() {
  if (appHandler_) RemoveEventHandler(appHandler_);
  channel_.Close();
}

bool CDW_KoltPleaseWaitDialog::OnInitDialog() {
  BindControls();
  return InitControls();
}

bool CDW_KoltPleaseWaitDialog::BindControls() {
  BindControl(FourCC("sSta"), text_);
  BindControl(FourCC("not!"), cancel_);
  return true;
}

bool CDW_KoltPleaseWaitDialog::InitControls() {
  text_.SetTitle("");
  // Applies a choice that EnableCancel recorded before the button existed.
  cancel_.Enable(cancelEnabled_.load());
  if (!channel_.Open()) return false;
  // OnClose leaves the handler installed, so a second run of the same object finds it here and
  // does not install it twice.
  if (!appHandler_) {
    const EventTypeSpec types[] = {{kPleaseWaitEventClass, kUpdate},
                                   {kPleaseWaitEventClass, kTerminate},
                                   {kPleaseWaitEventClass, kText},
                                   {kPleaseWaitEventClass, kCancelEnable}};
    if (InstallApplicationEventHandler(AppEventHandler, 4, types, this, &appHandler_) != noErr) {
      appHandler_ = nullptr;
      channel_.Close();
      return false;
    }
  }
  up_ = true;
  // A close asked for before the window was up: end as soon as the modal loop runs.
  EventLoopTimerRef timer = nullptr;
  InstallEventLoopTimer(GetMainEventLoop(), 0, 0, CloseRequestProc, this, &timer);
  return true;
}

// Fires once, from the running event loop, and removes its own timer. Both flags are tested
// because the window may have closed, or no close may have been asked for.
void CDW_KoltPleaseWaitDialog::CloseRequestProc(EventLoopTimerRef timer, void* userData) {
  RemoveEventLoopTimer(timer);
  auto* self = static_cast<CDW_KoltPleaseWaitDialog*>(userData);
  if (self->closeRequested_ && self->up_) self->EndWithCode(kDialogResultOk);
}

bool CDW_KoltPleaseWaitDialog::OnCommand(std::uint32_t id, EventRef*) {
  if (id != FourCC("not!")) return false;
  EndWithCode(kDialogResultCancel);
  return true;
}

void CDW_KoltPleaseWaitDialog::EndWithCode(std::int32_t code) { EndDialog(code); }

bool CDW_KoltPleaseWaitDialog::OnClose() {
  up_ = false;
  channel_.Close();  // a worker waiting on this window is released
  return CDW_Dialog::OnClose();
}

OSStatus CDW_KoltPleaseWaitDialog::AppEventHandler(EventHandlerCallRef next, EventRef event, void* userData) {
  auto* self = static_cast<CDW_KoltPleaseWaitDialog*>(userData);
  return self->channel_.Deliver(*self, next, event);
}

bool CDW_KoltPleaseWaitDialog::OnOtherEvent(std::uint32_t eventClass, std::uint32_t eventKind, EventRef* event) {
  if (eventClass != kPleaseWaitEventClass || !event) return false;
  std::uint32_t value = 0;
  // The value is 1 or 0 for the Cancel button, but for a text it is the key under which the
  // channel keeps the string. It stays 0 if the event has no such parameter.
  GetEventParameter(*event, kWorkerEventValue, typeUInt32, nullptr, sizeof value, nullptr, &value);
  if (eventKind == kText) {
    if (std::shared_ptr<CDW_String> text = channel_.TakePayload<CDW_String>(value)) text_.SetTitle(text->GetText());
  } else if (eventKind == kCancelEnable) {
    cancel_.Enable(value == 1);
  } else if (eventKind == kTerminate && up_) {
    channel_.Signal();  // release the worker before the channel closes with the window
    EndWithCode(kDialogResultOk);
  }
  return true;
}

void CDW_KoltPleaseWaitDialog::EnableCancel(bool enable) {
  // Stored before anything else, so that InitControls finds the choice if the window is not up
  // yet.
  cancelEnabled_ = enable;
  if (IsMainThread()) {
    if (up_) cancel_.Enable(enable);
    return;
  }
  channel_.PostAndWait(kPleaseWaitEventClass, kCancelEnable, enable ? 1 : 0, kDurationForever);
}

void CDW_KoltPleaseWaitDialog::SetText(const CDW_String& text) {
  if (IsMainThread()) {
    if (up_) text_.SetTitle(text.GetText());
    return;
  }
  channel_.PostPayloadAndWait(kPleaseWaitEventClass, kText, std::make_unique<CDW_String>(text), kDurationForever);
}

void CDW_KoltPleaseWaitDialog::Close() {
  // Set before up_ is looked at or an event is posted: a request too early for the window is then
  // found by CloseRequestProc. The bounded wait below lets the worker go on even if the main
  // thread does not answer.
  closeRequested_ = true;
  if (IsMainThread()) {
    if (up_) EndWithCode(kDialogResultOk);
    return;
  }
  channel_.PostAndWait(kPleaseWaitEventClass, kTerminate, 0, kCloseWaitMs);
}

bool CDW_ProgressHUD::Show(const TDW_ProgressHudParams&) {
  // DoModal blocks until the dialog has ended. The true below does not tell how it ended; result_
  // does, with the OK code after a requested close and the Cancel code after the button.
  result_ = dialog_.DoModal(GetMainNibRef(), "IDD_PLEASE_WAIT", nullptr, CDW_KoltPleaseWaitDialog::kDialogId);
  return true;
}
