// Standard alerts and sheets: a headline, a message, an icon and up to three buttons. Buttons carry
// the control signatures and command IDs 'ok  ' (default, item 1), 'not!' (cancel, item 2) and
// 'othr' (other, item 3). Main thread only.
#pragma once

#include "platform/CoreFoundation.h"
#include "windowing/CarbonTypes.h"

enum AlertType : SInt16 { kAlertStopAlert = 0, kAlertNoteAlert = 1, kAlertCautionAlert = 2, kAlertPlainAlert = 3 };
enum : SInt16 { kAlertStdAlertOKButton = 1, kAlertStdAlertCancelButton = 2, kAlertStdAlertOtherButton = 3 };
// Button texts: null means no such button; kAlertDefaultOKText / kAlertDefaultCancelText the
// system's "OK" / "Cancel".
inline const CFStringRef kAlertDefaultOKText = reinterpret_cast<CFStringRef>(-1);
inline const CFStringRef kAlertDefaultCancelText = reinterpret_cast<CFStringRef>(-1);
struct AlertStdCFStringAlertParamRec {
  UInt32 version = 0;
  bool movable = true;
  bool helpButton = false;
  CFStringRef defaultText = kAlertDefaultOKText;
  CFStringRef cancelText = nullptr;
  CFStringRef otherText = nullptr;
  SInt16 defaultButton = kAlertStdAlertOKButton;
  SInt16 cancelButton = 0;
  UInt16 position = 0;
  UInt32 flags = 0;
};
// The system's defaults: OK alone, default button 1.
OSStatus GetStandardAlertDefaultParams(AlertStdCFStringAlertParamRec* param, UInt32 version);
enum : UInt32 { kStdCFStringAlertVersionOne = 1 };

struct OpaqueDialogPtr;
using DialogRef = OpaqueDialogPtr*;

// The alert is an application-modal window; RunStandardAlert shows it, runs its modal loop, answers
// the button pressed (1, 2 or 3) and disposes it.
OSStatus CreateStandardAlert(AlertType type, CFStringRef headline, CFStringRef message,
                             const AlertStdCFStringAlertParamRec* param, DialogRef* outAlert);
OSStatus RunStandardAlert(DialogRef alert, void* filterProc, SInt16* outItemHit);
// A sheet: the same window as a sheet class window; shown with ShowSheetWindow on its parent. A hit
// on one of its buttons goes to the sheet window's handlers (and from there to the application).
OSStatus CreateStandardSheet(AlertType type, CFStringRef headline, CFStringRef message,
                             const AlertStdCFStringAlertParamRec* param, EventTargetRef notifyTarget,
                             DialogRef* outSheet);
WindowRef GetDialogWindow(DialogRef dialog);
// Disposes an alert or sheet that was not run by RunStandardAlert.
void DisposeDialog(DialogRef dialog);
