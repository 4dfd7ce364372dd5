/*
 * Shows how the selected objects are output and applies changes to them: style with its shadow,
 * weld, output type, tool and mirroring. UpdateFromSelection copies the selection's common values
 * into the controls; edits travel the other way, through OnCommand for lists and buttons and
 * through OnFocusChange for the two number boxes. The value edits run inside ApplyEdit in a fixed
 * order: record undo, reset the change counter, then set. Sizes are held in inches and pass
 * through sizeFactor_ both ways, so the unit must be set before a size is shown or read. Each list
 * has a flag that must agree with whether its extra last item is present.
 */
#include "properties/CDW_KoltPropertiesSectionUI4Style.h"

#include <cmath>
#include <string>
#include <vector>

#include "devices/drivers/CDW_KoltCutterModel.h"
#include "document/CDW_KoltObject.h"
#include "document/ChangeCounter.h"
#include "document/TDW_DrawStyle.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_ObjectSelection.h"
#include "framework/ControlCreation.h"
#include "properties/CDW_KoltPropertiesOwner.h"

namespace {

constexpr int kStyleDecimals = 3;
// Return, Enter and Tab all finish an edit.
constexpr std::uint32_t kStyleReportTab = 1;
// Far beyond any mat: larger typed values are refused rather than handed to the shadow builder.
constexpr double kStyleShadowLimit = 1000.0;
// The range and step given to the detail box and its arrows. ReadDetail checks typed text against
// kStyleShadowLimit instead, so a typed 12 passes although the arrows are given 10 as their
// maximum.
constexpr double kStyleDetailMaximum = 10.0, kStyleDetailStep = 1.0;
// What the size and detail boxes start from before the selection is read.
constexpr double kStyleDefaultSize = 0.1, kStyleDefaultDetail = 1.0;

// One style list item: its text and what it applies.
struct StyleItem {
  int textId;
  std::int32_t style;
  std::int32_t shadowType;  // -1: the style has no shadow
};
// The row number is the list index: PrepareControls adds the items in this order and
// OnStyleChanged looks the choice up by position. Reordering the rows is fine as long as both keep
// reading this table; a row added here needs kStyleItems raised as well.
constexpr StyleItem kStyleItemTable[CDW_KoltPropertiesSectionUI4Style::kStyleItems] = {
    {1009, kStyleNormal, -1},
    {1010, kStyleShadow, kShadowPointed},
    {1175, kStyleShadow, kShadowRounded},
    {1176, kStyleShadow, kShadowStraight},
    {1011, kStyleBlackout, -1},
    {1023, kStyleShadowBlackout, kShadowPointed},
    {1177, kStyleShadowBlackout, kShadowRounded},
    {1178, kStyleShadowBlackout, kShadowStraight}};

// The item showing a style and shadow type; -1 when none does.
int StyleItemOf(std::int32_t style, std::int32_t shadowType) {
  // The first match wins. kStyleShadow with kShadowRounded gives 2, while kStyleNormal gives 0
  // whatever the corner type is, because a negative shadowType in the row skips that comparison.
  for (int i = 0; i < CDW_KoltPropertiesSectionUI4Style::kStyleItems; ++i) {
    const StyleItem& item = kStyleItemTable[i];
    if (item.style == style && (item.shadowType < 0 || item.shadowType == shadowType)) return i;
  }
  return -1;
}

// "?" (any case) or nothing: the box holds no value to apply.
bool StyleBoxIsBlank(CDW_ControlEditBox& box) {
  std::string text = box.GetWholeText();
  // Blanks and tabs around the text do not count, so " ? " is blank too. Once a first character is
  // found, find_last_not_of must find one as well, which keeps the length below valid.
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return true;
  text = text.substr(first, text.find_last_not_of(" \t") - first + 1);
  return text == "?";
}

}  // namespace

CDW_KoltPropertiesSectionUI4Style::CDW_KoltPropertiesSectionUI4Style(CDW_KoltPropertiesUI4* owner)
    : CDW_KoltPropertiesSectionUI4(owner) {
  paneHeight_ = kPaneHeight;
}

CDW_KoltPropertiesSectionUI4Style::~CDW_KoltPropertiesSectionUI4Style() = default;

// ---- building the pane ----

bool CDW_KoltPropertiesSectionUI4Style::AttachControls() {
  // Pairs the four-character control codes of the pane with the members that wrap them. The codes
  // that send commands appear again in OnCommand and must be changed in both places.
  const struct {
    const char* code;
    CDW_Control* control;
    int helpTag;  // 0: none
  } kControls[] = {{"mSty", &styleList_, 2116}, {"sStz", &sizeLabel_, 0},   {"eStz", &sizeBox_, 2117},
                   {"sStm", &detailLabel_, 0},  {"eStm", &detailBox_, 2209}, {"bFlh", &flipH_, 2119},
                   {"bFlv", &flipV_, 2120},     {"cWld", &weldBox_, 2118},   {"mEcd", &outputList_, 2170},
                   {"sTol", &toolLabel_, 0},    {"mTol", &toolList_, 0}};
  // A control that cannot be bound is passed over without failing the pane. The help tag is set
  // after a successful bind because it needs the control itself.
  for (const auto& c : kControls) {
    if (BindControl(CodeOf(c.code), *c.control) && c.helpTag != 0)
      SetControlHelpTag(this, c.control->GetControl(), c.helpTag);
  }
  return true;
}

// Puts the pane into a known state before any selection is read. RemoveAll also drops a marker
// item, so each marker flag is cleared beside it; a flag left true would make SetMarker believe
// the item is still there and never add it again.
bool CDW_KoltPropertiesSectionUI4Style::PrepareControls() {
  styleList_.RemoveAll();
  for (const StyleItem& item : kStyleItemTable) styleList_.AddItemById(item.textId);
  styleList_.SetSelection(0);
  styleMarker_ = false;
  toolList_.RemoveAll();
  toolMarker_ = false;
  // Both number boxes share the same filter, keys and decimals. The Stepped event leads to
  // OnEditCommitted, so a click on an arrow is applied at once and not first when the box loses
  // the focus.
  for (CDW_ControlEditBox* box : std::initializer_list<CDW_ControlEditBox*>{&sizeBox_, &detailBox_}) {
    box->SetInputFilter(CDW_ControlEditBox::kFilterSignedDecimal);
    box->InstallKeyFilter(this, kStyleReportTab);
    box->SetDecimals(kStyleDecimals);
    box->Stepped.Add(this, &CDW_KoltPropertiesSectionUI4Style::OnEditCommitted);
  }
  CDW_KoltPropertiesOwner* window = GetMainWindow();
  TDW_KoltDocument* document = window ? window->GetDocument() : nullptr;
  // Without a document the pane starts in unit 0, inches. This comes before AttachArrows, which
  // hands the size box the maximum and step chosen here.
  SetSizeUnit(document ? document->units : 0);
  detailBox_.SetRange(0, kStyleDetailMaximum, kStyleDetailStep);
  AttachArrows();
  flipH_.SetIconFile("flip_h.icns", 0);
  flipV_.SetIconFile("flip_v.icns", 0);
  outputList_.RemoveAll();
  outputList_.AddItem("Vector");
  outputList_.AddItem("Raster");
  outputList_.SetSelection(0);
  outputMarker_ = false;
  return true;
}

// May be called any number of times: boxes that already have arrows are skipped. PrepareControls
// tries first, and UpdateFromSelection tries again for a pane that was not in a window then.
void CDW_KoltPropertiesSectionUI4Style::AttachArrows() {
  const struct {
    CDW_ControlEditBox* box;
    double maximum, step;
  } kBoxes[] = {{&sizeBox_, sizeMaximum_, sizeStep_}, {&detailBox_, kStyleDetailMaximum, kStyleDetailStep}};
  for (const auto& b : kBoxes) {
    // An arrows object alone is not enough; it must also have its control, otherwise the box gets
    // another try.
    const bool made = b.box->GetArrows() && b.box->GetArrows()->GetControl();
    if (!made && b.box->GetControl() && GetControlOwner(b.box->GetControl())) b.box->AttachArrows(0, b.maximum, b.step);
  }
}

// Sets the arrows' range and step and the factor that turns inches into the shown unit. A shadow
// size of 0.1 inch is shown as 0.1 * 25.4 = 2.54 in millimetres and 0.1 * 2.54 = 0.254 in
// centimetres.
void CDW_KoltPropertiesSectionUI4Style::SetSizeUnit(std::int32_t unit) {
  switch (unit) {
    case 2:
      sizeMaximum_ = 20;
      sizeStep_ = 0.2;
      sizeFactor_ = 2.54;
      break;
    case 1:
      sizeMaximum_ = 200;
      sizeStep_ = 5;
      sizeFactor_ = 25.4;
      break;
    case 0:
      sizeMaximum_ = 10;
      sizeStep_ = 0.05;
      sizeFactor_ = 1.0;
      break;
    default:
      break;
  }
  // Also reached for an unknown unit, where the range last chosen is applied again.
  sizeBox_.SetRange(0, sizeMaximum_, sizeStep_);
  sizeBox_.SetUnit(MeasureBoxUnit(unit), false);
}

void CDW_KoltPropertiesSectionUI4Style::UpdateUnits() {
  CDW_KoltPropertiesOwner* window = GetMainWindow();
  if (TDW_KoltDocument* document = window ? window->GetDocument() : nullptr) SetSizeUnit(document->units);
}

// ---- commands ----

bool CDW_KoltPropertiesSectionUI4Style::OnCommand(std::uint32_t id, EventRef*) {
  using S = CDW_KoltPropertiesSectionUI4Style;
  // Lists and buttons report here. The size and detail boxes are absent because they are applied
  // through OnFocusChange.
  const struct {
    const char* code;
    void (S::*operation)();
  } kCommands[] = {{"bFlh", &S::FlipHorizontal}, {"bFlv", &S::FlipVertical},         {"cWld", &S::OnWeldChanged},
                   {"mEcd", &S::OnCutDrawTypeChanged}, {"mSty", &S::OnStyleChanged}, {"mTol", &S::OnToolChanged}};
  for (const auto& c : kCommands) {
    if (CodeOf(c.code) == id) {
      (this->*c.operation)();
      return true;
    }
  }
  return false;
}

// Looks at the control that is losing the focus, not at the one gaining it. Returns true when that
// was one of the two boxes, whether or not its text could be applied.
bool CDW_KoltPropertiesSectionUI4Style::OnFocusChange(ControlRef, ControlRef previous) {
  if (!previous) return false;
  if (previous == sizeBox_.GetControl()) {
    ApplyShadowSize();
    return true;
  }
  if (previous == detailBox_.GetControl()) {
    ApplyShadowDetail();
    return true;
  }
  return false;
}

// Treats an arrow step as if the box had just lost the focus, so typed and stepped values take the
// same path through ApplyShadowSize or ApplyShadowDetail.
void CDW_KoltPropertiesSectionUI4Style::OnEditCommitted(CDW_ControlEditBox* box) {
  if (box) OnFocusChange(nullptr, box->GetControl());
}

// ---- showing the selection ----

TDW_ObjectSelection* CDW_KoltPropertiesSectionUI4Style::CurrentSelection() const {
  // An empty selection is reported as null just like a missing window or page, so callers need one
  // test and may then rely on at least one object.
  CDW_KoltPropertiesOwner* window = GetMainWindow();
  TDW_KoltPage* page = window ? window->GetCurrentPage() : nullptr;
  if (!page || page->GetSelection().Count() == 0) return nullptr;
  return &page->GetSelection();
}

// Brings the list's last item into line with mixed. The flag remembers the state between calls,
// which keeps a second marker from being added; it is passed by reference because each of the
// three lists has its own.
void CDW_KoltPropertiesSectionUI4Style::SetMarker(CDW_ControlDropList& list, int realItems, bool mixed,
                                                   bool& marker) {
  if (mixed == marker) return;
  if (mixed) {
    // The marker goes after the real items, so their indices do not move when it comes or goes.
    // The count test before RemoveLast protects a real item: with 8 styles something is removed
    // only when the list holds 9 or more.
    list.AddItem(kMixedMarker);
  } else if (list.GetCount() > realItems) {
    list.RemoveLast();
  }
  marker = mixed;
}

void CDW_KoltPropertiesSectionUI4Style::SelectOrMarker(CDW_ControlDropList& list, int realItems, int index,
                                                        bool& marker) {
  // The marker's index equals the number of real items. With the 8 styles, indices 0 to 7 are real
  // and -1 ends up selecting 8.
  if (index < 0 || index >= realItems) {
    SetMarker(list, realItems, true, marker);
    list.SetSelection(realItems);
    return;
  }
  // A valid index leaves an existing marker in the list, so callers that want it gone call the
  // matching Show...Mixed(false) first.
  list.SetSelection(index);
}

void CDW_KoltPropertiesSectionUI4Style::ShowStyleMixed(bool mixed) {
  SetMarker(styleList_, kStyleItems, mixed, styleMarker_);
}

void CDW_KoltPropertiesSectionUI4Style::ShowCutDrawTypeMixed(bool mixed) {
  SetMarker(outputList_, kOutputItems, mixed, outputMarker_);
}

void CDW_KoltPropertiesSectionUI4Style::ShowToolMixed(bool mixed) {
  SetMarker(toolList_, toolCount_, mixed, toolMarker_);
}

// The size applies to each shadow style, the detail to pointed corners alone. Shadow with
// kShadowRounded therefore shows the size box and hides the detail box.
void CDW_KoltPropertiesSectionUI4Style::ShowShadowControls(std::int32_t style, std::int32_t shadowType) {
  const bool shadow = IsShadowStyle(style);
  const bool detail = shadow && shadowType == kShadowPointed;
  sizeLabel_.Show(shadow);
  sizeBox_.Show(shadow);
  detailLabel_.Show(detail);
  detailBox_.Show(detail);
}

void CDW_KoltPropertiesSectionUI4Style::EnableControls(bool enable) {
  for (CDW_Control* control : std::initializer_list<CDW_Control*>{&styleList_, &sizeBox_, &weldBox_, &flipH_, &flipV_,
                                                                  &outputList_, &toolList_})
    control->Enable(enable);
}

// Without a document the pane is left as it was. Without a page the controls are disabled with
// their old values, and without a selection they are disabled while the output list shows the
// current default.
void CDW_KoltPropertiesSectionUI4Style::UpdateFromSelection() {
  CDW_KoltPropertiesOwner* window = GetMainWindow();
  TDW_KoltDocument* document = window ? window->GetDocument() : nullptr;
  if (!document) return;
  // The unit must be settled before any value is shown, because ShowShadowValues multiplies the
  // size by sizeFactor_.
  AttachArrows();
  SetSizeUnit(document->units);
  if (!window->GetCurrentPage()) {
    EnableControls(false);
    return;
  }
  TDW_ObjectSelection* selection = CurrentSelection();
  if (!selection) {
    // What new objects will get.
    const int index = CutDrawTypeToListIndex(CurrentDrawStyle().listChoice);
    ShowCutDrawTypeMixed(false);
    SelectOrMarker(outputList_, kOutputItems, index, outputMarker_);
    ShowShadowControls(kStyleNormal, kShadowMixed);
    EnableControls(false);
    return;
  }

  // One walk for every value the pane shows: the side bar refreshes after every selection change.
  TDW_ObjectSelection::StyleValues values;
  values.style.value = kStyleNormal;
  values.shadowType.value = kShadowPointed;
  values.shadowSize.value = kStyleDefaultSize;
  values.shadowDetail.value = kStyleDefaultDetail;
  values.cutDrawType.value = kCutDrawCut;
  selection->GetCommonStyleValues(values);
  const std::int32_t style = values.style.value, shadowType = values.shadowType.value;
  // A state of 2 means the objects differ in that value; the same test is used for each value
  // below.
  const bool styleMixed = values.style.state == 2;
  const bool typeMixed = values.shadowType.state == 2;
  // The shadow corners of objects without a shadow do not show: they do not make the list mixed.
  const bool mixed = styleMixed || (typeMixed && IsShadowStyle(style));
  // Two normal objects with different corner types give typeMixed but no shadow style, so mixed is
  // false and the list shows item 0. With a common shadow style the same difference makes the list
  // show its marker.
  ShowStyleMixed(mixed);
  SelectOrMarker(styleList_, kStyleItems, mixed ? -1 : StyleItemOf(style, shadowType), styleMarker_);
  ShowShadowValues(values.shadowSize.value, values.shadowSize.state == 2, values.shadowDetail.value,
                   values.shadowDetail.state == 2);
  ShowShadowControls(mixed ? kStyleMixed : style, shadowType);

  // The check box takes three values: 2 when the objects differ, otherwise 1 or 0.
  weldBox_.SetValue(values.weld.state == 2 ? 2 : (values.weld.value ? 1 : 0), true);

  const std::int32_t cutDraw = values.cutDrawType.value;
  const bool cutDrawMixed = values.cutDrawType.state == 2;
  ShowCutDrawTypeMixed(cutDrawMixed);
  // Differing objects are looked up as kCutDrawMixed, which maps to 4. That lies beyond the two
  // real items, so the marker is selected; a common type of kCutDrawScore maps to 2 and ends there
  // too.
  SelectOrMarker(outputList_, kOutputItems, CutDrawTypeToListIndex(cutDrawMixed ? kCutDrawMixed : cutDraw),
                 outputMarker_);

  // A cutter with fewer than two tools leaves the list empty, and then there is nothing to select.
  if (toolCount_ > 0 && toolList_.GetCount() > 0) {
    const std::int32_t tool = values.tool.value;
    const bool toolMixed = values.tool.state == 2;
    ShowToolMixed(toolMixed);
    // toolCount_ is one past the last real item, so a mixed selection lands on the marker. A tool
    // number of 3 on a machine with 2 tools does the same.
    SelectOrMarker(toolList_, toolCount_, toolMixed ? toolCount_ : tool, toolMarker_);
  }
  EnableControls(true);
}

// ---- the cutter's tools ----

void CDW_KoltPropertiesSectionUI4Style::OnCutterChanged() {
  // Without a cutter or its settings the previous tool list stays as it is.
  CDW_KoltCutter* cutter = GetCurrentCutter();
  CDW_KoltCutterSettings* settings = cutter ? cutter->GetSettings() : nullptr;
  if (!settings) return;
  toolCount_ = settings->toolCount;
  toolList_.RemoveAll();
  toolMarker_ = false;
  // A single tool leaves no choice, so label and list are hidden and the list stays empty.
  if (toolCount_ < 2) {
    toolLabel_.Show(false);
    toolList_.Show(false);
    return;
  }
  // The order of the items matters: OnToolChanged passes the list index on as the tool number.
  std::vector<std::string> items;
  settings->FillToolList(items);
  for (const std::string& item : items) toolList_.AddItem(item.c_str());
  toolList_.SetSelection(0);
  toolLabel_.Show(true);
  toolList_.Show(true);
}

// ---- conversions ----

std::int32_t CDW_KoltPropertiesSectionUI4Style::ListIndexToCutDrawType(int index) {
  switch (index) {
    case 0:
      return kCutDrawCut;
    case 1:
      return kCutDrawDraw;
    default:
      return kCutDrawMixed;
  }
}

// Indices 0 and 1 are the inverse of ListIndexToCutDrawType. The values 2 to 4 name no list item;
// SelectOrMarker turns them into the marker because they are not below kOutputItems.
int CDW_KoltPropertiesSectionUI4Style::CutDrawTypeToListIndex(std::int32_t type) {
  if (type == kCutDrawCut) return 0;
  if (type == kCutDrawDraw) return 1;
  if (type == kCutDrawScore || type == kCutDrawPrintCutCut) return 2;
  if (type == kCutDrawPrintCutPrint) return 3;
  return 4;
}

// ---- reading the boxes ----

bool CDW_KoltPropertiesSectionUI4Style::ReadSize(double& inches) {
  // The factor test guards the division below; written as a negation it refuses NaN as well as
  // zero and negative factors.
  if (StyleBoxIsBlank(sizeBox_) || !(sizeFactor_ > 0)) return false;
  const std::string text = sizeBox_.GetWholeText();
  const char* start = text.c_str();
  const char* end = nullptr;
  const double typed = ParseClassicDouble(start, &end);
  if (end == start) return false;
  double value = 0;
  // A unit typed after the number is converted to the box's own unit first, and the division then
  // gives inches: 12.7 in a millimetre box becomes 12.7 / 25.4 = 0.5.
  if (!CDW_ControlEditBoxMeasure::Convert(typed, CDW_ControlEditBoxMeasure::ParseUnit(end), sizeBox_.GetUnit(),
                                          sizeBox_.GetLastValue(), value))
    return false;
  inches = value / sizeFactor_;
  // The limit is checked in inches, in either direction, so in millimetres it is reached at 25400.
  // The out parameter is already written by now and counts only when the result is true.
  return std::isfinite(inches) && std::fabs(inches) <= kStyleShadowLimit;
}

bool CDW_KoltPropertiesSectionUI4Style::ReadDetail(double& value) {
  if (StyleBoxIsBlank(detailBox_)) return false;
  const std::string text = detailBox_.GetWholeText();
  const char* start = text.c_str();
  const char* end = nullptr;
  // The detail has no unit and is not scaled. Negative numbers are refused here, unlike in
  // ReadSize, and value may hold a refused number when the result is false.
  value = ParseClassicDouble(start, &end);
  return end != start && std::isfinite(value) && value >= 0 && value <= kStyleShadowLimit;
}

// ---- the edits ----

void CDW_KoltPropertiesSectionUI4Style::OnStyleChanged() {
  if (!CurrentSelection()) return;
  const int index = styleList_.GetSelection();
  // The marker stands for the styles the objects have: choosing it keeps them.
  if (index < 0 || index >= kStyleItems) return;
  const StyleItem item = kStyleItemTable[index];
  const bool withShadow = item.shadowType >= 0;
  // The undo items are recorded before the setters run, because they must hold the old appearance.
  // The page's selection is fetched again from the page that ApplyEdit passes in.
  ApplyEdit(kStyleText, [&](CDW_UndoAction_Kolt* step, TDW_KoltPage* page) {
    TDW_ObjectSelection& selection = page->GetSelection();
    if (withShadow) selection.Collect(0);
    selection.RecordAppearanceUndo(step);
    // Only the setters below count as changes, not the copies the undo items keep.
    ResetChangeCounter();
    if (withShadow) {
      // A shadow style needs two setters and passes true with the last one; a plain style has a
      // single setter and passes true straight away.
      selection.SetStyle(item.style, false);
      selection.SetShadowType(item.shadowType, true);
    } else {
      selection.SetStyle(item.style, true);
    }
    if (GetChangeCounter(false) != 0) selection.QueryEffects();
  });
  // The objects now share one style, so the marker goes before the chosen item is selected again.
  // Its index is still right because the marker stood behind it.
  ShowStyleMixed(false);
  styleList_.SetSelection(index);
  ShowShadowControls(item.style, withShadow ? item.shadowType : kShadowMixed);
  // A shadow style shows the selection's shadow size (and detail) from now on.
  if (TDW_ObjectSelection* selection = CurrentSelection()) ShowShadowValues(*selection);
}

// Reads the two values by themselves after an edit. UpdateFromSelection already has them from its
// single walk and calls the other overload directly.
void CDW_KoltPropertiesSectionUI4Style::ShowShadowValues(TDW_ObjectSelection& selection) {
  double size = kStyleDefaultSize, detail = kStyleDefaultDetail;
  const bool sizeMixed = selection.GetCommonShadowSize(size) == 2;
  const bool detailMixed = selection.GetCommonShadowDetail(detail) == 2;
  ShowShadowValues(size, sizeMixed, detail, detailMixed);
}

// The "?" written for differing objects is what StyleBoxIsBlank recognises, so leaving such a box
// untouched applies nothing. The size is scaled to the shown unit, the detail is shown as it is.
void CDW_KoltPropertiesSectionUI4Style::ShowShadowValues(double size, bool sizeMixed, double detail,
                                                         bool detailMixed) {
  // The measure box would read "?" as a number: the plain text setter shows it as it is.
  if (sizeMixed)
    sizeBox_.CDW_ControlEditBox::SetText("?", true);
  else
    sizeBox_.SetDouble(size * sizeFactor_, 0, kStyleDecimals, true);
  if (detailMixed)
    detailBox_.SetText("?", true);
  else
    detailBox_.SetDouble(detail, 0, kStyleDecimals, true);
}

// Applies the typed size to the whole selection, then rewrites the box from the objects. A refused
// text is thus replaced by the real size, or by "?" if the sizes differ.
void CDW_KoltPropertiesSectionUI4Style::ApplyShadowSize() {
  double inches = 0;
  if (!CurrentSelection()) return;
  if (ReadSize(inches)) {
    ApplyEdit(kShadowSizeText, [&](CDW_UndoAction_Kolt* step, TDW_KoltPage* page) {
      TDW_ObjectSelection& selection = page->GetSelection();
      selection.RecordAppearanceUndo(step);
      ResetChangeCounter();
      selection.SetShadowSize(inches);
      if (GetChangeCounter(false) != 0) selection.QueryEffects();
    });
  }
  // What the objects have now, also after a refused or unchanged value.
  if (TDW_ObjectSelection* selection = CurrentSelection()) {
    std::int32_t type = kShadowPointed;
    // Objects with different corner types can share a size, so the style list keeps its marker
    // here.
    if (selection->GetCommonShadowType(type) == 2) ShowStyleMixed(true);
    ShowShadowValues(*selection);
  }
}

// Same course as ApplyShadowSize, but without a unit and without touching the style list.
void CDW_KoltPropertiesSectionUI4Style::ApplyShadowDetail() {
  double value = 0;
  if (!CurrentSelection()) return;
  if (ReadDetail(value)) {
    ApplyEdit(kShadowDetailText, [&](CDW_UndoAction_Kolt* step, TDW_KoltPage* page) {
      TDW_ObjectSelection& selection = page->GetSelection();
      selection.RecordAppearanceUndo(step);
      ResetChangeCounter();
      selection.SetShadowDetail(value);
      if (GetChangeCounter(false) != 0) selection.QueryEffects();
    });
  }
  if (TDW_ObjectSelection* selection = CurrentSelection()) ShowShadowValues(*selection);
}

void CDW_KoltPropertiesSectionUI4Style::OnWeldChanged() {
  if (!CurrentSelection()) return;
  // The box is read once and its state goes to the whole selection, so objects that differed are
  // the same afterwards.
  const bool weld = weldBox_.IsChecked();
  ApplyEdit(kWeldOrToolText, [&](CDW_UndoAction_Kolt* step, TDW_KoltPage* page) {
    TDW_ObjectSelection& selection = page->GetSelection();
    selection.RecordAttributeUndo(step, 4);
    // Reset after recording, so that copies made for the undo items are not taken for changes.
    ResetChangeCounter();
    selection.SetWeld(weld);
  });
}

void CDW_KoltPropertiesSectionUI4Style::OnCutDrawTypeChanged() {
  const int index = outputList_.GetSelection();
  if (index < 0 || !CurrentSelection()) return;
  const std::int32_t type = ListIndexToCutDrawType(index);
  // The marker leaves every object's type as it is.
  if (type == kCutDrawMixed) return;
  const bool committed = ApplyEdit(kOutputText, [&](CDW_UndoAction_Kolt* step, TDW_KoltPage* page) {
    TDW_ObjectSelection& selection = page->GetSelection();
    selection.RecordAttributeUndo(step, 5);
    // Raster output engraves with the pen: undo must bring the stroke back as well.
    if (type == kCutDrawDraw) selection.RecordAttributeUndo(step, 2);
    ResetChangeCounter();
    selection.SetCutDrawType(type);
    if (type == kCutDrawDraw) selection.SetStrokeType(kStrokePen);
  });
  // When nothing was committed the list stays as it is. Otherwise the marker is removed before the
  // real item is selected.
  if (committed) {
    ShowCutDrawTypeMixed(false);
    outputList_.SetSelection(CutDrawTypeToListIndex(type));
  }
}

void CDW_KoltPropertiesSectionUI4Style::OnToolChanged() {
  const int index = toolList_.GetSelection();
  // An index equal to toolCount_ is the marker; choosing it keeps the tools the objects have. With
  // 2 tools, 0 and 1 are applied and 2 is ignored.
  if (index < 0 || index >= toolCount_ || !CurrentSelection()) return;
  const bool committed = ApplyEdit(kWeldOrToolText, [&](CDW_UndoAction_Kolt* step, TDW_KoltPage* page) {
    TDW_ObjectSelection& selection = page->GetSelection();
    selection.RecordAttributeUndo(step, 6);
    ResetChangeCounter();
    selection.SetTool(index);
  });
  if (committed) ShowToolMixed(false);
}

// Mirroring is left to the window, so neither the selection nor an undo step is handled in this
// method or in FlipVertical.
void CDW_KoltPropertiesSectionUI4Style::FlipHorizontal() {
  if (CDW_KoltPropertiesOwner* window = GetMainWindow()) window->FlipSelectionHorizontal();
}

void CDW_KoltPropertiesSectionUI4Style::FlipVertical() {
  if (CDW_KoltPropertiesOwner* window = GetMainWindow()) window->FlipSelectionVertical();
}
