// A window made in code with one data browser {'list', 0}, shown, for the list and tree tests.
#pragma once

#include "framework/CDW_Control.h"
#include "framework/CDW_Dialog.h"
#include "windowing/CarbonEvents.h"
#include "windowing/HIView.h"
#include "windowing/QtTestHooks.h"

namespace kolt::test {

class BrowserWindow : public CDW_Dialog {
 public:
  explicit BrowserWindow(CDW_Control& control, int height = 300) {
    CreateWindow(100, 100, 400, height + 20, kDialogFlagShow, nullptr);
    const Rect bounds{10, 10, SInt16(10 + height), 390};
    ControlRef browser = nullptr;
    CreateControl(GetWindow(), kControlKindDataBrowser, &bounds, nullptr, 0, 0, 0, &browser);
    const ControlID id{FourCC("list"), 0};
    SetControlID(browser, &id);
    bound = BindControl(FourCC("list"), control);
  }
  ~BrowserWindow() override {
    Destroy();
    TestDisposeAllWindows();
  }
  bool bound = false;
};

}  // namespace kolt::test
