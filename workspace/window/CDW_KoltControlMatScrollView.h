// The main window's handle on the scroll view 'uPgs' that holds the canvas ('uPgv'). Its
// scrollable extent is the canvas's; everything else is the bound view's base behaviour.
// A member of the main window, bound when the window initialises its controls. Main thread only.
#pragma once

#include "framework/CDW_Control.h"

class CDW_KoltWorkspaceDialog;

class CDW_KoltControlMatScrollView : public CDW_Control {
 public:
  explicit CDW_KoltControlMatScrollView(CDW_KoltWorkspaceDialog* window) : window_(window) {}
  ~CDW_KoltControlMatScrollView() override = default;

  void Hook1() override {}
  bool OnAttached() override { return true; }
  // The canvas's scrollable content size; 0 x 0 while there is no window or canvas.
  void GetScrollOffset(int& width, int& height) override;

 private:
  CDW_KoltWorkspaceDialog* window_;
};
