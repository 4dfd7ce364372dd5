// The base of the dialogs that drive a cutter live while the user watches (set origin, replace
// tool, the print-and-cut wizards): a jog pad bound to 'uDir', the head position in 'sPos', a hint
// page view in 'uHlp' and an event-loop timer. Arrow keys go to the pad (Tab is swallowed); the
// dialog ends with 'ok  ' or 'not!'. Main thread only; the timer fires on the main event loop.
#pragma once

#include <cstdint>
#include <memory>

#include "base/CDW_FilePath.h"
#include "devices/dialogs/CDW_KoltControlBladeMoverHpgl.h"
#include "devices/dialogs/CDW_KoltControllerOwner.h"
#include "framework/CDW_Control.h"
#include "framework/CDW_ControlStaticText.h"
#include "framework/CDW_Dialog.h"
#include "windowing/CDW_WebBrowserControl.h"

class CDW_KoltDevice;

class CDW_KoltHpglControllerDialogBase : public CDW_Dialog {
 public:
  static constexpr int kPadSize = 160;
  static constexpr int kPositionTextId = 10021;
  static constexpr double kTimerSeconds = 2.0;

  // owner and driver are borrowed (either may be null); creates the jog pad.
  CDW_KoltHpglControllerDialogBase(CDW_KoltControllerOwner* owner, CDW_KoltDevice* driver);
  // Removes the timer when installed; the pad goes with the dialog.
  ~CDW_KoltHpglControllerDialogBase() override;

  bool PreTranslateEvent(EventRef* event) override;
  bool BindControls() override { return true; }
  bool InitControls() override { return true; }
  // Binds the pad to 'uDir' with PositionCallback as its centre handler, binds 'sPos' (text 10021),
  // then InitAll.
  bool OnInitDialog() override;
  // 'ok  ' runs OnOk, 'not!' OnCancel; other codes are not handled.
  bool OnCommand(std::uint32_t id, EventRef* event) override;
  // Tab (key code 48) is swallowed; other keys go to the pad, whose answer is returned.
  bool OnKeyDown(EventRef* event) override;
  bool OnKeyRepeat(EventRef* event) override { return OnKeyDown(event); }
  // Hands the key to the pad; false.
  bool OnKeyUp(EventRef* event) override;

  // Shows "(%.2f, %.2f)" of the position divided by the driver's units per inch.
  virtual void ShowPosition(int* x, int* y);
  virtual void CallCancel() { OnCancel(); }
  virtual void CallOk() { OnOk(); }
  virtual void OnTimer() {}
  // Installs a 2-second repeating timer calling OnTimer, once; true.
  virtual bool StartTimer();
  virtual bool StopTimer();
  virtual CDW_KoltControlBladeMoverHpgl* CreateJogPad();
  // Subclasses bind and fill their controls here.
  virtual bool InitAll() { return true; }
  // Ends the dialog with 'ok  '; true.
  virtual bool OnOk();
  // Ends the dialog with 'not!'.
  virtual void OnCancel();

  // Binds the hint page view to 'uHlp'.
  bool BindHelpView();
  // Shows <name>_<language>.html of the help folder, else the default language's page, else
  // <name>.html; false when none exists.
  bool ShowHelpPage(const char* name);
  // The pad's centre handler: user is the dialog.
  static void PositionCallback(int* x, int* y, void* user);

  CDW_KoltControlBladeMoverHpgl* GetJogPad() const { return jogPad_.get(); }
  CDW_KoltDevice* GetDriver() const { return driver_; }
  CDW_KoltControllerOwner* GetOwner() const { return owner_; }
  const CDW_FilePath& GetHelpFolder() const { return helpFolder_; }
  const CDW_WebBrowserControl& GetHelpView() const { return helpView_; }
  bool IsTimerInstalled() const { return timerInstalled_; }
  bool IsJogging() const { return jogging_; }
  // The hint folder of a controller dialog: "Hints/hpgl/<name>" in the resources folder.
  static CDW_FilePath HintFolderFor(const char* name);

 protected:
  static void TimerProc(EventLoopTimerRef timer, void* user);

  EventLoopTimerUPP timerProc_ = nullptr;
  EventLoopTimerRef timer_ = nullptr;
  bool timerInstalled_ = false;
  std::unique_ptr<CDW_KoltControlBladeMoverHpgl> jogPad_;
  CDW_ControlStaticText infoText_;      // for subclasses
  CDW_ControlStaticText positionText_;  // 'sPos'
  CDW_Control helpArea_;
  CDW_WebBrowserControl helpView_;
  CDW_KoltControllerOwner* owner_;
  CDW_KoltDevice* driver_;
  CDW_FilePath helpFolder_;
  bool jogging_ = false;
};
