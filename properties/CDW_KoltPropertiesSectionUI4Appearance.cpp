/*
 * Shows and edits the fill and stroke of the selected objects, and keeps the current draw style in
 * step so that the pane still has values when nothing is selected. Commands and finished edit
 * boxes end in small apply methods, which update their control, then the draw style and, through
 * Edit, the selection as one undo step. In the other direction UpdateFromSelection gathers the
 * common values in one walk and fills the controls from them, or from the draw style for an empty
 * selection. The text last written to a number box is remembered, so that leaving the box
 * untouched changes nothing.
 */
#include "properties/CDW_KoltPropertiesSectionUI4Appearance.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "document/CDW_KoltGradient.h"
#include "document/CDW_KoltObject.h"
#include "document/ChangeCounter.h"
#include "document/TDW_DashStyle.h"
#include "document/TDW_DrawStyle.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_ObjectSelection.h"
#include "document/TDW_PatternFill.h"
#include "document/TDW_Pen.h"
#include "document/undo/CDW_UndoAction_Kolt.h"
#include "framework/ControlCreation.h"
#include "properties/CDW_KoltPropertiesOwner.h"
#include "windowing/MenuItemDrawing.h"

namespace {

// Return, Enter and Tab all finish an edit.
constexpr std::uint32_t kAppearanceReportTab = 1;
constexpr std::uint32_t kResultOk = 0x6F6B2020u;      // 'ok  '
constexpr std::uint32_t kResultCancel = 0x6E6F7421u;  // 'not!'
// A blank item per dash style; the list draws the sample over it.
constexpr const char* kDashItem = "                           ";
// The number of real entries PrepareControls puts into the two kind lists. SetMarker takes a
// longer list to hold the mixed entry, so these counts must change together with the entries.
constexpr int kFillKinds = 4, kStrokeKinds = 3;

// Null for a null record as well as for a record of another type, so callers need one test only.
const TDW_PatternFill* AsPattern(const TDW_ObjectRecord* record) {
  return dynamic_cast<const TDW_PatternFill*>(record);
}

// The pattern's picture, when the record is a pattern fill whose picture loads.
bool LoadPatternImage(const TDW_ObjectRecord* record, CDW_Image& image) {
  const TDW_PatternFill* pattern = AsPattern(record);
  // An image that loads with no width or height counts as a failure, which sends the callers to
  // their fallback: a plain colour or the pattern chooser.
  return pattern && const_cast<TDW_PatternFill*>(pattern)->LoadSourceImage(image, nullptr) && image.GetWidth() > 0 &&
         image.GetHeight() > 0;
}

using FillStrokeValues = TDW_ObjectSelection::FillStrokeValues;
using ColourAnswer = TDW_ObjectSelection::CommonAnswer<std::uint32_t>;

// The fill and stroke values in one walk, with the defaults the refresh shows where the selection
// gives none.
FillStrokeValues GatherFillStroke(const TDW_ObjectSelection& selection, const TDW_DrawStyle& style) {
  // The defaults go in before the walk, because GetCommonFillStroke receives the same structure
  // and fills in its answers over them.
  FillStrokeValues values;
  values.fillType.value = kFillColor;
  values.fillColor.value = style.fillColor;
  values.fillAlpha.value = 1;
  values.strokeType.value = kStrokeColor;
  values.strokeColor.value = style.strokeColor;
  selection.GetCommonFillStroke(values);
  return values;
}

// A common colour taken from the caller's walk, or through the single getter without one; 0 for an
// empty selection (colour unchanged).
int CommonColour(const TDW_ObjectSelection& selection, const ColourAnswer* gathered, std::uint32_t& colour,
                 int (TDW_ObjectSelection::*get)(std::uint32_t&) const) {
  // Tested before the gathered answer, so an empty selection leaves the caller's colour, preset
  // from the draw style, as it is. Callers take a result of 2 to mean that the objects disagree
  // and show the button as mixed.
  if (selection.Count() == 0) return 0;
  if (!gathered) return (selection.*get)(colour);
  colour = gathered->value;
  return gathered->state;
}

}  // namespace

CDW_KoltPropertiesSectionUI4Appearance::CDW_KoltPropertiesSectionUI4Appearance(CDW_KoltPropertiesUI4* owner)
    : CDW_KoltPropertiesSectionUI4(owner) {
  // Set before OnInitDialog runs, which stores what GetPaneHeight returns; the base version
  // returns this same field.
  paneHeight_ = kPaneHeight;
  fillButton_.SetOwner(this);
  strokeButton_.SetOwner(this);
}

CDW_KoltPropertiesSectionUI4Appearance::~CDW_KoltPropertiesSectionUI4Appearance() = default;

// ---- building the pane ----

bool CDW_KoltPropertiesSectionUI4Appearance::AttachControls() {
  // Each row ties a control code to its member and help tag; tag 0 means no help. A slider and its
  // number box share one tag, such as 2208 for both fill alpha controls. A code that does not bind
  // is skipped along with its help.
  const struct {
    const char* code;
    CDW_Control* control;
    int helpTag;
  } kControls[] = {{"mFil", &fillKind_, 2164},       {"bFco", &fillButton_, 2165},
                   {"mSil", &strokeKind_, 2166},     {"bSco", &strokeButton_, 2167},
                   {"mLns", &dashList_, 2168},       {"bLns", &editDash_, 2169},
                   {"uLns", &dashPreview_, 0},       {"bEnb", &capButt_, 2205},
                   {"bEnr", &capRound_, 2206},       {"bEns", &capSquare_, 2207},
                   {"bJnm", &joinMiter_, 2201},      {"bJnr", &joinRound_, 2202},
                   {"bJnb", &joinBevel_, 2203},      {"eJmt", &miterBox_, 2204},
                   {"eStw", &widthBox_, 2200},       {"slFa", &fillSlider_, 2208},
                   {"eFla", &fillAlphaBox_, 2208},   {"slSa", &strokeSlider_, 2199},
                   {"eSta", &strokeAlphaBox_, 2199}};
  for (const auto& c : kControls) {
    if (BindControl(CodeOf(c.code), *c.control) && c.helpTag)
      SetControlHelpTag(this, c.control->GetControl(), c.helpTag);
  }
  // The pickers work on the kind lists, so later SelectKind calls on a picker are how the refresh
  // code chooses an entry.
  fillPicker_.SetKindList(&fillKind_);
  strokePicker_.SetKindList(&strokeKind_);
  return true;
}

bool CDW_KoltPropertiesSectionUI4Appearance::PrepareControls() {
  // Emptying the list first keeps a repeated call from doubling the entries. The order matters:
  // OnFillKindChanged uses the selected index directly as the fill kind, so the entries must
  // follow the kFill constants. The stroke list below has the same bond with its own constants.
  fillKind_.RemoveAll();
  for (int id : {kNoneText, kColorText, kPatternText, kGradientText}) fillKind_.AddItemById(id);
  strokeKind_.RemoveAll();
  for (int id : {kNoneText, kColorText, kPenText}) strokeKind_.AddItemById(id);
  fillKind_.SetSelection(0);
  strokeKind_.SetSelection(0);
  // The sliders count whole percent; the apply methods divide by 100 to get an alpha.
  fillSlider_.SetRange(0, 100, false);
  strokeSlider_.SetRange(0, 100, false);
  // The position in these arrays is the cap or join value itself: 0 butt, 1 round, 2 square, and 0
  // miter, 1 round, 2 bevel. caps_, joins_ and the code order in OnCommand must agree with it.
  const char* const kCapIcons[3] = {"cap_butt.icns", "cap_round.icns", "cap_square.icns"};
  const char* const kJoinIcons[3] = {"join_miter.icns", "join_round.icns", "join_bevel.icns"};
  for (int i = 0; i < 3; ++i) {
    caps_[i]->SetIconFile(kCapIcons[i], 0);
    joins_[i]->SetIconFile(kJoinIcons[i], 0);
  }
  for (CDW_ControlEditBoxMeasure* box : {&fillAlphaBox_, &strokeAlphaBox_}) {
    box->SetInputFilter(CDW_ControlEditBox::kFilterDigits);
    box->SetUnit(CDW_ControlEditBoxMeasure::kUnitPercent, false);
  }
  widthBox_.SetInputFilter(CDW_ControlEditBox::kFilterDecimal);
  miterBox_.SetInputFilter(CDW_ControlEditBox::kFilterDecimal);
  widthBox_.SetDecimals(2);
  miterBox_.SetDecimals(1);
  // Naming the element type lets the measure boxes join the loop as pointers to their base. A
  // Stepped event goes to OnEditCommitted, which commits the box just as leaving it does.
  for (CDW_ControlEditBox* box : std::initializer_list<CDW_ControlEditBox*>{&fillAlphaBox_, &strokeAlphaBox_,
                                                                            &widthBox_, &miterBox_}) {
    box->InstallKeyFilter(this, kAppearanceReportTab);
    box->Stepped.Add(this, &CDW_KoltPropertiesSectionUI4Appearance::OnEditCommitted);
  }
  AttachArrows();
  MenuRef dashMenu = nullptr;
  // The dash entries are blank text, so without this drawer the menu would show no samples.
  if (dashList_.GetMenu(dashMenu) && dashMenu) SetMenuItemDrawer(dashMenu, 0, DrawDashItem, this);
  return true;
}

void CDW_KoltPropertiesSectionUI4Appearance::AttachArrows() {
  const struct {
    CDW_ControlEditBox* box;
    double minimum, maximum;
  } kBoxes[] = {{&fillAlphaBox_, 0, 100},
                {&strokeAlphaBox_, 0, 100},
                {&widthBox_, kWidthMinimum, kWidthMaximum},
                {&miterBox_, kMiterMinimum, kMiterMaximum}};
  // Boxes that already have arrows are skipped, so UpdateFromSelection can call this on every
  // refresh without adding a second pair, and a box that had no window at first gets its arrows on
  // a later call.
  for (const auto& b : kBoxes) {
    // The arrows are views of the box's window: a pane made before the side bar holds it gets
    // them once it is in the window.
    const bool made = b.box->GetArrows() && b.box->GetArrows()->GetControl();
    if (!made && b.box->GetControl() && GetControlOwner(b.box->GetControl()))
      b.box->AttachArrows(b.minimum, b.maximum, 1);
  }
}

// ---- commands ----

bool CDW_KoltPropertiesSectionUI4Appearance::OnCommand(std::uint32_t id, EventRef*) {
  // The loop index is both the place of the button code and the value applied: "bEnr" matches at i
  // = 1 and calls ApplyCap(1), and "bJnb" matches at i = 2 and calls ApplyJoin(2).
  for (int i = 0; i < 3; ++i) {
    if (id == CodeOf(i == 0 ? "bEnb" : i == 1 ? "bEnr" : "bEns")) {
      ApplyCap(i);
      return true;
    }
    if (id == CodeOf(i == 0 ? "bJnm" : i == 1 ? "bJnr" : "bJnb")) {
      ApplyJoin(i);
      return true;
    }
  }
  using S = CDW_KoltPropertiesSectionUI4Appearance;
  // The remaining commands take no argument, because their methods read the new value from the
  // control itself. An id found neither here nor above returns false.
  const struct {
    const char* code;
    void (S::*operation)();
  } kCommands[] = {{"bFco", &S::ApplyFillColor},    {"bSco", &S::ApplyStrokeColor},
                   {"mFil", &S::OnFillKindChanged}, {"mSil", &S::OnStrokeKindChanged},
                   {"mLns", &S::OnDashStyleChanged}, {"bLns", &S::EditDashStyle},
                   {"slFa", &S::ApplyFillAlpha},    {"slSa", &S::ApplyStrokeAlpha}};
  for (const auto& c : kCommands) {
    if (CodeOf(c.code) == id) {
      (this->*c.operation)();
      return true;
    }
  }
  return false;
}

bool CDW_KoltPropertiesSectionUI4Appearance::OnFocusChange(ControlRef, ControlRef previous) {
  // The control losing the focus is the one whose edit is finished. It is only compared, never
  // used as a control, since SetState of the base also sends plain state numbers through this
  // slot.
  if (!previous) return false;
  if (previous == fillAlphaBox_.GetControl())
    CommitAlphaBox(fillAlphaBox_, fillSlider_, true);
  else if (previous == strokeAlphaBox_.GetControl())
    CommitAlphaBox(strokeAlphaBox_, strokeSlider_, false);
  else if (previous == widthBox_.GetControl())
    CommitWidth();
  else if (previous == miterBox_.GetControl())
    CommitMiter();
  else
    return false;
  return true;
}

void CDW_KoltPropertiesSectionUI4Appearance::OnEditCommitted(CDW_ControlEditBox* box) {
  // Passing the box as the control that lost the focus reuses the commit path above, so a step of
  // the arrows and a typed number go through the same checks.
  if (box) OnFocusChange(nullptr, box->GetControl());
}

// ---- the edit sequence ----

TDW_ObjectSelection* CDW_KoltPropertiesSectionUI4Appearance::PageSelection() const {
  // Looked up anew for each operation, as the current page can change between them; null when
  // there is no window or page.
  CDW_KoltPropertiesOwner* window = GetMainWindow();
  TDW_KoltPage* page = window ? window->GetCurrentPage() : nullptr;
  return page ? &page->GetSelection() : nullptr;
}

// Runs one change on the selection as one undo step. The value of which is 1 for fill and 2 for
// stroke attributes and tells RecordAttributeUndo what to keep. False means that nothing was
// committed: no window, page or selected object, no step, or a change that left the counter at 0.
// The apply methods ignore that result, because with an empty selection their update of the draw
// style is all there is to do.
bool CDW_KoltPropertiesSectionUI4Appearance::Edit(int labelId, int which, const Change& change, bool refreshLayers) {
  CDW_KoltPropertiesOwner* window = GetMainWindow();
  TDW_ObjectSelection* selection = PageSelection();
  if (!window || !selection || selection->Count() == 0) return false;
  ResetChangeCounter();
  CDW_UndoAction_Kolt* step = window->CreateUndoAction(labelId, 0);
  if (!step) return false;
  // Must come before the change, since the undo items have to hold the old attribute values.
  selection->RecordAttributeUndo(step, which);
  step->BeginPageSnapshot(0);
  // Copying the attributes into the undo items goes through the object setters; only the edit
  // itself counts.
  ResetChangeCounter();
  change(*selection);
  if (GetChangeCounter(true) == 0) {
    // The step has not been committed yet, so it is still owned here and is deleted instead of
    // leaving an empty entry in the undo history.
    delete step;
    return false;
  }
  step->StoreItems();
  step->EndPageSnapshot(0);
  window->CommitUndoAction(step);
  window->RefreshCanvas(0);
  if (refreshLayers) window->RefreshLayersList(false);
  return true;
}

void CDW_KoltPropertiesSectionUI4Appearance::ApplyCap(std::int32_t cap) {
  // The pressed button is shown even without a page. The draw style is then set before Edit, so
  // with nothing selected the choice still takes effect there.
  ShowCap(cap);
  if (!GetMainWindow() || !GetMainWindow()->GetCurrentPage()) return;
  CurrentDrawStyle().SetStrokeCap(cap);
  Edit(kStrokeText, 2, [cap](TDW_ObjectSelection& s) { s.SetStrokeCap(cap); });
}

void CDW_KoltPropertiesSectionUI4Appearance::ApplyJoin(std::int32_t join) {
  // Also switches the miter box on or off, as ShowJoin enables it for join 0 only.
  ShowJoin(join);
  if (!GetMainWindow() || !GetMainWindow()->GetCurrentPage()) return;
  CurrentDrawStyle().SetStrokeJoin(join);
  Edit(kStrokeText, 2, [join](TDW_ObjectSelection& s) { s.SetStrokeJoin(join); });
}

void CDW_KoltPropertiesSectionUI4Appearance::ApplyFillAlpha() {
  // The slider is the source of the value, both for the slider command and for CommitAlphaBox: 45
  // on the slider puts 45 in the box and gives an alpha of 0.45. ShowPercent also remembers the
  // new box text, so leaving the box later does not apply the value a second time.
  const int value = fillSlider_.GetValue();
  ShowPercent(fillAlphaBox_, value);
  if (!PageSelection()) return;
  const double alpha = value / 100.0;
  CurrentDrawStyle().SetFillAlpha(alpha);
  Edit(kFillText, 1, [alpha](TDW_ObjectSelection& s) { s.SetFillAlpha(alpha); });
}

void CDW_KoltPropertiesSectionUI4Appearance::ApplyStrokeAlpha() {
  // Works like ApplyFillAlpha, with the stroke slider and box and the stroke attributes in the
  // undo step.
  const int value = strokeSlider_.GetValue();
  ShowPercent(strokeAlphaBox_, value);
  if (!PageSelection()) return;
  const double alpha = value / 100.0;
  CurrentDrawStyle().SetStrokeAlpha(alpha);
  Edit(kStrokeText, 2, [alpha](TDW_ObjectSelection& s) { s.SetStrokeAlpha(alpha); });
}

// Reads the number at the start of the box text and leaves value untouched on failure. Leading
// spaces and one sign are allowed, so "  -3" passes the first test, while "-" or an empty text
// fails it. Text after the number is not examined. With allowHuge an infinite result is accepted,
// which suits a caller that clamps; without it the result must be finite.
bool CDW_KoltPropertiesSectionUI4Appearance::ReadNumber(CDW_ControlEditBox& box, double& value, bool allowHuge) {
  const std::string text = box.GetWholeText();
  const char* start = text.c_str();
  while (*start == ' ') ++start;
  // Only written numbers: no "inf" or "nan" spelled out.
  const char first = *start == '-' || *start == '+' ? start[1] : *start;
  if (!((first >= '0' && first <= '9') || first == '.')) return false;
  const char* end = nullptr;
  const double typed = ParseClassicDouble(start, &end);
  // When end has not moved, nothing was parsed, as with a lone "." that passed the test of the
  // first character.
  if (end == start || std::isnan(typed) || (!allowHuge && !std::isfinite(typed))) return false;
  value = typed;
  return true;
}

void CDW_KoltPropertiesSectionUI4Appearance::CommitAlphaBox(CDW_ControlEditBoxMeasure& box, CDW_ControlSlider& slider,
                                                           bool fill) {
  double typed = 0;
  // Leaving the box as the section filled it is no edit (objects that disagree keep their values).
  if (box.GetWholeText() == (fill ? shownFillAlpha_ : shownStrokeAlpha_)) return;
  // An empty box (or one without a number) is no edit either: it shows its value again.
  if (!ReadNumber(box, typed, true)) {
    // Restores the box from the slider and refreshes the remembered text, without touching the
    // selection.
    ShowPercent(box, slider.GetValue());
    return;
  }
  // Through the slider, whose range is 0 to 100; far-off values take the nearer end.
  slider.SetValue(int(std::clamp(typed, 0.0, 100.0)), false);
  if (fill)
    ApplyFillAlpha();
  else
    ApplyStrokeAlpha();
}

void CDW_KoltPropertiesSectionUI4Appearance::CommitWidth() {
  double width = 0;
  // Equal text means that the box still holds what the section wrote, so a selection with
  // differing widths is not levelled by merely tabbing through.
  if (widthBox_.GetWholeText() == shownWidth_) return;
  // A width must be above 0.
  if (!ReadNumber(widthBox_, width) || !(width > 0)) {
    // Puts back the remembered text rather than a number, so the box returns to exactly what it
    // showed and the next comparison finds no edit.
    widthBox_.SetText(shownWidth_.c_str(), true);
    return;
  }
  // The box shows two decimals, but the number as typed goes to the style and the selection.
  // Updating the remembered text here keeps a second loss of focus from committing again.
  ShowDecimal(widthBox_, width, 2, shownWidth_);
  if (!PageSelection()) return;
  CurrentDrawStyle().SetStrokeWidth(width);
  Edit(kStrokeText, 2, [width](TDW_ObjectSelection& s) { s.SetStrokeWidth(width); });
}

void CDW_KoltPropertiesSectionUI4Appearance::CommitMiter() {
  double miter = 0;
  if (miterBox_.GetWholeText() == shownMiter_) return;
  // Unlike a width, a miter of 0 is accepted; only negative or unreadable input is turned back.
  if (!ReadNumber(miterBox_, miter) || miter < 0) {
    miterBox_.SetText(shownMiter_.c_str(), true);
    return;
  }
  ShowDecimal(miterBox_, miter, 1, shownMiter_);
  if (!PageSelection()) return;
  CurrentDrawStyle().SetStrokeMiter(miter);
  Edit(kStrokeText, 2, [miter](TDW_ObjectSelection& s) { s.SetStrokeMiter(miter); });
}

void CDW_KoltPropertiesSectionUI4Appearance::ApplyFillColor() {
  // With a pattern, gradient or mixed colours on the button there is no colour to apply; a
  // confirmed picker has cleared the mixed look.
  if (fillButton_.GetKind() != CDW_KoltControlFillButton4::kColor || fillButton_.IsMixed() || !PageSelection())
    return;
  // With nothing selected Edit returns without a step, and the colour still reaches the draw style
  // below.
  const std::uint32_t colour = fillButton_.GetColor();
  Edit(kFillColorText, 1, [colour](TDW_ObjectSelection& s) { s.SetFillColor(colour); });
  CurrentDrawStyle().SetFillColor(colour);
}

void CDW_KoltPropertiesSectionUI4Appearance::ApplyStrokeColor() {
  // The same guards as for the fill: a pen or mixed colours on the button give no plain colour to
  // apply.
  if (strokeButton_.GetKind() != CDW_KoltControlStrokeButton4::kColor || strokeButton_.IsMixed() || !PageSelection())
    return;
  const std::uint32_t colour = strokeButton_.GetColor();
  Edit(kStrokeColorText, 2, [colour](TDW_ObjectSelection& s) { s.SetStrokeColor(colour); });
  CurrentDrawStyle().SetStrokeColor(colour);
}

void CDW_KoltPropertiesSectionUI4Appearance::OnDashStyleChanged() {
  const int index = dashList_.GetSelection();
  if (index < 0 || !PageSelection()) return;
  // The list is filled in the order of TDW_DashStyleList, so the selected index finds the style
  // directly.
  const TDW_DashStyle* style = TDW_DashStyleList::Instance().GetAt(index);
  shownDash_ = style;
  // The last argument leaves the Layers list alone. Edit redraws the canvas only after a committed
  // step, while the redraw below happens in either case.
  Edit(kDashText, 2, [style](TDW_ObjectSelection& s) { s.SetCustomStroke(style, false); }, false);
  if (CDW_KoltPropertiesOwner* window = GetMainWindow()) window->RefreshCanvas(0);
}

void CDW_KoltPropertiesSectionUI4Appearance::EditDashStyle() {
  CDW_KoltPropertiesOwner* window = GetMainWindow();
  if (!window) return;
  // The list holds the styles in their list order.
  if (!window->RunLineStyleDialog(dashList_.GetSelection())) return;
  // A style may have been added or changed: the list and the samples follow.
  FillDashStyleList();
  UpdateFromSelection();
}

bool CDW_KoltPropertiesSectionUI4Appearance::ShowPenColorDialog() {
  CDW_KoltPropertiesOwner* window = GetMainWindow();
  if (!window || !window->GetCurrentPage()) return false;
  // A dialog that returns false leaves the pane and the canvas as they are. After a true result
  // the controls are reread from the selection first; no undo step is made here.
  if (!window->RunPenColorDialog()) return false;
  UpdateFromSelection();
  window->RefreshCanvas(0);
  return true;
}

bool CDW_KoltPropertiesSectionUI4Appearance::ShowGradientDialog() {
  CDW_KoltPropertiesOwner* window = GetMainWindow();
  if (!window || !window->GetCurrentPage()) return false;
  // Follows the same course as the pen dialog: refresh the pane and the canvas only after a true
  // result.
  if (!window->RunGradientDialog()) return false;
  UpdateFromSelection();
  window->RefreshCanvas(0);
  return true;
}

// ---- fill and stroke kinds ----

void CDW_KoltPropertiesSectionUI4Appearance::SetMarker(CDW_ControlDropList& list, int realItems, bool mixed) {
  // The mixed entry sits after the real ones, so its index equals realItems: 4 in the fill list, 3
  // in the stroke list. The count shows whether it is present, so repeated calls add or remove
  // nothing more.
  const int chosen = list.GetSelection();
  if (mixed && list.GetCount() == realItems) list.AddItem(kMixedItem);
  while (!mixed && list.GetCount() > realItems) list.RemoveLast();
  // Removing the marker can leave the old index past the end: with entry 4 chosen in a fill list
  // cut back to four entries, the selection becomes 3. Callers therefore select the wanted kind
  // after this call, not before.
  list.SetSelection(std::min(chosen, list.GetCount() - 1));
}

void CDW_KoltPropertiesSectionUI4Appearance::ShowFillKindMixed(bool mixed) { SetMarker(fillKind_, kFillKinds, mixed); }

void CDW_KoltPropertiesSectionUI4Appearance::ShowStrokeKindMixed(bool mixed) {
  SetMarker(strokeKind_, kStrokeKinds, mixed);
}

// Shows one kind on the fill button and copies what it shows into the draw style. For an empty
// selection the flow is reversed, and the pattern, gradient or colour comes from the draw style. A
// kind outside the four cases leaves the button and the style alone.
void CDW_KoltPropertiesSectionUI4Appearance::ShowFillKind(TDW_ObjectSelection& selection, std::int32_t kind,
                                                          const ColourAnswer* colours) {
  TDW_DrawStyle& style = CurrentDrawStyle();
  const bool empty = selection.Count() == 0;
  switch (kind) {
    case kFillNone:
      fillButton_.SetNone(false);
      break;
    case kFillColor: {
      // Starts from the style's colour, which CommonColour leaves in place for an empty selection.
      std::uint32_t colour = style.fillColor;
      const int common = CommonColour(selection, colours, colour, &TDW_ObjectSelection::GetCommonFillColor);
      fillButton_.SetColor(colour, common == 2);
      style.SetFillColor(colour);
      break;
    }
    case kFillPattern: {
      const TDW_ObjectRecord* pattern = nullptr;
      // A result of 2 gives the button its mixed look; an empty selection cannot disagree and
      // counts as 0.
      const int common = empty ? 0 : selection.GetCommonPatternFill(pattern);
      if (empty) pattern = style.GetPattern();
      CDW_Image image;
      if (LoadPatternImage(pattern, image)) {
        fillButton_.SetPatternImage(&image, common == 2);
      } else {
        // A picture that does not load shows the first object's colour.
        fillPicker_.SelectKind(kFillColor);
        std::uint32_t colour = style.fillColor;
        if (!empty) selection.At(0)->GetFillColor(colour);
        fillButton_.SetColor(colour, false);
      }
      style.SetPattern(AsPattern(pattern));
      break;
    }
    case kFillGradient: {
      const CDW_KoltGradient* gradient = nullptr;
      const int common = empty ? 0 : selection.GetCommonGradient(gradient);
      if (empty) gradient = style.GetGradient();
      // Owns the default gradient made when neither the selection nor the style has one; it is
      // freed at the end of this case, after the button and the style have been given it.
      std::unique_ptr<CDW_KoltGradient> fresh;
      if (!gradient) {
        fresh.reset(CDW_KoltGradient::Create(0));
        gradient = fresh.get();
      }
      fillButton_.SetGradient(gradient, common == 2);
      style.SetGradient(gradient);
      break;
    }
    default:
      break;
  }
}

void CDW_KoltPropertiesSectionUI4Appearance::ShowStrokeKind(TDW_ObjectSelection& selection, std::int32_t kind,
                                                            const ColourAnswer* colours) {
  TDW_DrawStyle& style = CurrentDrawStyle();
  const bool empty = selection.Count() == 0;
  if (kind == kStrokeNone) {
    strokeButton_.SetNone(false);
  } else if (kind == kStrokeColor) {
    std::uint32_t colour = style.strokeColor;
    const int common = CommonColour(selection, colours, colour, &TDW_ObjectSelection::GetCommonStrokeColor);
    strokeButton_.SetColor(colour, common == 2);
    style.SetStrokeColor(colour);
  } else if (kind == kStrokePen) {
    // For a selection the pen comes from its objects; for an empty one it comes from the draw
    // style. Either source may give none.
    const TDW_Pen* pen = nullptr;
    const int common = empty ? 0 : selection.GetCommonPen(pen);
    if (empty) pen = style.GetPen();
    TDW_Pen nearest;
    if (!pen || common == 2) {
      // No common pen: the library's pen nearest to the common stroke colour.
      std::uint32_t colour = style.strokeColor;
      const int colourCommon =
          CommonColour(selection, colours, colour, &TDW_ObjectSelection::GetCommonStrokeColor);
      // The library search writes into this local pen. A result above 0 means that one was found,
      // and the mixed look then depends on whether the colours disagree, not the pens.
      nearest.Init();
      if (FindNearestPenInLibrary(0, colour, nearest) > 0) {
        strokeButton_.SetPen(&nearest, colourCommon == 2);
        style.SetPen(&nearest);
        return;
      }
    }
    // Reached with a common pen, or when the library search found nothing. A null pen goes to the
    // button but never replaces the pen in the draw style.
    strokeButton_.SetPen(pen, common == 2);
    if (pen) style.SetPen(pen);
  }
}

void CDW_KoltPropertiesSectionUI4Appearance::OnFillKindChanged() {
  const int kind = fillKind_.GetSelection();
  TDW_ObjectSelection* selection = PageSelection();
  if (kind < 0 || !selection) return;
  // Starts as the style's kind and is replaced by the selection's answer when there is one. The
  // short circuit keeps an empty selection from being asked, so it never counts as mixed.
  std::int32_t previous = CurrentDrawStyle().fillType;
  const bool wasMixed = selection->Count() > 0 && selection->GetCommonFillType(previous) == 2;
  if (kind == kFillPattern) {
    // For an empty selection the style's pattern is tried; otherwise the pattern comes from the
    // objects.
    const TDW_ObjectRecord* pattern = selection->Count() > 0 ? nullptr : CurrentDrawStyle().GetPattern();
    if (selection->Count() > 0) selection->GetCommonPatternFill(pattern);
    CDW_Image image;
    if (!LoadPatternImage(pattern, image)) {
      // The chooser makes (or drops) its own undo step.
      fillKindWasMixed_ = wasMixed;
      previousFillKind_ = previous;
      // No usable picture yet, so the user has to choose one. The kind and the mixed state saved
      // above let a cancelled chooser restore the controls, which flag 1 asks for. Returning here
      // leaves the style and the selection unchanged by this method.
      ShowPatternsDialog(nullptr, 1);
      return;
    }
  }
  // The mixed entry is a marker, not a kind to draw with, so it never reaches the style.
  if (kind != kFillMixedKind) CurrentDrawStyle().SetFillType(kind);
  std::unique_ptr<CDW_KoltGradient> fresh;
  if (kind == kFillGradient) {
    const CDW_KoltGradient* gradient = nullptr;
    if (selection->Count() > 0) selection->GetCommonGradient(gradient);
    // A default gradient is needed only when the selection offers none. It lives until this method
    // returns, and Edit runs the change before that, so the raw pointer captured below stays
    // valid.
    if (!gradient) fresh.reset(CDW_KoltGradient::Create(0));
  }
  const CDW_KoltGradient* added = fresh.get();
  // The kind and a new gradient are set inside one Edit, so a single undo takes back both.
  Edit(kFillText, 1, [kind, added](TDW_ObjectSelection& s) {
    s.SetFillType(kind);
    if (added) s.SetGradient(added);
  });
  // The marker is added or removed first, because SetMarker may move the selection that the next
  // line sets.
  ShowFillKindMixed(kind == kFillMixedKind);
  fillKind_.SetSelection(kind);
  if (kind == kFillMixedKind) {
    fillButton_.Show(false);
    return;
  }
  // No gathered colours are passed, so the getters read the selection as it is after the edit.
  ShowFillKind(*selection, kind);
  fillButton_.Show(true);
}

void CDW_KoltPropertiesSectionUI4Appearance::OnStrokeKindChanged() {
  const int kind = strokeKind_.GetSelection();
  TDW_ObjectSelection* selection = PageSelection();
  if (kind < 0 || !selection) return;
  // As for the fill, the mixed marker is kept out of the draw style.
  if (kind != kStrokeMixedKind) CurrentDrawStyle().SetStrokeType(kind);
  Edit(kStrokeText, 2, [kind](TDW_ObjectSelection& s) { s.SetStrokeType(kind); });
  // The same order as for the fill: first the marker, then the selected entry, then the button,
  // which stays hidden while the kinds are mixed.
  ShowStrokeKindMixed(kind == kStrokeMixedKind);
  strokeKind_.SetSelection(kind);
  if (kind == kStrokeMixedKind) {
    strokeButton_.Show(false);
    return;
  }
  ShowStrokeKind(*selection, kind);
  strokeButton_.Show(true);
}

// ---- the pattern chooser ----

bool CDW_KoltPropertiesSectionUI4Appearance::ShowPatternsDialog(CDW_UndoAction_Kolt* undoStep,
                                                                std::int32_t restoreFlag) {
  CDW_KoltPropertiesOwner* window = GetMainWindow();
  // The chooser keeps its own history: a step handed here is not used.
  delete undoStep;
  if (!window || !window->GetCurrentPage()) return false;
  // Stored before the chooser runs, as OnPatternsDialogClosed reads it to decide whether a cancel
  // restores the fill controls. Without a window or page that method is not called at all, though
  // the handed step has been deleted by then.
  restoreFlag_ = restoreFlag;
  const bool applied = window->RunPatternChooser();
  OnPatternsDialogClosed(applied ? kResultOk : kResultCancel);
  return applied;
}

void CDW_KoltPropertiesSectionUI4Appearance::OnPatternsDialogClosed(std::uint32_t result) {
  CDW_KoltPropertiesOwner* window = GetMainWindow();
  TDW_ObjectSelection* selection = PageSelection();
  if (result == kResultOk) {
    // No Edit follows here: after a confirmed chooser the pane is only reread from the selection,
    // and the canvas and the Layers list are refreshed.
    fillButton_.SetKind(kFillPattern);
    if (selection && selection->Count() > 0) UpdateFillFromSelection(*selection);
    if (window) {
      window->RefreshCanvas(0);
      window->RefreshLayersList(false);
    }
  } else if (restoreFlag_ & 1) {
    RestoreFillControls();
  }
  // Drops whatever the chooser and the refresh counted, so it is not taken for part of a later
  // change.
  ResetChangeCounter();
}

void CDW_KoltPropertiesSectionUI4Appearance::RestoreFillControls() {
  fillButton_.SetKind(previousFillKind_);
  // The marker has to be back in the list before the next line can select it. The values come from
  // OnFillKindChanged, which saved them before opening the chooser.
  ShowFillKindMixed(fillKindWasMixed_);
  fillPicker_.SelectKind(fillKindWasMixed_ ? kFillMixedKind : previousFillKind_);
}

// ---- showing ----

void CDW_KoltPropertiesSectionUI4Appearance::ShowCap(std::int32_t cap) {
  // Works as a radio group: the matching button goes down and the others come up. With -1 none
  // matches, which is how differing caps are shown.
  for (int i = 0; i < 3; ++i) caps_[i]->SetPressed(i == cap, true);
}

void CDW_KoltPropertiesSectionUI4Appearance::ShowJoin(std::int32_t join) {
  for (int i = 0; i < 3; ++i) joins_[i]->SetPressed(i == join, true);
  // The miter limit has a meaning only for a miter join, value 0; the other joins and the mixed
  // value -1 disable the box.
  miterBox_.Enable(join == 0);
}

void CDW_KoltPropertiesSectionUI4Appearance::ShowAlpha(CDW_ControlEditBoxMeasure& box, CDW_ControlSlider& slider,
                                                      double alpha) {
  // Clamped first, then cut to whole percent: 1.5 shows 100 and 0.456 shows 45. Only the display
  // is cut; the callers store the alpha itself in the style.
  const int percent = int(std::clamp(alpha, 0.0, 1.0) * 100);
  ShowPercent(box, percent);
  slider.SetValue(percent, true);
}

void CDW_KoltPropertiesSectionUI4Appearance::ShowPercent(CDW_ControlEditBoxMeasure& box, int percent) {
  // The text is read back after writing, so the remembered string holds whatever form the box
  // gives the number. The address of the box tells which string to update, so the box must be one
  // of the two alpha members.
  box.SetInt(percent, true);
  (&box == &fillAlphaBox_ ? shownFillAlpha_ : shownStrokeAlpha_) = box.GetWholeText();
}

void CDW_KoltPropertiesSectionUI4Appearance::ShowDecimal(CDW_ControlEditBox& box, double value, int decimals,
                                                        std::string& shown) {
  // Reads the text back for the same reason as ShowPercent; a comparison with a string formatted
  // elsewhere could differ and look like an edit.
  box.SetDouble(value, 0, decimals, true);
  shown = box.GetWholeText();
}

void CDW_KoltPropertiesSectionUI4Appearance::FillDashStyleList() {
  dashList_.RemoveAll();
  const int count = TDW_DashStyleList::Instance().GetCount();
  // One blank entry per style, in list order, so that entry i stands for style i.
  for (int i = 0; i < count; ++i) dashList_.AddItem(kDashItem, true);
}

void CDW_KoltPropertiesSectionUI4Appearance::DrawDashSample(cairo_t* context, const TDW_DashStyle& style,
                                                            double left, double right, double y) {
  // Written as a negated comparison so that an empty or reversed span, and also a NaN bound, draws
  // nothing.
  if (!context || !(right > left)) return;
  double lengths[TDW_DashStyle::kLengths];
  // Capped at the size of the array above, whatever count the style reports.
  const int count = std::min(style.GetCount(), TDW_DashStyle::kLengths);
  for (int i = 0; i < count; ++i) lengths[i] = style.GetLength(i);
  // Saving and restoring keeps the colour, width, cap and dash set here from leaking into the rest
  // of the menu drawing.
  cairo_save(context);
  cairo_set_source_rgb(context, 0, 0, 0);
  cairo_set_line_width(context, 2);
  cairo_set_line_cap(context, CAIRO_LINE_CAP_BUTT);
  // A pattern that could not advance is drawn solid.
  cairo_set_dash(context, lengths, style.IsUsable() ? count : 0, 0);
  cairo_move_to(context, left, y);
  cairo_line_to(context, right, y);
  cairo_stroke(context);
  cairo_restore(context);
}

void CDW_KoltPropertiesSectionUI4Appearance::DrawDashItem(cairo_t* context, MenuItemIndex item, const Rect& textBounds,
                                                          int height, void*) {
  // Menu items count from 1 and styles from 0, so item 1 draws style 0. With text bounds from 20
  // to 200 and a height of 18, the sample runs from 32 to 196 at y = 9.
  const TDW_DashStyle* style = TDW_DashStyleList::Instance().GetAt(int(item) - 1);
  if (style) DrawDashSample(context, *style, textBounds.left + 12, textBounds.right - 4, height / 2.0);
}

// The dash list is the one control tied to a selection, because OnDashStyleChanged does not store
// its choice in the draw style.
void CDW_KoltPropertiesSectionUI4Appearance::EnableSelectionControls(bool enable) { dashList_.Enable(enable); }

void CDW_KoltPropertiesSectionUI4Appearance::UpdateFromSelection() {
  // Rebuilt before anything is selected in it, since emptying the list would lose an index set
  // earlier.
  FillDashStyleList();
  CDW_KoltPropertiesOwner* window = GetMainWindow();
  if (!window || !window->GetDocument()) return;
  AttachArrows();
  TDW_ObjectSelection* selection = PageSelection();
  if (selection && selection->CountObjects(nullptr) > 0) {
    // One walk for all the fill and stroke values: the side bar refreshes after every selection change.
    const FillStrokeValues values = GatherFillStroke(*selection, CurrentDrawStyle());
    const TDW_DashStyle* dash = values.customStroke;
    // A missing dash style, or one that is not in the list, gives -1. The list then shows entry 0,
    // while shownDash_ stays null to record that no listed style was found.
    const int index = dash ? TDW_DashStyleList::Instance().IndexOf(dash) : -1;
    dashList_.SetSelection(index >= 0 ? index : 0);
    shownDash_ = index >= 0 ? dash : nullptr;
    ShowFillValues(*selection, values);
    ShowStrokeValues(*selection, values);
    EnableSelectionControls(true);
    return;
  }
  ShowDrawStyle();
}

void CDW_KoltPropertiesSectionUI4Appearance::ShowDrawStyle() {
  const TDW_DrawStyle& style = CurrentDrawStyle();
  // With nothing selected no values can disagree, so both mixed markers go before the kinds are
  // chosen.
  ShowFillKindMixed(false);
  ShowStrokeKindMixed(false);
  fillPicker_.SelectKind(style.fillType);
  CDW_Image image;
  // A pattern whose picture does not load falls through to the plain colour of the style.
  if (style.fillType == kFillPattern && LoadPatternImage(style.GetPattern(), image))
    fillButton_.SetPatternImage(&image, false);
  else if (style.fillType == kFillPattern || style.fillType == kFillColor)
    fillButton_.SetColor(style.fillColor, false);
  else if (style.fillType == kFillNone)
    fillButton_.SetNone(false);
  fillButton_.Show(true);
  strokePicker_.SelectKind(style.strokeType);
  if (style.strokeType == kStrokePen)
    strokeButton_.SetPen(style.GetPen(), false);
  else if (style.strokeType == kStrokeColor)
    strokeButton_.SetColor(style.strokeColor, false);
  else if (style.strokeType == kStrokeNone)
    strokeButton_.SetNone(false);
  strokeButton_.Show(true);
  // A cap or join outside 0 to 2 leaves the buttons as they were.
  if (style.strokeCap >= 0 && style.strokeCap <= 2) ShowCap(style.strokeCap);
  if (style.strokeJoin >= 0 && style.strokeJoin <= 2) ShowJoin(style.strokeJoin);
  ShowDecimal(miterBox_, style.miterLimit, 2, shownMiter_);
  ShowDecimal(widthBox_, style.strokeWidth, 2, shownWidth_);
  ShowAlpha(fillAlphaBox_, fillSlider_, style.fillAlpha);
  ShowAlpha(strokeAlphaBox_, strokeSlider_, style.strokeAlpha);
  EnableSelectionControls(false);
}

void CDW_KoltPropertiesSectionUI4Appearance::UpdateFillFromSelection(TDW_ObjectSelection& selection) {
  // Makes its own walk for callers that hold no gathered values: the pattern chooser and the eye
  // dropper.
  ShowFillValues(selection, GatherFillStroke(selection, CurrentDrawStyle()));
}

void CDW_KoltPropertiesSectionUI4Appearance::UpdateStrokeFromSelection(TDW_ObjectSelection& selection) {
  ShowStrokeValues(selection, GatherFillStroke(selection, CurrentDrawStyle()));
}

void CDW_KoltPropertiesSectionUI4Appearance::ShowFillValues(TDW_ObjectSelection& selection,
                                                            const FillStrokeValues& values) {
  const std::int32_t kind = values.fillType.value;
  const bool mixed = values.fillType.state == 2;
  ShowFillKindMixed(mixed);
  fillPicker_.SelectKind(kind);
  // Differing kinds hide the button and leave the style's kind alone; a common kind is shown and
  // becomes the style's.
  if (mixed) {
    fillButton_.Show(false);
  } else {
    CurrentDrawStyle().SetFillType(kind);
    ShowFillKind(selection, kind, &values.fillColor);
    fillButton_.Show(true);
  }
  // When the alphas differ, the box, the slider and the style keep their last values. The
  // remembered text stays too, so leaving the box does not level the objects.
  if (values.fillAlpha.state != 2) {
    ShowAlpha(fillAlphaBox_, fillSlider_, values.fillAlpha.value);
    CurrentDrawStyle().SetFillAlpha(values.fillAlpha.value);
  }
}

void CDW_KoltPropertiesSectionUI4Appearance::ShowStrokeValues(TDW_ObjectSelection& selection,
                                                              const FillStrokeValues& values) {
  TDW_DrawStyle& style = CurrentDrawStyle();
  const std::int32_t kind = values.strokeType.value;
  const bool mixed = values.strokeType.state == 2;
  // The marker comes before the kind, as in ShowFillValues, because changing it can move the
  // selected entry.
  ShowStrokeKindMixed(mixed);
  strokePicker_.SelectKind(kind);
  if (mixed) {
    strokeButton_.Show(false);
  } else {
    style.SetStrokeType(kind);
    ShowStrokeKind(selection, kind, &values.strokeColor);
    strokeButton_.Show(true);
  }
  if (values.strokeAlpha.state != 2) {
    ShowAlpha(strokeAlphaBox_, strokeSlider_, values.strokeAlpha.value);
    style.SetStrokeAlpha(values.strokeAlpha.value);
  }
  // Each attribute is judged alone: objects with one width but different miters update the width
  // box and the style's width, while the miter box keeps what it showed.
  if (values.strokeWidth.state != 2) {
    ShowDecimal(widthBox_, values.strokeWidth.value, 2, shownWidth_);
    style.SetStrokeWidth(values.strokeWidth.value);
  }
  if (values.strokeMiter.state != 2) {
    ShowDecimal(miterBox_, values.strokeMiter.value, 1, shownMiter_);
    style.SetStrokeMiter(values.strokeMiter.value);
  }
  const std::int32_t cap = values.strokeCap.value, join = values.strokeJoin.value;
  // Differing caps release all three buttons and leave the style's cap unchanged, so no button
  // suggests a shared value.
  if (values.strokeCap.state == 2) {
    ShowCap(-1);
  } else {
    ShowCap(cap);
    style.SetStrokeCap(cap);
  }
  if (values.strokeJoin.state == 2) {
    ShowJoin(-1);
    miterBox_.Enable(false);
  } else {
    ShowJoin(join);
    style.SetStrokeJoin(join);
  }
}

// ---- the eye dropper ----

bool CDW_KoltPropertiesSectionUI4Appearance::ApplyFillFrom(CDW_KoltObject* object, Point, std::uint32_t flags,
                                                           CDW_UndoAction_Kolt* undoStep) {
  TDW_ObjectSelection* selection = PageSelection();
  // Flag 2 returns the controls to the selection and wins over flag 1; the object is then ignored.
  // Flag 1 applies the object's fill to the selection and the style. With neither flag the fill is
  // only previewed in the controls. False is returned only for a null object without flag 2.
  if (flags & 2) {
    if (selection) UpdateFillFromSelection(*selection);
    return true;
  }
  if (!object) return false;
  // Preset so that a getter that writes nothing leaves a defined kind; the null pointers and the
  // zero colour below serve the same end.
  std::int32_t kind = kFillNone;
  object->GetFillType(kind);
  fillPicker_.SelectKind(kind);
  const CDW_KoltGradient* gradient = nullptr;
  object->GetGradient(gradient);
  const TDW_ObjectRecord* pattern = nullptr;
  object->GetPatternFillPtr(pattern);
  std::uint32_t colour = 0;
  object->GetFillColor(colour);
  if (kind == kFillNone) {
    fillButton_.SetNone(false);
  } else if (kind == kFillColor) {
    fillButton_.SetColor(colour, false);
  } else if (kind == kFillPattern && pattern) {
    CDW_Image image;
    if (LoadPatternImage(pattern, image))
      fillButton_.SetPatternImage(&image, false);
    else
      fillButton_.SetColor(0, false);
  } else if (kind == kFillGradient && gradient) {
    fillButton_.SetGradient(gradient, false);
  }
  // Everything up to here touched the controls only. Without a selection to write to, the preview
  // still counts as success.
  if (!(flags & 1) || !selection) return true;
  TDW_DrawStyle& style = CurrentDrawStyle();
  // The old fill must be recorded before the setters run. The step stays with the caller: it is
  // neither committed nor deleted here, unlike one handed to ShowPatternsDialog.
  if (undoStep) selection->RecordAttributeUndo(undoStep, 1);
  selection->SetFillType(kind);
  style.SetFillType(kind);
  // The kind is already set; its gradient, pattern or colour follows only when the object supplied
  // one. Selection and style receive the same values, so the pane and the next refresh agree.
  if (kind == kFillGradient && gradient) {
    selection->SetGradient(gradient);
    style.SetGradient(gradient);
  } else if (kind == kFillPattern && pattern) {
    selection->SetPatternFill(pattern);
    style.SetPattern(AsPattern(pattern));
  } else if (kind == kFillColor) {
    selection->SetFillColor(colour);
    style.SetFillColor(colour);
  }
  return true;
}

bool CDW_KoltPropertiesSectionUI4Appearance::ApplyStrokeFrom(CDW_KoltObject* object, std::uint32_t flags,
                                                             CDW_UndoAction_Kolt* undoStep) {
  TDW_ObjectSelection* selection = PageSelection();
  // The flags work as in ApplyFillFrom: 2 goes back to the selection, 1 applies, and neither gives
  // a preview.
  if (flags & 2) {
    if (selection) UpdateStrokeFromSelection(*selection);
    return true;
  }
  if (!object) return false;
  std::int32_t kind = kStrokeNone;
  object->GetStrokeType(kind);
  strokePicker_.SelectKind(kind);
  const TDW_Pen* pen = nullptr;
  object->GetPen(pen);
  std::uint32_t colour = 0;
  object->GetStrokeColor(colour);
  // Any kind other than none or pen is shown as a colour, while the apply part below sets a colour
  // only for kStrokeColor.
  if (kind == kStrokeNone)
    strokeButton_.SetNone(false);
  else if (kind == kStrokePen)
    strokeButton_.SetPen(pen, false);
  else
    strokeButton_.SetColor(colour, false);
  if (!(flags & 1) || !selection) return true;
  TDW_DrawStyle& style = CurrentDrawStyle();
  // Value 2 records the stroke attributes, again before the first setter; the caller keeps the
  // step and finishes it.
  if (undoStep) selection->RecordAttributeUndo(undoStep, 2);
  selection->SetStrokeType(kind);
  style.SetStrokeType(kind);
  // A pen kind without a pen changes just the kind, so neither the selection nor the style is
  // handed a null pen.
  if (kind == kStrokePen && pen) {
    selection->SetPen(pen);
    style.SetPen(pen);
  } else if (kind == kStrokeColor) {
    selection->SetStrokeColor(colour);
    style.SetStrokeColor(colour);
  }
  return true;
}
