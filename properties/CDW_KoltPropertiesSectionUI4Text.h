// The Text section of the side bar (pane "IDD_PROPERTIES_TEXT2"): the font (from the installed
// fonts, the favourites or the document's fonts), bold, italic, size, tracking, width, vertical
// offset, leading, justification, rotation and skew. It works on the default text font that new
// text takes (CurrentTextFormat) and, when every selected object is text, on the selected texts,
// each edit as one undo step; an edit that changes nothing leaves none.
//
// Attributes the selection's texts disagree in are marked mixed in the default text font (the
// main window gathers them when the selection changes): their boxes stay empty, the font list
// shows a placeholder at its top. Lengths are held in inches and shown times the unit factor with
// two decimals. Main thread only.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <string>

#include "draw/TDW_Rect.h"
#include "framework/CDW_ControlButton.h"
#include "framework/CDW_ControlDropList.h"
#include "framework/CDW_ControlEditBoxMeasure.h"
#include "properties/CDW_KoltPropertiesSectionUI4.h"
#include "text/CDW_KoltFontManager.h"
#include "text/TDW_FontSampleList.h"
#include "windowing/CarbonTypes.h"

class CDW_KoltFont;
class TDW_ObjectSelection;
class TDW_TextFont;

class CDW_KoltPropertiesSectionUI4Text : public CDW_KoltPropertiesSectionUI4 {
 public:
  static constexpr int kPaneHeight = 320;
  // Undo labels.
  static constexpr int kSizeText = 4069, kWidthText = 4070, kTrackingText = 4071, kLeadingText = 4071,
                       kVerticalOffsetText = 4072, kRotationText = 4074, kSkewText = 4075, kJustifyText = 4076,
                       kBoldText = 4076, kItalicText = 4077;
  // The font views (all fonts, favourites, the document's fonts) and the rotation modes.
  static constexpr int kViewTexts[3] = {1143, 1144, 1145};
  static constexpr int kRotationModeTexts[2] = {1171, 1172};
  static constexpr const char* kPlaceholder = "----------------";
  static constexpr const char* kMixedMode = "-- mixed --";
  // ApplyFont flags: the font menu's mark, and the all-text selection as one step.
  static constexpr std::uint32_t kApplyMark = 2, kApplyToSelection = 8;
  // Typed sizes below this many inches are raised to it.
  static constexpr double kMinimumSize = 0.05;

  explicit CDW_KoltPropertiesSectionUI4Text(CDW_KoltPropertiesUI4* owner);
  ~CDW_KoltPropertiesSectionUI4Text() override;

  void ShowPane() override {}
  bool OnCommand(std::uint32_t id, EventRef* event) override;
  // A box losing the focus (or finished with Return, Enter, Tab, an arrow step) commits its value.
  bool OnFocusChange(ControlRef newControl, ControlRef previousControl) override;
  bool AttachControls() override;
  bool PrepareControls() override;
  void UpdateFromSelection() override;
  bool OnDocumentChanged() override { return true; }
  void UpdateUnits() override;

  // No font: the placeholder at the top is selected. A font of the all-fonts list selects its item
  // (the first one for a font not in the list); with notify the window applies it.
  virtual void SelectFont(const CDW_KoltFont* font, bool notify);
  virtual void OnEditBoxEvent(CDW_ControlEditBox* box);
  virtual void ForwardSize() { CommitSize(); }
  virtual void ForwardWidth() { CommitWidth(); }
  virtual void ForwardTracking() { CommitTracking(); }
  virtual void ForwardVerticalOffset() { CommitVerticalOffset(); }
  virtual void ForwardRotation() { CommitRotation(); }
  virtual void ForwardSkew() { CommitSkew(); }
  virtual void ForwardHookF() { EmptyHookF(); }
  // The font list shows view 0 (all fonts), 1 (favourites) or 2 (the document's fonts).
  virtual void RebuildFontList(int view);
  // The view's list with the view chosen in the view pop-up (after the fonts were read again).
  void ShowFontList(int view);
  // Unit 0 inches, 1 millimetres, 2 centimetres (another code shows inches).
  virtual void SetUnits(std::int32_t unit);
  virtual void EmptyHookG() {}
  virtual void CommitSize();
  virtual void CommitWidth();
  virtual void CommitTracking();
  virtual void CommitVerticalOffset();
  virtual void CommitRotation();
  virtual void CommitSkew();
  virtual void EmptyHookF() {}
  virtual void CommitLeading();
  // The typed value in the default font's terms (inches, or a factor for percent boxes); false
  // (the box shows its last value again) for no number, a value that is not finite or beyond the
  // box's reach.
  virtual bool ReadSize(double& value);
  virtual bool ReadVerticalOffset(double& value);
  virtual bool ReadWidth(double& value);
  virtual bool ReadTracking(double& value);
  virtual bool ReadLeading(double& value);
  virtual void OnFontChosen();
  virtual void OnViewChosen();
  virtual void OnFavoriteButton();
  virtual void OnBold();
  virtual void OnItalic();
  virtual void OnReloadFonts();
  virtual void OnRotationModeChosen() {}
  virtual void OnFolderButton() {}
  virtual void EmptyHookH() {}
  virtual void EmptyHookI() {}

  // Draws the sample of the font list's item (from 1) right of its text bounds; true when there
  // is nothing to draw (the placeholder, an item past the list).
  bool DrawFontItem(cairo_t* context, int item, const TDW_Rect& textBounds, int contextHeight);
  // The font of the font list's selected item, or null (the placeholder, no font).
  CDW_KoltFont* GetSelectedFont();

  double GetUnitFactor() const { return unitFactor_; }
  bool HasPlaceholder() const { return placeholder_; }
  const TDW_FontList& GetShownFonts() const { return shownFonts_; }
  CDW_ControlDropList& FontViewList() { return fontView_; }
  CDW_ControlDropList& FontList() { return fontList_; }
  CDW_ControlDropList& RotationModeList() { return rotationMode_; }
  CDW_ControlButton& FavoriteButton() { return favorite_; }
  CDW_ControlButton& ReloadFontsButton() { return reloadFonts_; }
  CDW_ControlButtonSticky& BoldButton() { return bold_; }
  CDW_ControlButtonSticky& ItalicButton() { return italic_; }
  CDW_ControlButtonSticky& JustifyButton(int j) { return justify_[j < 0 || j > 2 ? 0 : j]; }
  CDW_ControlEditBoxMeasure& SizeBox() { return size_; }
  CDW_ControlEditBoxMeasure& VerticalOffsetBox() { return verticalOffset_; }
  CDW_ControlEditBoxMeasure& TrackingBox() { return tracking_; }
  CDW_ControlEditBoxMeasure& WidthBox() { return width_; }
  CDW_ControlEditBoxMeasure& LeadingBox() { return leading_; }
  CDW_ControlEditBox& RotationBox() { return rotation_; }
  CDW_ControlEditBox& SkewBox() { return skew_; }

 private:
  // The boxes' little arrows, once the pane is in a window.
  void AttachArrows();
  // The current page's selection when every selected object is text; null otherwise.
  TDW_ObjectSelection* TextSelection() const;
  // Whole texts change with the arrow and node tools, otherwise the selected characters.
  bool WholeTexts(bool arrowOnly) const;
  // One undo step labelled labelId: the change on the selected texts, effects updated; true when
  // something changed (committed, canvas and Layers refreshed).
  bool TextStep(int labelId, TDW_ObjectSelection& selection, const std::function<void(CDW_UndoAction_Kolt*)>& change);
  // The box's number (classic locale, an optional unit suffix converted to the box's unit); false
  // for no number or one that is not finite.
  static bool ReadNumber(CDW_ControlEditBox& box, bool measure, double& value);
  // Shows a value in a box and remembers the text, or empties it (mixed).
  void ShowValue(CDW_ControlEditBox& box, double value);
  void ShowMixed(CDW_ControlEditBox& box);
  bool Unchanged(CDW_ControlEditBox& box) const;
  void Restore(CDW_ControlEditBox& box);
  std::string* ShownText(CDW_ControlEditBox& box);
  void ShowRotationMode(const TDW_TextFont& font);
  void OnJustify(std::uint32_t id);
  void OnStyle(bool italic);
  void InstallSampleDrawer();
  void RemovePlaceholder();
  // The document-fonts list from the glyphs of the document's pages.
  void CollectDocumentFonts(CDW_KoltFontManager& fonts);
  // The favourites' names into the settings.
  void StoreFavorites(CDW_KoltFontManager& fonts);
  static void DrawItem(cairo_t* context, MenuItemIndex item, const Rect& bounds, int height, void* data);

  CDW_ControlDropList fontView_, fontList_, rotationMode_;
  CDW_ControlButton favorite_, reloadFonts_, folder_;
  CDW_ControlButtonSticky bold_, italic_;
  CDW_ControlButtonSticky justify_[3];
  CDW_ControlEditBoxMeasure size_, verticalOffset_, tracking_, width_, leading_;
  CDW_ControlEditBox rotation_, skew_;
  bool placeholder_ = false;
  double unitFactor_ = 1.0;
  // The fonts the list shows (records of the font manager) and their samples.
  TDW_FontList shownFonts_;
  TDW_FontSampleList samples_;
  MenuRef drawnMenu_ = nullptr;
  // The text each box got from the section last (empty while it shows nothing), so that leaving an
  // untouched box (whose text is rounded) changes nothing.
  std::string shown_[7];
};
