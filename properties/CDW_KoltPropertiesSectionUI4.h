// The base of the seven property panes of the side bar: an embedded pane taken out of the
// interface file, with its preferred height, the notifications the properties panel fans out
// (selection, unit, cutter) and the show/hide calls of the side bar. The base shows nothing.
//
// ApplyEdit is the one sequence through which a section changes the selection, so that every edit
// is one undo step. Main thread only.
#pragma once

#include <cstdint>
#include <functional>

#include "framework/CDW_Dialog.h"

class CDW_KoltPropertiesOwner;
class CDW_KoltPropertiesUI4;
class CDW_UndoAction_Kolt;
class TDW_KoltPage;

class CDW_KoltPropertiesSectionUI4 : public CDW_Dialog {
 public:
  // Every pane is the view {'vSec', pane number} of its interface-file window.
  static constexpr std::uint32_t kPaneViewCode = FourCC("vSec");

  explicit CDW_KoltPropertiesSectionUI4(CDW_KoltPropertiesUI4* owner);
  ~CDW_KoltPropertiesSectionUI4() override;

  bool PreTranslateEvent(EventRef* event) override;
  // AttachControls, PrepareControls, then the pane height from GetPaneHeight; true.
  bool OnInitDialog() override;
  bool OnCommand(std::uint32_t id, EventRef* event) override;
  bool OnDoubleClick(int x, int y, std::uint32_t modifiers) override;
  // Sections commit edit boxes here.
  bool OnFocusChange(ControlRef newControl, ControlRef previousControl) override;

  virtual bool SpareHookA() { return true; }
  // The root view was just put into / is about to leave the side bar (panes without a scroll
  // view only: Layers and Hints).
  virtual bool OnShow() { return true; }
  virtual bool OnHide() { return true; }
  virtual int GetPaneHeight() { return paneHeight_; }
  virtual bool IsActive() { return active_; }
  virtual void RefreshContent() {}
  virtual void UpdateFromSelection() {}
  virtual bool OnDocumentChanged() { return true; }
  virtual void UpdateUnits() {}
  virtual void OnCutterChanged() {}
  // A new value first reaches OnFocusChange as (new, stored) and is then stored.
  virtual void SetState(std::int32_t value);
  // A red circle stroked blue inside (0, 0, 200, 100) inset by 3; true.
  virtual bool DrawTestPattern(CGContextRef context);
  virtual bool AttachControls() { return true; }
  virtual bool PrepareControls() { return true; }
  virtual bool SpareHookB() { return true; }
  virtual void SpareHookC() {}

  // One undo step on the current page: resets the change counter, creates the step labelled
  // labelId, begins the page snapshot, runs apply with the step and the page, and keeps the step
  // only when the change counter moved (items stored, snapshot ended, committed, canvas redrawn,
  // Layers refreshed; with refreshPanel also the panel's UpdateFromSelection). Otherwise the step
  // is deleted. False when nothing was committed (no page, no step, no change).
  bool ApplyEdit(int labelId, const std::function<void(CDW_UndoAction_Kolt* step, TDW_KoltPage* page)>& apply,
                 bool refreshPanel = false);

  // A control or command code from four characters (a table's text or a literal).
  static std::uint32_t CodeOf(const char* text) {
    std::uint32_t code = 0;
    for (int i = 0; i < 4; ++i) code = (code << 8) | std::uint8_t(text[i]);
    return code;
  }
  CDW_KoltPropertiesUI4* GetPropertiesUI() const { return owner_; }
  // The main window through the panel; null without one.
  CDW_KoltPropertiesOwner* GetMainWindow() const;
  std::int32_t GetState() const { return state_; }

 protected:
  // The measure boxes' unit of a document unit (0 inches, 1 millimetres, 2 centimetres).
  static std::int32_t MeasureBoxUnit(std::int32_t unit);

  std::int32_t paneHeight_ = 0;

 private:
  bool active_ = true;
  std::int32_t state_ = 0;
  CDW_KoltPropertiesUI4* owner_ = nullptr;
};

// The sections whose own controls come later: the base with their pane heights.

// The sections with files of their own.
#include "properties/CDW_KoltPropertiesSectionUI4PosSize.h"  // IWYU pragma: export
#include "properties/CDW_KoltPropertiesSectionUI4Document.h"  // IWYU pragma: export
#include "properties/CDW_KoltPropertiesSectionUI4Text.h"  // IWYU pragma: export
#include "properties/CDW_KoltPropertiesSectionUI4Style.h"  // IWYU pragma: export
#include "properties/CDW_KoltPropertiesSectionUI4Hints.h"  // IWYU pragma: export
#include "properties/CDW_KoltPropertiesSectionUI4Layers.h"  // IWYU pragma: export
#include "properties/CDW_KoltPropertiesSectionUI4Appearance.h"  // IWYU pragma: export
