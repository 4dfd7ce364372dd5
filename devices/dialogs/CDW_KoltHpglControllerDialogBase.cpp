/*
 * Common behaviour of the controller dialogs: it owns a jog pad, forwards the dialog's key events
 * to it and shows the head position as text in inches. The pad's centre button leads back through
 * a static callback to ShowPosition. An event loop timer, started and stopped on request, calls
 * OnTimer through another static callback. Help pages are loaded into a bound view from the help
 * folder, with a language fallback.
 */
#include "devices/dialogs/CDW_KoltHpglControllerDialogBase.h"

#include <string>

#include "devices/drivers/CDW_KoltDevice.h"
#include "framework/InstallerFiles.h"
#include "framework/TDW_AppSettings.h"

namespace {

constexpr UInt32 kControllerKeyTab = 48;

}  // namespace

// The timer callback is prepared here, but no timer runs until StartTimer is called.
CDW_KoltHpglControllerDialogBase::CDW_KoltHpglControllerDialogBase(CDW_KoltControllerOwner* owner,
                                                                   CDW_KoltDevice* driver)
    : owner_(owner), driver_(driver) {
  timerProc_ = NewEventLoopTimerUPP(TimerProc);
  jogPad_.reset(CreateJogPad());
}

// The timer holds a raw pointer to this dialog, so it must be removed before the object goes away.
CDW_KoltHpglControllerDialogBase::~CDW_KoltHpglControllerDialogBase() { StopTimer(); }

CDW_KoltControlBladeMoverHpgl* CDW_KoltHpglControllerDialogBase::CreateJogPad() {
  return new CDW_KoltControlBladeMoverHpgl(this, driver_, kPadSize);
}

bool CDW_KoltHpglControllerDialogBase::PreTranslateEvent(EventRef* event) {
  (void)event;
  return false;
}

// The pad's callback receives this dialog as its user value, which PositionCallback casts back.
// InitAll comes last, once the controls are bound, and its result becomes the result of the
// initialisation.
bool CDW_KoltHpglControllerDialogBase::OnInitDialog() {
  if (jogPad_) {
    BindControl(FourCC("uDir"), *jogPad_);
    jogPad_->SetCentreHandler(PositionCallback, this);
  }
  BindControl(FourCC("sPos"), positionText_);
  positionText_.SetTextById(kPositionTextId, true);
  return InitAll();
}

// Command ids are compared with the dialog result codes. OK counts as handled whatever OnOk
// returns.
bool CDW_KoltHpglControllerDialogBase::OnCommand(std::uint32_t id, EventRef* event) {
  (void)event;
  if (id == static_cast<std::uint32_t>(kDialogResultCancel)) {
    OnCancel();
    return true;
  }
  if (id == static_cast<std::uint32_t>(kDialogResultOk)) {
    OnOk();
    return true;
  }
  return false;
}

// Tab is swallowed even when there is no pad. For other keys the pad decides: it returns false for
// anything but an arrow, or while it is switched off.
bool CDW_KoltHpglControllerDialogBase::OnKeyDown(EventRef* event) {
  if (event == nullptr || *event == nullptr) return false;
  UInt32 keyCode = 0, modifiers = 0;
  GetEventParameter(*event, kEventParamKeyCode, typeUInt32, nullptr, sizeof keyCode, nullptr, &keyCode);
  GetEventParameter(*event, kEventParamKeyModifiers, typeUInt32, nullptr, sizeof modifiers, nullptr,
                    &modifiers);
  // Tab would move the focus off the pad and lose the arrow keys.
  if (keyCode == kControllerKeyTab) return true;
  if (!jogPad_) return false;
  return jogPad_->OnKeyDown(static_cast<int>(keyCode), static_cast<int>(modifiers));
}

// Passes the release on so the pad can clear its pressed arrow, but always returns false, leaving
// the event unhandled.
bool CDW_KoltHpglControllerDialogBase::OnKeyUp(EventRef* event) {
  if (event == nullptr || *event == nullptr || !jogPad_) return false;
  char character = 0;
  UInt32 modifiers = 0;
  GetEventParameter(*event, kEventParamKeyMacCharCodes, typeChar, nullptr, sizeof character, nullptr,
                    &character);
  GetEventParameter(*event, kEventParamKeyModifiers, typeUInt32, nullptr, sizeof modifiers, nullptr,
                    &modifiers);
  jogPad_->OnKeyUp(character, static_cast<int>(modifiers));
  return false;
}

// Device units are divided by the units per inch: at 1000 per inch, 2500 and 500 show as (2.50,
// 0.50). Without a driver or a positive resolution the old text stays, which also avoids dividing
// by zero.
void CDW_KoltHpglControllerDialogBase::ShowPosition(int* x, int* y) {
  const double unitsPerInch = driver_ != nullptr ? driver_->UnitsPerInch() : 0.0;
  if (x == nullptr || y == nullptr || unitsPerInch <= 0) return;
  positionText_.Format(true, "(%.2f, %.2f)", *x / unitsPerInch, *y / unitsPerInch);
}

void CDW_KoltHpglControllerDialogBase::PositionCallback(int* x, int* y, void* user) {
  if (user != nullptr) static_cast<CDW_KoltHpglControllerDialogBase*>(user)->ShowPosition(x, y);
}

void CDW_KoltHpglControllerDialogBase::TimerProc(EventLoopTimerRef timer, void* user) {
  (void)timer;
  if (user != nullptr) static_cast<CDW_KoltHpglControllerDialogBase*>(user)->OnTimer();
}

// A second call while the timer runs returns true without installing another. The same interval
// serves as the first delay and the repeat period.
bool CDW_KoltHpglControllerDialogBase::StartTimer() {
  if (timerInstalled_) return true;
  if (InstallEventLoopTimer(GetMainEventLoop(), kTimerSeconds * kEventDurationSecond,
                            kTimerSeconds * kEventDurationSecond, timerProc_, this, &timer_) != noErr) {
    timer_ = nullptr;
    return false;
  }
  timerInstalled_ = true;
  return true;
}

// Can be called at any time, also when no timer was started, and clears both fields so that
// StartTimer can install a new one.
bool CDW_KoltHpglControllerDialogBase::StopTimer() {
  if (timerInstalled_ && timer_ != nullptr) RemoveEventLoopTimer(timer_);
  timer_ = nullptr;
  timerInstalled_ = false;
  return true;
}

bool CDW_KoltHpglControllerDialogBase::OnOk() {
  EndDialog(kDialogResultOk);
  return true;
}

void CDW_KoltHpglControllerDialogBase::OnCancel() { EndDialog(kDialogResultCancel); }

// The view attaches to the bound area's control, so the binding has to succeed first.
bool CDW_KoltHpglControllerDialogBase::BindHelpView() {
  if (!BindControl(FourCC("uHlp"), helpArea_)) return false;
  return helpView_.Attach(helpArea_.GetControl());
}

// helpFolder_ must be set beforehand, as both lookups use it. For the name "cut" the fallback is
// cut_EN.html in that folder.
bool CDW_KoltHpglControllerDialogBase::ShowHelpPage(const char* name) {
  if (name == nullptr) return false;
  CDW_FilePath page;
  GetHintPagePath(name, helpFolder_, GetAppSettings(), page);
  // Without a page for the language the default language's page is shown.
  if (!page.Exists()) page.SetToFolderItem((std::string(name) + "_EN.html").c_str(), helpFolder_);
  return helpView_.LoadFile(page);
}

// Builds the path Hints/hpgl/name step by step under the resources folder. It does not check that
// the folder exists.
CDW_FilePath CDW_KoltHpglControllerDialogBase::HintFolderFor(const char* name) {
  CDW_FilePath resources, hints, hpgl, folder;
  resources.SetToResourcesFolder();
  hints.SetToFolderItem("Hints", resources);
  hpgl.SetToFolderItem("hpgl", hints);
  folder.SetToFolderItem(name, hpgl);
  return folder;
}
