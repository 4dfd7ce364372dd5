/*
 * Runs the text pane: a font list with drawn samples, favourites, style and alignment buttons, and
 * seven number boxes. UpdateFromSelection fills the controls from CurrentTextFormat; edits come
 * back through OnCommand or OnFocusChange, and TextStep turns a change to the selected texts into
 * one undo step. The rows of fontList_, shownFonts_ and samples_ run in parallel, with the list
 * shifted by one while the placeholder is present, so they must be changed together. shown_
 * remembers the text last written to each box, which lets a commit tell an edit from a mere visit.
 * Lengths are held in inches and percentages as fractions, and are converted on the way in and
 * out.
 */
#include "properties/CDW_KoltPropertiesSectionUI4Text.h"

#include <cmath>

#include "document/ChangeCounter.h"
#include "document/TDW_KoltDocument.h"
#include "document/CDW_KoltObjectRoot.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_ObjectSelection.h"
#include "document/undo/CDW_UndoAction_Kolt.h"
#include "framework/ControlCreation.h"
#include "framework/CDW_ControlSmallControls.h"
#include "framework/TDW_AppSettings.h"
#include "properties/CDW_KoltPropertiesOwner.h"
#include "properties/CDW_KoltPropertiesUI4.h"
#include "text/CDW_KoltFont.h"
#include "text/CDW_KoltObjectGlyph.h"
#include "text/TDW_TextFont.h"
#include "text/ui/CDW_KoltFontMenu.h"
#include "windowing/MenuItemDrawing.h"

namespace {

// Being constexpr, it can supply the case labels in OnCommand. The array of five is four
// characters and the terminating zero, so a code of another length does not compile.
constexpr std::uint32_t TextCode(const char (&text)[5]) { return FourCC(text); }
constexpr int kTextDecimals = 2;
// Return, Enter and Tab all finish an edit.
constexpr std::uint32_t kTextReportTab = 1;
// The arrows' reach, in the shown unit; typed values beyond it are refused.
constexpr double kTextLimit = 99999;

double TextUnitFactor(std::int32_t unit) { return unit == 1 ? 25.4 : unit == 2 ? 2.54 : 1.0; }

}  // namespace

CDW_KoltPropertiesSectionUI4Text::CDW_KoltPropertiesSectionUI4Text(CDW_KoltPropertiesUI4* owner)
    : CDW_KoltPropertiesSectionUI4(owner) {
  paneHeight_ = kPaneHeight;
  EmptyHookG();
}

CDW_KoltPropertiesSectionUI4Text::~CDW_KoltPropertiesSectionUI4Text() {
  // The menu may outlive the section; its drawer must not call back into it.
  if (drawnMenu_) RemoveMenuItemDrawer(drawnMenu_);
  samples_.Clear();
}

// ---- building the pane ----

bool CDW_KoltPropertiesSectionUI4Text::AttachControls() {
  // "eTro" is a drop list and reports through OnCommand. The other codes beginning with e are
  // number boxes, which are committed through OnFocusChange.
  const struct {
    std::uint32_t code;
    CDW_Control* control;
    int helpTag;
  } kControls[] = {{TextCode("mTvw"), &fontView_, 2121},        {TextCode("mTfn"), &fontList_, 2122},
                   {TextCode("bTfv"), &favorite_, 2123},        {TextCode("bTbl"), &bold_, 2125},
                   {TextCode("bTit"), &italic_, 2126},          {TextCode("bTrf"), &reloadFonts_, 2127},
                   {TextCode("bFld"), &folder_, 2134},          {TextCode("bJsl"), &justify_[0], 2210},
                   {TextCode("bJsc"), &justify_[1], 2211},      {TextCode("bJsr"), &justify_[2], 2212},
                   {TextCode("eTsz"), &size_, 2124},            {TextCode("eTvo"), &verticalOffset_, 2129},
                   {TextCode("eTtk"), &tracking_, 2128},        {TextCode("eTwd"), &width_, 2130},
                   {TextCode("eLed"), &leading_, 2213},         {TextCode("eTro"), &rotationMode_, 2131},
                   {TextCode("eTra"), &rotation_, 2132},        {TextCode("eTrs"), &skew_, 2133}};
  // Controls that cannot be bound are skipped. The loop has to run before the sample drawer is
  // installed, because that asks the bound font list for its menu.
  for (const auto& c : kControls) {
    if (BindControl(c.code, *c.control)) SetControlHelpTag(this, c.control->GetControl(), c.helpTag);
  }
  // The samples are always on: no preference switches them off.
  InstallSampleDrawer();
  return true;
}

// Fills the lists, sets icons, filters and units, and connects the boxes' events. It relies on
// AttachControls having bound the members, and ends by selecting the current format's font without
// applying it.
bool CDW_KoltPropertiesSectionUI4Text::PrepareControls() {
  RebuildFontList(0);
  bold_.SetIconFile("bold.icns", TextCode("iFBl"));
  italic_.SetIconFile("italic.icns", TextCode("iFIt"));
  reloadFonts_.SetIconFile("reload.icns", TextCode("iFRl"));
  folder_.SetIconResource(3500, TextCode("iFad"));
  const char* const justifyIcons[3] = {"justify_left.icns", "justify_center.icns", "justify_right.icns"};
  for (int j = 0; j < 3; ++j) justify_[j].SetIconFile(justifyIcons[j], 0);

  fontView_.RemoveAll();
  for (int text : kViewTexts) fontView_.AddItemById(text);
  fontView_.SetSelection(0);
  rotationMode_.RemoveAll();
  for (int text : kRotationModeTexts) rotationMode_.AddItemById(text);
  rotationMode_.SetSelection(0);

  // The measure boxes take any character (a unit may follow the number); their class steps the
  // arrows in decimals.
  for (CDW_ControlEditBoxMeasure* box : {&size_, &verticalOffset_, &tracking_, &width_, &leading_})
    box->SetInputFilter(CDW_ControlEditBox::kFilterSignedDecimal);
  // Tracking and width are stored as fractions and shown in percent, so their unit is fixed here;
  // SetUnits leaves them out when the document's unit changes.
  tracking_.SetUnit(CDW_ControlEditBoxMeasure::kUnitPercent, false);
  width_.SetUnit(CDW_ControlEditBoxMeasure::kUnitPercent, false);
  rotation_.SetInputFilter(CDW_ControlEditBox::kFilterSignedDecimal);
  skew_.SetInputFilter(CDW_ControlEditBox::kFilterSignedDecimal);
  // Rotation and skew are plain boxes without a unit, so they join the five measure boxes only for
  // the common settings. An arrow step raises Stepped and is committed like a loss of focus.
  for (CDW_ControlEditBox* box : std::initializer_list<CDW_ControlEditBox*>{
           &size_, &verticalOffset_, &tracking_, &width_, &leading_, &rotation_, &skew_}) {
    box->SetDecimals(kTextDecimals);
    box->InstallKeyFilter(this, kTextReportTab);
    box->Stepped.Add(this, &CDW_KoltPropertiesSectionUI4Text::OnEditBoxEvent);
  }
  AttachArrows();
  SelectFont(&CurrentTextFormat().GetFont(), false);
  return true;
}

// The ranges belong to the arrows; typed text is checked by the Read methods. Width may be stepped
// to zero or below, for example, but ReadWidth refuses that and CommitWidth restores the previous
// text.
void CDW_KoltPropertiesSectionUI4Text::AttachArrows() {
  const struct {
    CDW_ControlEditBox* box;
    double minimum, maximum, step;
  } kBoxes[] = {{&size_, 0.1, kTextLimit, 0.1},          {&tracking_, -kTextLimit, kTextLimit, 5},
                {&leading_, -kTextLimit, kTextLimit, 0.1}, {&verticalOffset_, -kTextLimit, kTextLimit, 0.1},
                {&width_, -kTextLimit, kTextLimit, 5},     {&rotation_, -360, 360, 10},
                {&skew_, -360, 360, 10}};
  for (const auto& b : kBoxes) {
    // The arrows are views of the box's window: a pane made before the side bar holds it gets
    // them once it is in the window.
    const bool made = b.box->GetArrows() && b.box->GetArrows()->GetControl();
    if (!made && b.box->GetControl() && GetControlOwner(b.box->GetControl()))
      b.box->AttachArrows(b.minimum, b.maximum, b.step);
  }
}

// ---- the font list and its samples ----

void CDW_KoltPropertiesSectionUI4Text::DrawItem(cairo_t* context, MenuItemIndex item, const Rect& bounds, int height,
                                                void* data) {
  // The menu calls a static function, so the section travels in data: it is the this pointer that
  // InstallSampleDrawer registered.
  static_cast<CDW_KoltPropertiesSectionUI4Text*>(data)->DrawFontItem(
      context, item, TDW_Rect{bounds.left, bounds.top, bounds.right, bounds.bottom}, height);
}

// Can be repeated safely after each rebuild of the list. It does nothing until the font list has a
// control with a menu.
void CDW_KoltPropertiesSectionUI4Text::InstallSampleDrawer() {
  MenuRef menu = nullptr;
  if (!fontList_.GetControl() || !fontList_.GetMenu(menu) || !menu) return;
  // If the list now has a different menu, the old one must lose its drawer first, since drawnMenu_
  // remembers a single menu for the destructor to release.
  if (drawnMenu_ && drawnMenu_ != menu) RemoveMenuItemDrawer(drawnMenu_);
  if (SetMenuItemDrawer(menu, CDW_KoltFontMenu::kItemWidth, &CDW_KoltPropertiesSectionUI4Text::DrawItem, this) == noErr)
    drawnMenu_ = menu;
}

// Translates a menu item into a sample index. Item 3 is sample 2 in a plain list and sample 1 when
// the placeholder occupies the first row.
bool CDW_KoltPropertiesSectionUI4Text::DrawFontItem(cairo_t* context, int item, const TDW_Rect& textBounds,
                                                    int contextHeight) {
  // Items count from 1; the placeholder has no sample.
  TDW_FontSample* sample = samples_.GetAt(item - 1 - (placeholder_ ? 1 : 0));
  // The placeholder's own row asks for index -1. Without a sample or a drawing context nothing is
  // drawn.
  if (!sample || !context) return true;
  CDW_KoltPropertiesOwner* window = GetMainWindow();
  return sample->Draw(context, contextHeight, textBounds, TDW_FontSample::kMenuLayout,
                      window ? window->GetFontSampleContext() : nullptr);
}

// Refills the font list for one view and selects the current font again. The selection is made
// without notifying, so changing the view does not change any text.
void CDW_KoltPropertiesSectionUI4Text::RebuildFontList(int view) {
  favorite_.SetIconFile(view == 1 ? "addfavorite2.icns" : "addfavorite.icns", 0);
  CDW_KoltPropertiesOwner* window = GetMainWindow();
  CDW_KoltFontManager* fonts = window ? window->GetFontLists() : nullptr;
  // placeholder_ survives the rebuild, so its item has to go back in first; otherwise each row
  // calculation would be off by one.
  fontList_.RemoveAll();
  if (placeholder_) fontList_.InsertItem(kPlaceholder, 0);
  // Samples and font pointers are dropped before the manager is asked for anything, because
  // gathering the document's fonts clears the list they may have come from.
  samples_.Clear();
  shownFonts_.clear();
  if (fonts) {
    // The document view is collected anew each time and must be complete before GetFontList reads
    // it.
    fonts->SetShownKind(view);
    if (view == CDW_KoltFontManager::kListDocument) CollectDocumentFonts(*fonts);
    shownFonts_ = fonts->GetFontList(view);
  }
  // Samples and list items are filled from the same vector in the same order; DrawFontItem and
  // GetSelectedFont depend on equal positions.
  samples_.Fill(shownFonts_);
  for (const CDW_KoltFont* font : shownFonts_) fontList_.AddItem(font->GetName().c_str(), true);
  InstallSampleDrawer();
  const TDW_TextFont& format = CurrentTextFormat();
  // Texts in several fonts pass null, which selects the placeholder instead of a font that fits
  // just some of them.
  SelectFont(format.IsMixed(TDW_TextFont::kMixedFont) ? nullptr : &format.GetFont(), false);
}

namespace {

// Walks the object tree depth first and reports the font of each glyph, repeats included. The
// object must not be null; CollectDocumentFonts checks the page's root before calling.
void AddGlyphFonts(const CDW_KoltObject* object, CDW_KoltFontManager& fonts) {
  if (const auto* glyph = dynamic_cast<const CDW_KoltObjectGlyph*>(object)) fonts.AddDocumentFont(&glyph->GetFont());
  for (const CDW_KoltObject* child : object->GetChildren()) AddGlyphFonts(child, fonts);
}

}  // namespace

void CDW_KoltPropertiesSectionUI4Text::CollectDocumentFonts(CDW_KoltFontManager& fonts) {
  // The fonts the document uses now: typing and font changes since it was opened count too.
  fonts.ClearDocumentFonts();
  CDW_KoltPropertiesOwner* window = GetMainWindow();
  TDW_KoltDocument* document = window ? window->GetDocument() : nullptr;
  // The old fonts are already cleared at this point, so without a document the list ends up empty.
  if (!document) return;
  for (int i = 0; i < document->PageCount(); ++i)
    if (TDW_KoltPage* page = document->PageAt(i); page && page->GetRoot()) AddGlyphFonts(page->GetRoot(), fonts);
}

// For a view chosen by the program: it moves the view list along, which OnViewChosen need not do
// because the user has just set it.
void CDW_KoltPropertiesSectionUI4Text::ShowFontList(int view) {
  RebuildFontList(view);
  fontView_.SetSelection(view);
}

// Removing the first item moves the fonts up by one row, so both callers select their row again
// afterwards.
void CDW_KoltPropertiesSectionUI4Text::RemovePlaceholder() {
  if (!placeholder_) return;
  fontList_.RemoveItem(0);
  placeholder_ = false;
}

// Null stands for several fonts and selects the placeholder, adding it if needed. Otherwise the
// font is looked up among those shown, the placeholder goes, and with notify the window is told as
// well.
void CDW_KoltPropertiesSectionUI4Text::SelectFont(const CDW_KoltFont* font, bool notify) {
  if (!font) {
    if (!placeholder_) {
      fontList_.InsertItem(kPlaceholder, 0);
      placeholder_ = true;
    }
    fontList_.SetSelection(0);
    return;
  }
  // Compared with IsSameFont rather than by address, since the format's font need not be the
  // object in the list. The search stops at the first match.
  int index = -1;
  for (std::size_t i = 0; i < shownFonts_.size() && index < 0; ++i)
    if (shownFonts_[i]->IsSameFont(*font)) index = int(i);
  RemovePlaceholder();
  // A font the list does not show: its first font stands in.
  const int row = index < 0 ? 0 : index;
  fontList_.SetSelection(row);
  CDW_KoltPropertiesOwner* window = GetMainWindow();
  // The size test matters for an empty list, where row is 0 but there is no font to pass on.
  if (notify && window && row < int(shownFonts_.size())) window->ApplyFont(shownFonts_[std::size_t(row)], row, kApplyMark);
}

CDW_KoltFont* CDW_KoltPropertiesSectionUI4Text::GetSelectedFont() {
  // With the placeholder selected this gives 0 - 1 = -1 and so null, which callers take as no font
  // chosen.
  const int i = fontList_.GetSelection() - (placeholder_ ? 1 : 0);
  return i >= 0 && i < int(shownFonts_.size()) ? shownFonts_[std::size_t(i)] : nullptr;
}

void CDW_KoltPropertiesSectionUI4Text::OnFontChosen() {
  CDW_KoltFont* font = GetSelectedFont();
  CDW_KoltPropertiesOwner* window = GetMainWindow();
  if (!font || !window) return;
  // A row in shownFonts_, not in the list. With the placeholder present, list row 4 is font 3, and
  // 3 is also its list row once the placeholder is removed.
  const int row = fontList_.GetSelection() - (placeholder_ ? 1 : 0);
  window->ApplyFont(font, row, kApplyToSelection | kApplyMark);
  // The list shows one font again; the selection follows its row.
  if (placeholder_) {
    RemovePlaceholder();
    fontList_.SetSelection(row);
  }
}

// A negative index means that no view is selected, and the list is left alone.
void CDW_KoltPropertiesSectionUI4Text::OnViewChosen() {
  const int view = fontView_.GetSelection();
  if (view >= 0) RebuildFontList(view);
}

// One button with two roles: in the favourites view it removes the selected font, in the other
// views it adds it. Nothing happens while the placeholder is selected, because there is no single
// font to act on.
void CDW_KoltPropertiesSectionUI4Text::OnFavoriteButton() {
  CDW_KoltPropertiesOwner* window = GetMainWindow();
  CDW_KoltFontManager* fonts = window ? window->GetFontLists() : nullptr;
  CDW_KoltFont* font = GetSelectedFont();
  if (!fonts || !font) return;
  if (fonts->GetShownKind() != CDW_KoltFontManager::kListFavorites) {
    // The names are stored again only when the manager reports that the font was added.
    if (fonts->AddFavorite(font)) StoreFavorites(*fonts);
    return;
  }
  // Within range, because GetSelectedFont returned a font for this same selection.
  const int row = fontList_.GetSelection() - (placeholder_ ? 1 : 0);
  // The shown record is the favourite itself: forget it here before the manager deletes it.
  shownFonts_.erase(shownFonts_.begin() + row);
  // The samples use the font's row, the list the row including the placeholder. Leaving out one of
  // these removals would pair later names with the wrong fonts.
  samples_.RemoveAt(row);
  fontList_.RemoveItem(row + (placeholder_ ? 1 : 0));
  fonts->RemoveFavorite(font);
  StoreFavorites(*fonts);
  // The first remaining font is selected and applied like a choice by the user. If no favourite is
  // left, OnFontChosen finds no font and returns.
  fontList_.SetSelection(0);
  OnFontChosen();
}

void CDW_KoltPropertiesSectionUI4Text::StoreFavorites(CDW_KoltFontManager& fonts) {
  // The settings written at quit name the favourites; the next start finds them again by name.
  std::vector<CDW_String>& names = GetAppSettings().favouriteFonts;
  // The names are written anew as a whole, so a removed favourite disappears without being
  // searched for. For that reason RemoveFavorite comes before this call.
  names.clear();
  for (const CDW_KoltFont* favorite : fonts.GetFontList(CDW_KoltFontManager::kListFavorites))
    names.emplace_back(favorite->GetName().c_str());
}

void CDW_KoltPropertiesSectionUI4Text::OnReloadFonts() {
  // The rescan replaces the records the list shows: it lets go of them first.
  samples_.Clear();
  shownFonts_.clear();
  // Runs after both containers are empty, so no pointer to a replaced record is left when
  // ShowFontList rebuilds them. The pane returns to view 0 whatever was shown before.
  if (CDW_KoltPropertiesOwner* window = GetMainWindow()) window->RescanFonts();
  ShowFontList(0);
}

// ---- showing ----

void CDW_KoltPropertiesSectionUI4Text::SetUnits(std::int32_t unit) {
  // Size, offset and leading are lengths and follow the document. Tracking and width stay in
  // percent.
  for (CDW_ControlEditBoxMeasure* box : {&size_, &verticalOffset_, &leading_}) box->SetUnit(MeasureBoxUnit(unit), true);
}

void CDW_KoltPropertiesSectionUI4Text::UpdateUnits() {
  CDW_KoltPropertiesOwner* window = GetMainWindow();
  TDW_KoltDocument* document = window ? window->GetDocument() : nullptr;
  if (!document) return;
  SetUnits(document->units);
  // Must change together with the boxes' unit, because the Read methods divide by it: 25.4 read
  // with a factor of 1.0 would mean 25.4 inches.
  unitFactor_ = TextUnitFactor(document->units);
  // The converted texts are what the boxes now show.
  for (CDW_ControlEditBox* box : {static_cast<CDW_ControlEditBox*>(&size_), static_cast<CDW_ControlEditBox*>(&verticalOffset_),
                                  static_cast<CDW_ControlEditBox*>(&leading_)})
    if (std::string* shown = ShownText(*box); shown && !shown->empty()) *shown = box->GetWholeText();
}

// The position in this array picks the slot in shown_, so the two must keep the same order and
// length. A box that is not one of the seven gives null.
std::string* CDW_KoltPropertiesSectionUI4Text::ShownText(CDW_ControlEditBox& box) {
  CDW_ControlEditBox* const boxes[7] = {&size_, &verticalOffset_, &tracking_, &width_, &leading_, &rotation_, &skew_};
  for (int i = 0; i < 7; ++i)
    if (boxes[i] == &box) return &shown_[i];
  return nullptr;
}

// The text is read back from the box after formatting. Comparing texts means that a value with
// more than two decimals is not overwritten by its rounded form when the user merely passes
// through the box.
void CDW_KoltPropertiesSectionUI4Text::ShowValue(CDW_ControlEditBox& box, double value) {
  box.SetDouble(value, 0, kTextDecimals, true);
  if (std::string* shown = ShownText(box)) *shown = box.GetWholeText();
}

// An empty box stands for differing values. Remembering an empty text makes Unchanged true for it,
// so leaving it alone does not commit anything.
void CDW_KoltPropertiesSectionUI4Text::ShowMixed(CDW_ControlEditBox& box) {
  box.Clear(true);
  if (std::string* shown = ShownText(box)) shown->clear();
}

// The cast is needed because ShownText is not const; the remembered text is only read here.
bool CDW_KoltPropertiesSectionUI4Text::Unchanged(CDW_ControlEditBox& box) const {
  std::string* shown = const_cast<CDW_KoltPropertiesSectionUI4Text*>(this)->ShownText(box);
  return shown && *shown == box.GetWholeText();
}

// Puts back what the box showed before a refused entry, which is an empty box when the values
// differed.
void CDW_KoltPropertiesSectionUI4Text::Restore(CDW_ControlEditBox& box) {
  std::string* shown = ShownText(box);
  if (!shown || shown->empty())
    box.Clear(true);
  else
    box.SetText(shown->c_str(), true);
}

void CDW_KoltPropertiesSectionUI4Text::ShowRotationMode(const TDW_TextFont& font) {
  // The list has two real modes, so a third item can only be the mixed one.
  const bool hasMixedItem = rotationMode_.GetCount() > 2;
  if (font.IsMixed(TDW_TextFont::kMixedRotateType)) {
    if (!hasMixedItem) {
      rotationMode_.AddItem(kMixedMode);
      skew_.Show(false);
    }
    // Index 2 is the mixed item just behind modes 0 and 1.
    rotationMode_.SetSelection(2);
    return;
  }
  // The mixed item goes before the real mode is selected. The skew box is then shown for rotate
  // type 1 and hidden for the other.
  if (hasMixedItem) rotationMode_.RemoveLast();
  rotationMode_.SetSelection(font.GetRotateType());
  skew_.Show(font.GetRotateType() == 1);
}

// Shows the current text format rather than asking the selected objects itself. Unit and factor
// are set first, since the values below are multiplied by the factor.
void CDW_KoltPropertiesSectionUI4Text::UpdateFromSelection() {
  CDW_KoltPropertiesOwner* window = GetMainWindow();
  TDW_KoltDocument* document = window ? window->GetDocument() : nullptr;
  if (!document) return;
  AttachArrows();
  SetUnits(document->units);
  unitFactor_ = TextUnitFactor(document->units);
  const TDW_TextFont& font = CurrentTextFormat();
  for (int j = 0; j < 3; ++j) justify_[j].SetPressed(font.GetJustify() == j, true);
  bold_.SetPressed(font.GetFont().IsBold(), true);
  italic_.SetPressed(font.GetFont().IsItalic(), true);
  SelectFont(font.IsMixed(TDW_TextFont::kMixedFont) ? nullptr : &font.GetFont(), false);
  // Converts stored values to shown ones: lengths times unitFactor_, fractions times 100, angles
  // unchanged. In millimetres a size of 0.5 appears as 12.7, and a tracking of 0.05 appears as 5.
  // The Read methods undo exactly this.
  const struct {
    CDW_ControlEditBox* box;
    TDW_TextFont::MixedFlag flag;
    double value;
  } kValues[] = {{&size_, TDW_TextFont::kMixedSize, font.GetSize() * unitFactor_},
                 {&tracking_, TDW_TextFont::kMixedTracking, font.GetTracking() * 100},
                 {&leading_, TDW_TextFont::kMixedLineSpacing, font.GetLineSpacing() * unitFactor_},
                 {&verticalOffset_, TDW_TextFont::kMixedVOffset, font.GetVOffset() * unitFactor_},
                 {&width_, TDW_TextFont::kMixedWidth, font.GetWidth() * 100},
                 {&rotation_, TDW_TextFont::kMixedRotation, font.GetRotate()},
                 {&skew_, TDW_TextFont::kMixedSkew, font.GetSkew()}};
  for (const auto& v : kValues) {
    if (font.IsMixed(v.flag))
      ShowMixed(*v.box);
    else
      ShowValue(*v.box, v.value);
  }
  ShowRotationMode(font);
}

// ---- commands ----

bool CDW_KoltPropertiesSectionUI4Text::OnCommand(std::uint32_t id, EventRef*) {
  switch (id) {
    case TextCode("mTvw"): OnViewChosen(); return true;
    case TextCode("mTfn"): OnFontChosen(); return true;
    case TextCode("bTfv"): OnFavoriteButton(); return true;
    case TextCode("bTbl"): OnBold(); return true;
    case TextCode("bTit"): OnItalic(); return true;
    case TextCode("bTrf"): OnReloadFonts(); return true;
    case TextCode("bFld"): OnFolderButton(); return true;
    case TextCode("eTro"): OnRotationModeChosen(); return true;
    // The three alignment buttons share one handler, which needs the id to tell them apart.
    case TextCode("bJsl"):
    case TextCode("bJsc"):
    case TextCode("bJsr"): OnJustify(id); return true;
    default: return false;
  }
}

void CDW_KoltPropertiesSectionUI4Text::OnEditBoxEvent(CDW_ControlEditBox* box) {
  // A null box becomes a null previous control, which OnFocusChange ignores.
  OnFocusChange(nullptr, box ? box->GetControl() : nullptr);
}

// Commits the box that is losing the focus. This happens on each visit; the commit methods
// themselves return early when the text is unchanged.
bool CDW_KoltPropertiesSectionUI4Text::OnFocusChange(ControlRef, ControlRef previous) {
  if (!previous) return false;
  using S = CDW_KoltPropertiesSectionUI4Text;
  const struct {
    CDW_ControlEditBox* box;
    void (S::*commit)();
  } kCommits[] = {{&size_, &S::CommitSize},         {&tracking_, &S::CommitTracking},
                  {&leading_, &S::CommitLeading},   {&verticalOffset_, &S::CommitVerticalOffset},
                  {&width_, &S::CommitWidth},       {&rotation_, &S::CommitRotation},
                  {&skew_, &S::CommitSkew}};
  for (const auto& c : kCommits) {
    if (c.box->GetControl() == previous) {
      (this->*c.commit)();
      return true;
    }
  }
  return false;
}

// ---- reading the boxes ----

bool CDW_KoltPropertiesSectionUI4Text::ReadNumber(CDW_ControlEditBox& box, bool measure, double& value) {
  // Read here rather than through the arrows' range: typed values are not held to it.
  const std::string text = box.GetWholeText();
  // end will point into text, which therefore has to live until the unit has been parsed.
  const char* start = text.c_str();
  const char* end = nullptr;
  const double typed = ParseClassicDouble(start, &end);
  if (end == start) return false;
  value = typed;
  // The cast is valid only if the box really is a measure box. The callers pass true for the five
  // that are, and false for rotation and skew.
  if (measure) {
    auto& m = static_cast<CDW_ControlEditBoxMeasure&>(box);
    if (!CDW_ControlEditBoxMeasure::Convert(typed, CDW_ControlEditBoxMeasure::ParseUnit(end), m.GetUnit(),
                                            m.GetLastValue(), value))
      return false;
  }
  return std::isfinite(value);
}

bool CDW_KoltPropertiesSectionUI4Text::ReadSize(double& value) {
  double shown = 0;
  if (!ReadNumber(size_, true, shown) || std::fabs(shown) > kTextLimit) return false;
  // A size that is too small is raised to kMinimumSize instead of being refused, so 0 and negative
  // entries become the minimum. The limit above is checked in the shown unit, before the division.
  value = std::max(shown / unitFactor_, kMinimumSize);
  return true;
}

bool CDW_KoltPropertiesSectionUI4Text::ReadVerticalOffset(double& value) {
  double shown = 0;
  if (!ReadNumber(verticalOffset_, true, shown) || std::fabs(shown) > kTextLimit) return false;
  value = shown / unitFactor_;
  return true;
}

bool CDW_KoltPropertiesSectionUI4Text::ReadLeading(double& value) {
  double shown = 0;
  if (!ReadNumber(leading_, true, shown) || std::fabs(shown) > kTextLimit) return false;
  value = shown / unitFactor_;
  return true;
}

bool CDW_KoltPropertiesSectionUI4Text::ReadTracking(double& value) {
  double shown = 0;
  if (!ReadNumber(tracking_, true, shown) || std::fabs(shown) > kTextLimit) return false;
  // Percent back to a fraction: 5 becomes 0.05. Negative tracking is allowed.
  value = shown / 100;
  return true;
}

bool CDW_KoltPropertiesSectionUI4Text::ReadWidth(double& value) {
  // Zero needs no separate test: the negated comparison refuses it together with negative numbers.
  double shown = 0;
  // Glyphs of no width or a negative one cannot be laid out.
  if (!ReadNumber(width_, true, shown) || shown > kTextLimit || !(shown > 0)) return false;
  value = shown / 100;
  return true;
}

// ---- the edits ----

TDW_ObjectSelection* CDW_KoltPropertiesSectionUI4Text::TextSelection() const {
  CDW_KoltPropertiesOwner* window = GetMainWindow();
  TDW_KoltPage* page = window ? window->GetCurrentPage() : nullptr;
  // One object that is not text is enough to give null, so the commits leave a selection of text
  // and shapes untouched.
  if (!page || page->GetSelection().Count() == 0 || !page->GetSelection().IsAllText()) return nullptr;
  return &page->GetSelection();
}

// Tells the setters whether a change covers whole texts. With tool 1 the answer is true for the
// number boxes, which pass false, but false for bold and italic, which pass true. A missing
// document counts as tool 0.
bool CDW_KoltPropertiesSectionUI4Text::WholeTexts(bool arrowOnly) const {
  CDW_KoltPropertiesOwner* window = GetMainWindow();
  TDW_KoltDocument* document = window ? window->GetDocument() : nullptr;
  const std::int32_t tool = document ? document->toolData.currentTool : 0;
  return tool == 0 || (!arrowOnly && tool == 1);
}

// Runs one change as an undoable step and returns whether anything changed. The callback receives
// the step so that the setters can record into it.
bool CDW_KoltPropertiesSectionUI4Text::TextStep(int labelId, TDW_ObjectSelection& selection,
                                                const std::function<void(CDW_UndoAction_Kolt*)>& change) {
  CDW_KoltPropertiesOwner* window = GetMainWindow();
  if (!window) return false;
  // The counter starts at zero for this step, otherwise an earlier change would make an empty step
  // look useful. The snapshot begins before the change so that it can hold the old state.
  ResetChangeCounter();
  CDW_UndoAction_Kolt* step = window->CreateUndoAction(labelId, 0);
  if (!step) return false;
  step->BeginPageSnapshot(0);
  change(step);
  selection.QueryEffects();
  // Nothing changed: the step has not been handed to the window, so it is deleted here and no
  // entry appears in the undo history.
  if (GetChangeCounter(true) == 0) {
    delete step;
    return false;
  }
  step->StoreItems();
  step->EndPageSnapshot(0);
  // After this the step belongs to the window and must not be deleted here. The views are
  // refreshed last, when the change is complete.
  window->CommitUndoAction(step);
  window->RefreshCanvas(0);
  window->RefreshLayersList(false);
  return true;
}

// Unlike the other boxes, the size is taken into the current format before the selection is looked
// at. If SetSize returns false, the method ends there and the selected texts are not touched.
void CDW_KoltPropertiesSectionUI4Text::CommitSize() {
  if (Unchanged(size_)) return;
  double size = 0;
  if (!ReadSize(size)) {
    Restore(size_);
    return;
  }
  // New text takes the size too, also when no text is selected.
  if (!CurrentTextFormat().SetSize(size)) return;
  if (TDW_ObjectSelection* selection = TextSelection()) {
    const bool whole = WholeTexts(false);
    TextStep(kSizeText, *selection,
             [&](CDW_UndoAction_Kolt* step) { selection->SetFontSize(size, whole, step); });
  }
  // Reached with or without selected text. The panel is then refreshed, which also rewrites a size
  // that was raised to the minimum.
  if (CDW_KoltPropertiesOwner* window = GetMainWindow()) window->DefaultTextSizeChanged(size);
  if (CDW_KoltPropertiesUI4* panel = GetPropertiesUI()) panel->UpdateFromSelection();
}

// The pattern of the remaining boxes: skip an unchanged text, restore a refused one, change the
// selected texts, then keep the value in the current format. Without a pure text selection neither
// the texts nor the format change.
void CDW_KoltPropertiesSectionUI4Text::CommitWidth() {
  if (Unchanged(width_)) return;
  double width = 0;
  if (!ReadWidth(width)) {
    Restore(width_);
    return;
  }
  TDW_ObjectSelection* selection = TextSelection();
  if (!selection) return;
  const bool whole = WholeTexts(false);
  const bool changed =
      TextStep(kWidthText, *selection, [&](CDW_UndoAction_Kolt* step) { selection->SetCharWidth(width, whole, step); });
  CurrentTextFormat().SetWidth(width);
  // The refresh follows the format update because UpdateFromSelection shows the format; the other
  // order would put the old value back into the box.
  if (changed && GetPropertiesUI()) GetPropertiesUI()->UpdateFromSelection();
}

void CDW_KoltPropertiesSectionUI4Text::CommitTracking() {
  if (Unchanged(tracking_)) return;
  double tracking = 0;
  if (!ReadTracking(tracking)) {
    Restore(tracking_);
    return;
  }
  TDW_ObjectSelection* selection = TextSelection();
  if (!selection) return;
  const bool whole = WholeTexts(false);
  const bool changed = TextStep(kTrackingText, *selection,
                                [&](CDW_UndoAction_Kolt* step) { selection->SetTracking(tracking, whole, step); });
  CurrentTextFormat().SetTracking(tracking);
  if (changed && GetPropertiesUI()) GetPropertiesUI()->UpdateFromSelection();
}

// SetLineSpacing takes no flag for whole texts, so the current tool is not asked here.
void CDW_KoltPropertiesSectionUI4Text::CommitLeading() {
  if (Unchanged(leading_)) return;
  double leading = 0;
  if (!ReadLeading(leading)) {
    Restore(leading_);
    return;
  }
  TDW_ObjectSelection* selection = TextSelection();
  if (!selection) return;
  const bool changed =
      TextStep(kLeadingText, *selection, [&](CDW_UndoAction_Kolt* step) { selection->SetLineSpacing(leading, step); });
  CurrentTextFormat().SetLineSpacing(leading);
  if (changed && GetPropertiesUI()) GetPropertiesUI()->UpdateFromSelection();
}

void CDW_KoltPropertiesSectionUI4Text::CommitVerticalOffset() {
  if (Unchanged(verticalOffset_)) return;
  double offset = 0;
  if (!ReadVerticalOffset(offset)) {
    Restore(verticalOffset_);
    return;
  }
  TDW_ObjectSelection* selection = TextSelection();
  if (!selection) return;
  const bool whole = WholeTexts(false);
  const bool changed = TextStep(kVerticalOffsetText, *selection, [&](CDW_UndoAction_Kolt* step) {
    selection->SetVerticalOffset(offset, whole, step);
  });
  CurrentTextFormat().SetVOffset(offset);
  if (changed && GetPropertiesUI()) GetPropertiesUI()->UpdateFromSelection();
}

void CDW_KoltPropertiesSectionUI4Text::CommitRotation() {
  if (Unchanged(rotation_)) return;
  double rotation = 0;
  // No limit beyond being finite: the arrows stop at 360 degrees either way, but a typed 720 is
  // passed on as it is.
  if (!ReadNumber(rotation_, false, rotation)) {
    Restore(rotation_);
    return;
  }
  TDW_ObjectSelection* selection = TextSelection();
  if (!selection) return;
  const bool whole = WholeTexts(false);
  // The typed angle, also over texts turned by different angles.
  const bool changed = TextStep(kRotationText, *selection, [&](CDW_UndoAction_Kolt* step) {
    selection->SetTextRotation(rotation, whole, step);
  });
  // The rotation only: a skew of its own stays.
  CurrentTextFormat().SetRotate(rotation);
  if (changed && GetPropertiesUI()) GetPropertiesUI()->UpdateFromSelection();
}

void CDW_KoltPropertiesSectionUI4Text::CommitSkew() {
  if (Unchanged(skew_)) return;
  double skew = 0;
  if (!ReadNumber(skew_, false, skew)) {
    Restore(skew_);
    return;
  }
  TDW_ObjectSelection* selection = TextSelection();
  if (!selection) return;
  // The skew follows the same rule as the rotation for which part of the texts it covers.
  const bool whole = WholeTexts(false);
  const bool changed =
      TextStep(kSkewText, *selection, [&](CDW_UndoAction_Kolt* step) { selection->SetTextSkew(skew, whole, step); });
  CurrentTextFormat().SetSkew(skew);
  if (changed && GetPropertiesUI()) GetPropertiesUI()->UpdateFromSelection();
}

// Sets the alignment for new text and for the selected texts. The format is changed first, so the
// choice holds even when no text is selected.
void CDW_KoltPropertiesSectionUI4Text::OnJustify(std::uint32_t id) {
  int j = 0;
  if (id == TextCode("bJsl") || id == TextCode("bJsc") || id == TextCode("bJsr")) {
    // Left, centre and right become 0, 1 and 2. Setting the three buttons together keeps exactly
    // one pressed; an id of none of them falls back to 0 and leaves the buttons alone.
    j = id == TextCode("bJsc") ? 1 : id == TextCode("bJsr") ? 2 : 0;
    for (int k = 0; k < 3; ++k) justify_[k].SetPressed(k == j, true);
  }
  CurrentTextFormat().SetJustify(j);
  CDW_KoltPropertiesOwner* window = GetMainWindow();
  TDW_ObjectSelection* selection = TextSelection();
  if (!window || !selection) return;
  ResetChangeCounter();
  CDW_UndoAction_Kolt* step = window->CreateUndoAction(kJustifyText, 0);
  if (!step) return;
  // The alignment records no items of its own: the page snapshot is what undo restores.
  step->BeginPageSnapshot(CDW_UndoAction_Kolt::kModeSnapshot);
  selection->SetAlignment(j);
  // Does by hand what TextStep does, because the snapshot needs another mode here. A step without
  // changes is deleted, while the refresh below runs in both cases.
  if (GetChangeCounter(true) == 0) {
    delete step;
  } else {
    step->StoreItems();
    step->EndPageSnapshot(CDW_UndoAction_Kolt::kModeSnapshot);
    window->CommitUndoAction(step);
  }
  window->RefreshCanvas(0);
  window->RefreshLayersList(false);
}

void CDW_KoltPropertiesSectionUI4Text::OnStyle(bool italic) {
  CDW_ControlButtonSticky& button = italic ? italic_ : bold_;
  // The pane's buttons do not keep themselves down: a click turns the state over.
  const bool on = !button.IsPressed();
  TDW_ObjectSelection* selection = TextSelection();
  if (!selection) {
    button.SetPressed(on, true);
    return;
  }
  button.SetPressed(on, true);
  // A reference into the current format, so the change is made in place and new text takes it too.
  // The same font is then passed to SetFont, and it stays changed even if TextStep finds nothing
  // to commit.
  CDW_KoltFont& font = CurrentTextFormat().GetFont();
  if (italic)
    font.SetItalic(on);
  else
    font.SetBold(on);
  // Asks with arrowOnly, so with tool 1 the change is not forced on whole texts as it is from the
  // number boxes.
  const bool whole = WholeTexts(true);
  TextStep(italic ? kItalicText : kBoldText, *selection,
           [&](CDW_UndoAction_Kolt* step) { selection->SetFont(&font, 0, whole, step); });
}

void CDW_KoltPropertiesSectionUI4Text::OnBold() { OnStyle(false); }
void CDW_KoltPropertiesSectionUI4Text::OnItalic() { OnStyle(true); }
