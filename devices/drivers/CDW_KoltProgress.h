// The progress interface a worker thread holds while a long job runs (a cut, an engrave, a device
// operation): status text, a bar, and the cancel, pause and finished flags. This base shows
// nothing; the progress dialog of the application gives the display operations effect by passing
// each one to the main thread and waiting until it is done, so they may only be called on the
// worker thread. Free of any windowing code, so that drivers can take it.
//
// Flags: cancelled and paused are written by the main thread (the dialog's buttons) and read by the
// worker; finished is written by the worker. SetFinished(true) must be the worker's last call.
#pragma once

#include <atomic>

#include "base/CDW_String.h"

struct TDW_Pen;

class CDW_KoltProgress {
 public:
  CDW_KoltProgress() = default;
  CDW_KoltProgress(const CDW_KoltProgress&) = delete;
  CDW_KoltProgress& operator=(const CDW_KoltProgress&) = delete;
  virtual ~CDW_KoltProgress() = default;

  // Clears every flag but pause-hidden, then position 0 and an empty status text.
  virtual void Reset() {
    cancelled_ = false;
    paused_ = false;
    finished_ = false;
    pauseAcknowledgePending_ = false;
    cancelEnabled_ = false;
    pauseAllowed_ = false;
    sendFlag_ = false;
    auxFlag_ = false;
    SetPosition(0);
    SetStatusText(CDW_String());
  }
  virtual void SetStatusText(const CDW_String& text) { (void)text; }
  // The localized string of the id (loaded on the calling thread).
  virtual void SetStatusTextById(int stringId) { (void)stringId; }
  // The bar runs from 0 to maximum (the minimum is not shown).
  virtual void SetRange(int minimum, int maximum) {
    (void)minimum;
    (void)maximum;
  }
  virtual int GetPosition() { return 0; }
  virtual void SetPosition(int value) { (void)value; }
  virtual void Increment(int step) { (void)step; }
  virtual void Hook1() {}
  virtual void Hook2() {}
  virtual void Hook3() {}
  virtual void Hook4() {}
  virtual void Hook5() {}
  virtual void Hook6() {}
  virtual void Hook7() {}
  virtual void SetCancelled(bool cancelled) { cancelled_ = cancelled; }
  virtual void EnableCancel(bool enable) { cancelEnabled_ = enable; }
  virtual void EnablePause(bool enable) { pauseAllowed_ = enable; }
  // Two flags kept for the drivers: sending to the machine has begun, and a second stage.
  virtual void SetSendFlag(bool on) { sendFlag_ = on; }
  virtual void SetAuxFlag(bool on) { auxFlag_ = on; }
  virtual void HidePause() {
    pauseHidden_ = true;
    pauseAllowed_ = false;
  }
  // Hands a pen record over for display; the base keeps nothing.
  virtual void PostPen(const TDW_Pen& pen) { (void)pen; }
  virtual void OnFinished() {}
  virtual void AcknowledgePause() {}

  // Stores finished and, when true, calls OnFinished.
  void SetFinished(bool finished) {
    finished_ = finished;
    if (finished) OnFinished();
  }

  bool IsCancelled() const { return cancelled_.load(std::memory_order_acquire); }
  // The flag itself, for a transport whose write must end as soon as the user cancels.
  const std::atomic<bool>* GetCancelFlag() const { return &cancelled_; }
  bool IsPaused() const { return paused_.load(std::memory_order_acquire); }
  bool IsFinished() const { return finished_.load(std::memory_order_acquire); }
  bool IsCancelEnabled() const { return cancelEnabled_; }
  bool IsPauseAllowed() const { return pauseAllowed_; }
  bool IsPauseHidden() const { return pauseHidden_; }
  bool GetSendFlag() const { return sendFlag_; }
  bool GetAuxFlag() const { return auxFlag_; }

 protected:
  std::atomic<bool> cancelled_{false};
  std::atomic<bool> paused_{false};
  std::atomic<bool> finished_{false};
  std::atomic<bool> cancelEnabled_{false};
  std::atomic<bool> pauseAllowed_{false};
  std::atomic<bool> sendFlag_{false};
  std::atomic<bool> auxFlag_{false};
  std::atomic<bool> pauseAcknowledgePending_{false};
  std::atomic<bool> pauseHidden_{false};
};
