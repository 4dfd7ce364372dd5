// The base of every tool option section of the footer: an embedded pane with a few controls that
// shows values of the settings or of the current page's selection and writes changed values back,
// each change one undo step of the window. Main thread only.
#pragma once

#include <cstdint>

#include "framework/CDW_Dialog.h"

class CDW_ControlEditBox;
class CDW_KoltControlMatUI;
class CDW_KoltFooterUI;
class CDW_KoltMatOwner;
class CDW_KoltToolHost;
class CDW_UndoAction_Kolt;
class TDW_KoltDocument;
class TDW_KoltPage;
class TDW_ObjectSelection;

class CDW_KoltFooterSectionUI : public CDW_Dialog {
 public:
  // Root view of the tool sections' panes.
  static constexpr std::uint32_t kSectionViewCode = FourCC("vFtn");

  explicit CDW_KoltFooterSectionUI(CDW_KoltFooterUI* footer) : footer_(footer) {}
  ~CDW_KoltFooterSectionUI() override = default;

  void ShowPane() override {}
  bool BindControls() override { return true; }
  bool InitControls() override { return true; }
  // BindControls, then InitControls.
  bool OnInitDialog() override;
  // The panel: grey 0.8 with a sunken edge.
  bool OnDraw(CGContextRef* context) override;
  bool OnCommand(std::uint32_t id, EventRef* event) override;

  // Fills the controls from the current values; called each time the section is shown.
  virtual void UpdateFromSettings() {}
  virtual bool Hook1() { return true; }
  // The selection of the current page changed while the section is shown.
  virtual void SelectionChanged(TDW_ObjectSelection* selection) { (void)selection; }
  virtual void OnShow(bool shown) { (void)shown; }
  virtual bool Hook2() { return true; }

  CDW_KoltFooterUI* GetFooter() const { return footer_; }

 protected:
  // The window's document, page and entry points through the footer's owner; null when none.
  CDW_KoltMatOwner* GetOwner() const;
  CDW_KoltToolHost* GetHost() const;
  TDW_KoltDocument* GetDocument() const;
  TDW_KoltPage* GetCurrentPage() const;
  TDW_ObjectSelection* GetSelection() const;
  // Inches to the document's unit: the factor and the edit box unit (1 in, 2 mm, 3 cm). Another
  // unit keeps the previous factor and shows inches.
  void ReadDocumentUnit(double& factor, std::int32_t& boxUnit) const;
  // The canvas's current tool hears that an option changed (the shape tools rebuild the shape
  // they drew last); nothing without a canvas or tool.
  void NotifyTool();
  CDW_KoltControlMatUI* GetCanvas() const;
  // The number typed into a box, read in the classic locale without the arrows' range: a length
  // box converts a typed unit into its own. False for an empty box, text that is no number, a
  // unit the box cannot take, or a value that is not finite.
  static bool ReadTypedNumber(CDW_ControlEditBox& box, double& value);
  // A whole count typed into a box, held to minimum..maximum; false as for ReadTypedNumber.
  static bool ReadTypedCount(CDW_ControlEditBox& box, int minimum, int maximum, int& value);
  // A new step labelled with the text id, begun (page snapshot), after the change counter was reset.
  CDW_UndoAction_Kolt* BeginStep(int labelId);
  // Commits the step when applied and something changed (the canvas redraws, the side bar
  // refreshes), else deletes it. Answers whether it was committed.
  bool FinishStep(CDW_UndoAction_Kolt* step, bool applied);

  CDW_KoltFooterUI* const footer_;
};
