// Per-view state of the calls in ControlDefinitions.h, kept on the view's widget so that it goes
// away with it. Internal to windowing.
#pragma once

#include <QObject>
#include <QString>
#include <vector>

#include "windowing/ControlDefinitions.h"
#include "windowing/QtObjects.h"

struct ControlExtras : QObject {
  explicit ControlExtras(ControlRef owner);
  ~ControlExtras() override;

  ControlRef control;
  ControlKeyFilterUPP keyFilter = nullptr;
  ControlFontStyleRec font;
  MenuRef popupMenu = nullptr;  // the pop-up's menu
  bool ownsPopupMenu = false;
  MenuRef bevelMenu = nullptr;  // a bevel button's menu, not owned
  MenuID lastMenu = 0;
  SInt16 lastMenuValue = 0;
  ControlImageRec content;
  SInt16 contentType = kControlContentTextOnly;
  UInt16 behavior = kControlBehaviorPushbutton;
  ControlActionUPP action = nullptr;
  SInt32 viewSize = 0;
  SInt32 increment = 1;
  bool sendsClicks = false;   // kEventControlClick on a press
  bool runsMenu = false;      // a bevel button's click shows its menu
  bool tracking = false;      // has a tracking area
  bool mouseInside = false;
  std::vector<UInt32> segmentBehaviors;
  QString helpText;
};

// The extras of a live view; Extras makes them on first use, FindExtras answers null then.
ControlExtras* Extras(ControlRef control);
ControlExtras* FindExtras(ControlRef control);
// The view a widget shows, when the widget has extras.
ControlRef ControlOfWidget(QObject* widget);
// Sends a control-hit event with the part, then the view's command when nobody took the hit.
void SendPartHit(ControlRef control, ControlPartCode part, UInt32 modifiers);
// Sends a control event of the kind with the view as direct object; the handlers' status.
OSStatus SendSimpleControlEvent(ControlRef control, UInt32 kind);
// Puts the widget in place of the view's current one (same parent and geometry).
void ReplaceViewWidget(ControlRef control, QWidget* widget);
// Shows a bevel button's menu (or takes a queued test choice) and reports the choice.
void RunBevelMenu(ControlRef control);
// Installs the program-wide filters for key filters and tracking areas (once).
void InstallControlFilters();
// Test choices queued for bevel-button menus; 0 dismisses. False when none is queued.
bool TakeQueuedMenuChoice(UInt32& command);
bool TakeQueuedColorAnswer(bool& confirmed, RGBColor& colour);
