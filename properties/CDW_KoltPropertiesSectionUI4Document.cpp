/*
 * Drives the side bar pane for the mat and its grid: size, orientation, units, grid spacing, fill
 * opacity and outlines. UpdateFromSelection loads the controls from the open document and the
 * application settings, and OnCommand and OnFocusChange carry the user's edits back. Orientation
 * and units go through the document and then the main window, while grid sizes, opacity and
 * outlines are written to the settings and followed by a canvas refresh. The grid size is stored
 * in inches whatever the document's unit, so SetGridUnits has to set unitFactor_ before
 * ShowGridSize or CommitGridSize converts with it.
 */
#include "properties/CDW_KoltPropertiesSectionUI4Document.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "canvas/CDW_KoltControlMatUI.h"
#include "document/CDW_KoltObject.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_KoltSnapLines.h"
#include "framework/Alerts.h"
#include "framework/ControlCreation.h"
#include "framework/TDW_AppSettings.h"
#include "properties/CDW_KoltPropertiesOwner.h"

namespace {

constexpr int kDocumentGridDecimals = 2;
// Return, Enter and Tab all finish an edit.
constexpr std::uint32_t kDocumentReportTab = 1;

// Grid size box per document unit (0 inches, 1 millimetres, 2 centimetres).
struct DocumentGridUnit {
  // The arrows' limit and step are in the box's own unit; factor is how many of that unit make one
  // inch.
  double maximum, step, factor;
  std::int32_t boxUnit;
};
// Indexed directly by the document's unit number, so the rows must stay in that order.
constexpr DocumentGridUnit kDocumentGridUnits[] = {
    {20, 1, 1.0, CDW_ControlEditBoxMeasure::kUnitInch},
    // One inch per click in millimetres too.
    {800, 25.4, 25.4, CDW_ControlEditBoxMeasure::kUnitMm},
    {40, 2.54, 2.54, CDW_ControlEditBoxMeasure::kUnitCm},
};

// The record the orientation question's answer arrives with.
struct DocumentOrientationQuestion {
  CDW_KoltPropertiesSectionUI4Document* section;
  std::int32_t orientation;
};

}  // namespace

CDW_KoltPropertiesSectionUI4Document::CDW_KoltPropertiesSectionUI4Document(CDW_KoltPropertiesUI4* owner)
    : CDW_KoltPropertiesSectionUI4(owner) {
  paneHeight_ = kPaneHeight;
}

CDW_KoltPropertiesSectionUI4Document::~CDW_KoltPropertiesSectionUI4Document() = default;

// ---- building the pane ----

bool CDW_KoltPropertiesSectionUI4Document::AttachControls() {
  // A help tag of 0 means the control gets none.
  const struct {
    const char* code;
    CDW_Control* control;
    int helpTag;
  } kControls[] = {{"mDsz", &matSizeList_, 2100},     {"mDor", &orientationList_, 2103},
                   {"mDun", &unitsList_, 2101},       {"cGrd", &showGridBox_, 2192},
                   {"eGrd", &gridSizeBox_, 2193},     {"eGrs", &subdivisionsBox_, 2194},
                   {"slWa", &fillOpacitySlider_, 2195}, {"sWsa", &fillOpacityText_, 0},
                   {"cOut", &outlinesOnlyBox_, 2196}};
  for (const auto& c : kControls) {
    // The tag needs a bound control, so the binding comes first. A code that does not bind is
    // passed over and the pane still attaches.
    if (BindControl(CodeOf(c.code), *c.control) && c.helpTag != 0)
      SetControlHelpTag(this, c.control->GetControl(), c.helpTag);
  }
  return true;
}

bool CDW_KoltPropertiesSectionUI4Document::PrepareControls() {
  matSizeList_.RemoveAll();
  matSizeList_.AddItem("12\" x 12\"");
  matSizeList_.AddItem("12\" x 24\"");
  matSizeList_.AddSeparator();
  fixedMatCount_ = kFixedMatCount;
  // RebuildCustomMats takes one item more than the custom mats off the end, so this item is there
  // for it to remove and add again.
  matSizeList_.AddItemById(kCustomSizeText);
  customMatCount_ = 0;
  RebuildCustomMats();
  matSizeList_.SetSelection(0);

  orientationList_.RemoveAll();
  // The item positions are the document's orientation values, 0 horizontal and 1 vertical, and are
  // passed on without translation.
  orientationList_.AddItemById(kHorizontalText);
  orientationList_.AddItemById(kVerticalText);
  orientationList_.SetSelection(0);

  unitsList_.RemoveAll();
  // Same order as the document's unit numbers, since the selected index goes straight to
  // SetMatUnits.
  for (const char* unit : {"Inches", "Mm", "Cm"}) unitsList_.AddItem(unit);

  gridSizeBox_.SetInputFilter(CDW_ControlEditBox::kFilterDecimal);
  gridSizeBox_.SetDecimals(kDocumentGridDecimals);
  gridSizeBox_.InstallKeyFilter(this, kDocumentReportTab);
  subdivisionsBox_.SetInputFilter(CDW_ControlEditBox::kFilterDigits);
  subdivisionsBox_.InstallKeyFilter(this, kDocumentReportTab);
  AttachArrows();
  gridSizeBox_.Stepped.Add(this, &CDW_KoltPropertiesSectionUI4Document::OnGridBoxStepped);
  subdivisionsBox_.Stepped.Add(this, &CDW_KoltPropertiesSectionUI4Document::OnGridBoxStepped);

  fillOpacitySlider_.SetRange(0, 100, false);
  return true;
}

void CDW_KoltPropertiesSectionUI4Document::AttachArrows() {
  // The arrows are views of the box's window: a pane made before the side bar holds it gets them
  // once it is in the window.
  auto needs = [](CDW_ControlEditBox& box) {
    // An arrows object alone is not enough: it counts as made only once it has a control. That
    // lets this method run again on every unit change without attaching twice.
    const bool made = box.GetArrows() && box.GetArrows()->GetControl();
    return !made && box.GetControl() && GetControlOwner(box.GetControl());
  };
  if (needs(gridSizeBox_)) {
    // Exact comparison works here because unitFactor_ is copied from the same literals in the
    // table; any other value picks the inch row.
    const DocumentGridUnit& unit = kDocumentGridUnits[unitFactor_ == 25.4 ? 1 : unitFactor_ == 2.54 ? 2 : 0];
    gridSizeBox_.AttachArrows(0, unit.maximum, unit.step);
  }
  // A grid of no subdivisions is refused, so the arrows stop at one.
  if (needs(subdivisionsBox_)) subdivisionsBox_.AttachArrows(1, kMaxSubdivisionArrows, 1);
}

// ---- showing ----

void CDW_KoltPropertiesSectionUI4Document::SetGridUnits(std::int32_t unit) {
  if (unit < 0 || unit > 2) {
    gridSizeBox_.SetUnit(CDW_ControlEditBoxMeasure::kUnitInch, true);
    return;
  }
  const DocumentGridUnit& grid = kDocumentGridUnits[unit];
  // Convert what is shown before the new range holds it.
  gridSizeBox_.SetUnit(grid.boxUnit, true);
  gridSizeBox_.SetRange(0, grid.maximum, grid.step);
  // Set before AttachArrows, which picks its range and step by this factor.
  unitFactor_ = grid.factor;
  AttachArrows();
}

// Turns the stored inches into the box's unit: 0.5 inches shows as 12.7 in millimetres, 0.5 *
// 25.4.
void CDW_KoltPropertiesSectionUI4Document::ShowGridSize() {
  gridSizeBox_.SetDouble(GetAppSettings().userGridHDistance * unitFactor_, 0, kDocumentGridDecimals, true);
  // Keeps the rounded text so that an untouched box is not read back. In centimetres 0.333 inches
  // is 0.84582 and shows as 0.84; committing that would store about 0.3307 inches instead.
  shownGridSize_ = gridSizeBox_.GetWholeText();
}

void CDW_KoltPropertiesSectionUI4Document::ShowSubdivisions() {
  subdivisionsBox_.SetInt(GetAppSettings().userGridHSubdivisions, true);
  shownSubdivisions_ = subdivisionsBox_.GetWholeText();
}

void CDW_KoltPropertiesSectionUI4Document::EnableGridBoxes(bool enable) {
  gridSizeBox_.Enable(enable);
  subdivisionsBox_.Enable(enable);
}

void CDW_KoltPropertiesSectionUI4Document::ShowOrientation() {
  CDW_KoltPropertiesOwner* window = GetMainWindow();
  if (TDW_KoltDocument* document = window ? window->GetDocument() : nullptr)
    orientationList_.SetSelection(document->orientation);
}

void CDW_KoltPropertiesSectionUI4Document::UpdateFromSelection() {
  CDW_KoltPropertiesOwner* window = GetMainWindow();
  TDW_KoltDocument* document = window ? window->GetDocument() : nullptr;
  if (!document) return;
  // First, because ShowGridSize below multiplies by the factor this sets.
  SetGridUnits(document->units);

  TDW_AppSettings& settings = GetAppSettings();
  int item = matSizeList_.GetCount() - 1;  // the custom size item
  // Mat sizes are in thousandths of an inch, so 12000 by 24000 is the 12 by 24 inch item.
  if (document->matWidth == 12000 && document->matHeight == 12000) {
    item = 0;
  } else if (document->matWidth == 12000 && document->matHeight == 24000) {
    item = 1;
  } else {
    // Several custom mats may share a size, so the name last chosen must match as well. With no
    // such match the custom size item stays selected.
    for (int i = 0; i < customMatCount_; ++i) {
      CDW_String name;
      std::int32_t unit = 0, width = 0, height = 0;
      if (!window->GetCustomMat(i, name, unit, width, height)) continue;
      if (width == document->matWidth && height == document->matHeight &&
          std::strcmp(name.GetText(), settings.lastMatCustom.GetText()) == 0) {
        item = i + fixedMatCount_;
        break;
      }
    }
  }
  matSizeList_.SetSelection(item);
  orientationList_.SetSelection(document->orientation);
  unitsList_.SetSelection(document->units);

  showGridBox_.SetChecked(settings.showGrid, true);
  ShowGridSize();
  ShowSubdivisions();
  EnableGridBoxes(settings.showGrid);

  fillOpacitySlider_.SetValue(settings.workspaceAlphaFill, true);
  fillOpacityText_.SetInt(settings.workspaceAlphaFill, true);
  outlinesOnlyBox_.SetChecked(settings.outlinesOnly, true);
}

// Follows a change of unit without reloading the pane. The box converts its own text, so the
// stored inches are not touched.
void CDW_KoltPropertiesSectionUI4Document::UpdateUnits() {
  CDW_KoltPropertiesOwner* window = GetMainWindow();
  TDW_KoltDocument* document = window ? window->GetDocument() : nullptr;
  if (!document) return;
  SetGridUnits(document->units);
  unitsList_.SetSelection(document->units);
  // The box now holds the converted text; an untouched box stays no edit.
  shownGridSize_ = gridSizeBox_.GetWholeText();
}

void CDW_KoltPropertiesSectionUI4Document::SyncGridCheck() { showGridBox_.SetChecked(GetAppSettings().showGrid, true); }

// Builds the list text of a custom mat from its size in thousandths of an inch; a null name is
// written as empty.
std::string CDW_KoltPropertiesSectionUI4Document::CustomMatText(const char* name, std::int32_t unit, std::int32_t width,
                                                                std::int32_t height) {
  double w = width / 1000.0, h = height / 1000.0;
  const char* format = "%s (%.2f x %.2f\")";
  // These unit numbers differ from the document's: here 1 is centimetres and 2 millimetres. A
  // width of 12000 with unit 1 gives 12 * 2.54, shown as 30.48.
  if (unit == 1) {
    w *= 2.54;
    h *= 2.54;
    format = "%s (%.2f x %.2f cm)";
  } else if (unit == 2) {
    w *= 25.4;
    h *= 25.4;
    format = "%s (%.2f x %.2f mm)";
  }
  // The first call only measures. The buffer gets one byte more for the terminator, which the
  // resize then drops; a formatting error gives an empty string.
  const int length = std::snprintf(nullptr, 0, format, name ? name : "", w, h);
  if (length <= 0) return {};
  std::string text(std::size_t(length) + 1, '\0');
  std::snprintf(text.data(), text.size(), format, name ? name : "", w, h);
  text.resize(std::size_t(length));
  return text;
}

void CDW_KoltPropertiesSectionUI4Document::RebuildCustomMats() {
  // Takes off the custom mats and the custom size item after them: with two mats, three items. The
  // second condition keeps the fixed items even if the count is off.
  for (int i = 0; i < customMatCount_ + 1 && matSizeList_.GetCount() > fixedMatCount_; ++i) matSizeList_.RemoveLast();
  customMatCount_ = 0;
  if (CDW_KoltPropertiesOwner* window = GetMainWindow()) {
    const int count = window->GetCustomMatCount();
    for (int i = 0; i < count; ++i) {
      CDW_String name;
      std::int32_t unit = 0, width = 0, height = 0;
      // Stops at the first mat that cannot be read, so list item fixedMatCount_ + i stays mat i,
      // as OnMatSizeChosen assumes.
      if (!window->GetCustomMat(i, name, unit, width, height)) break;
      matSizeList_.AddItem(CustomMatText(name.GetText(), unit, width, height).c_str());
      ++customMatCount_;
    }
  }
  // Must stay the last item, because the selection code recognises it by its position at the end.
  matSizeList_.AddItemById(kCustomSizeText);
}

// ---- commands ----

bool CDW_KoltPropertiesSectionUI4Document::OnCommand(std::uint32_t id, EventRef*) {
  CDW_KoltPropertiesOwner* window = GetMainWindow();
  TDW_AppSettings& settings = GetAppSettings();
  if (id == CodeOf("mDsz")) {
    OnMatSizeChosen();
  } else if (id == CodeOf("mDor")) {
    OnOrientationChosen();
  } else if (id == CodeOf("mDun")) {
    OnUnitsChosen();
  } else if (id == CodeOf("cGrd")) {
    OnGridToggled();
  } else if (id == CodeOf("cOut")) {
    // The setting is stored even without a main window; only the refresh needs one.
    settings.outlinesOnly = outlinesOnlyBox_.IsChecked();
    if (window) window->RefreshCanvas(0);
  } else if (id == CodeOf("slWa")) {
    const int value = fillOpacitySlider_.GetValue();
    fillOpacityText_.SetInt(value, true);
    settings.workspaceAlphaFill = value;
    // The slider and the setting hold a percentage, the objects a fraction: 35 becomes 0.35.
    CDW_KoltObject::SetDefaultFillAlpha(value / 100.0);
    if (window) window->RefreshCanvas(0);
  } else {
    return false;
  }
  return true;
}

void CDW_KoltPropertiesSectionUI4Document::OnMatSizeChosen() {
  CDW_KoltPropertiesOwner* window = GetMainWindow();
  const int i = matSizeList_.GetSelection();
  if (!window || i < 0) return;
  // Among the fixed items only 0 and 1 have a command; choosing another one does nothing.
  if (i < fixedMatCount_) {
    if (i == 0) window->RunWindowCommand(FourCC("mSz2"));
    if (i == 1) window->RunWindowCommand(FourCC("mSz3"));
  } else if (i == matSizeList_.GetCount() - 1) {
    window->RunWindowCommand(FourCC("mSz5"));
  } else if (i - fixedMatCount_ < customMatCount_) {
    // Custom mats have consecutive command codes, so the third one runs kFirstCustomMatCommand +
    // 2.
    window->RunWindowCommand(kFirstCustomMatCommand + std::uint32_t(i - fixedMatCount_));
  }
}

// Looks the document up again instead of taking it from the caller, since the answer to the
// question may arrive after the document has gone. The document changes first, then the window is
// told.
void CDW_KoltPropertiesSectionUI4Document::SetOrientation(std::int32_t orientation, bool rotate) {
  CDW_KoltPropertiesOwner* window = GetMainWindow();
  TDW_KoltDocument* document = window ? window->GetDocument() : nullptr;
  if (!document) return;
  document->SetMatOrientation(orientation, rotate);
  window->OrientationChanged(orientation);
}

// Yes turns the page's objects with the mat, No changes the mat alone, and any other code changes
// nothing. The record in data belongs to this call.
void CDW_KoltPropertiesSectionUI4Document::OnOrientationAnswer(std::int32_t code, void* data) {
  auto* question = static_cast<DocumentOrientationQuestion*>(data);
  if (code == kAlertResultOk)
    question->section->SetOrientation(question->orientation, true);
  else if (code == kAlertResultNo)
    question->section->SetOrientation(question->orientation, false);
  // Unanswered, the list shows the orientation the document kept.
  question->section->ShowOrientation();
  // Last, since the lines above still read the section from the record.
  delete question;
}

void CDW_KoltPropertiesSectionUI4Document::OnOrientationChosen() {
  CDW_KoltPropertiesOwner* window = GetMainWindow();
  TDW_KoltDocument* document = window ? window->GetDocument() : nullptr;
  const std::int32_t orientation = orientationList_.GetSelection();
  if (!document || orientation < 0) return;
  TDW_KoltPage* page = window->GetCurrentPage();
  // Only a real change on a page with objects raises the question; otherwise there is nothing to
  // rotate and the choice applies at once.
  if (orientation != document->orientation && page && !page->IsEmpty()) {
    // Passed to the callback, which deletes it. The document keeps its old orientation until the
    // answer comes.
    auto* question = new DocumentOrientationQuestion{this, orientation};
    auto* request = new CDW_AlertRequest(GetWindow(), kAlertFlagSheet | kAlertFlagYesNo | kAlertFlagCautionIcon,
                                         &CDW_KoltPropertiesSectionUI4Document::OnOrientationAnswer, question);
    MessageBoxById(request, kTurnQuestionTitle, kTurnQuestionText);
    return;
  }
  SetOrientation(orientation, false);
}

void CDW_KoltPropertiesSectionUI4Document::OnUnitsChosen() {
  CDW_KoltPropertiesOwner* window = GetMainWindow();
  TDW_KoltDocument* document = window ? window->GetDocument() : nullptr;
  const int unit = unitsList_.GetSelection();
  if (!document || unit < 0 || unit > 2) return;
  document->SetMatUnits(unit);
  window->UnitsChanged(unit);
}

void CDW_KoltPropertiesSectionUI4Document::OnGridToggled() {
  // Read before the window acts, so the boxes follow the user's click.
  const bool on = showGridBox_.IsChecked();
  if (CDW_KoltPropertiesOwner* window = GetMainWindow()) window->ToggleGrid();
  EnableGridBoxes(on);
}

// ---- the grid boxes ----

void CDW_KoltPropertiesSectionUI4Document::OnGridBoxStepped(CDW_ControlEditBox* box) {
  // An arrow click is handled as if the box had lost the focus, so stepped and typed values take
  // the same commit path.
  OnFocusChange(nullptr, box ? box->GetControl() : nullptr);
}

// Answers true for either grid box even when its value was refused, and false for other controls.
bool CDW_KoltPropertiesSectionUI4Document::OnFocusChange(ControlRef, ControlRef previous) {
  if (!previous) return false;
  if (previous == gridSizeBox_.GetControl()) {
    CommitGridSize();
    return true;
  }
  if (previous == subdivisionsBox_.GetControl()) {
    CommitSubdivisions();
    return true;
  }
  return false;
}

// Call after storing a grid setting, since the step is computed from the settings. The snap lines
// get it before the mat is redrawn.
void CDW_KoltPropertiesSectionUI4Document::ApplyGridStep() {
  TDW_KoltSnapLines::SetGridStep(GetAppSettings().GetGridStep());
  if (CDW_KoltPropertiesOwner* window = GetMainWindow()) window->RefreshCanvas(CDW_KoltControlMatUI::kRefreshMat);
}

void CDW_KoltPropertiesSectionUI4Document::CommitGridSize() {
  const std::string text = gridSizeBox_.GetWholeText();
  // An empty remembered text means nothing was shown yet, so the box is read in any case.
  if (!shownGridSize_.empty() && text == shownGridSize_) return;
  // Read here rather than through the arrows' range: typed values are not held to it.
  const char* start = text.c_str();
  const char* end = nullptr;
  // Parsing stops after the number and the rest of the text is read as a unit, which Convert uses
  // to bring the value into the box's unit.
  const double typed = ParseClassicDouble(start, &end);
  double value = 0;
  const bool read = end != start && CDW_ControlEditBoxMeasure::Convert(typed, CDW_ControlEditBoxMeasure::ParseUnit(end),
                                                                        gridSizeBox_.GetUnit(), gridSizeBox_.GetLastValue(),
                                                                        value);
  // Back to the stored unit: 50.8 in a millimetre box is 2 inches. After a failed read the result
  // is not used.
  const double inches = value / unitFactor_;
  // No number, no finite length or a negative one: the stored size stays.
  if (!read || !std::isfinite(inches) || inches < 0) {
    ShowGridSize();
    return;
  }
  GetAppSettings().userGridHDistance = inches;
  ApplyGridStep();
  ShowGridSize();
}

void CDW_KoltPropertiesSectionUI4Document::CommitSubdivisions() {
  const std::string text = subdivisionsBox_.GetWholeText();
  if (!shownSubdivisions_.empty() && text == shownSubdivisions_) return;
  const char* start = text.c_str();
  while (*start == ' ') ++start;
  char* end = nullptr;
  // strtol sets errno on overflow but does not clear it, so an older ERANGE would refuse a good
  // number.
  errno = 0;
  // Text left after the digits and spaces refuses the entry, so "4 " is taken and "4.5" is not.
  // The INT_MAX test matters where long has 64 bits: 3000000000 parses but does not fit the
  // setting.
  const long typed = std::strtol(start, &end, 10);
  while (end && *end == ' ') ++end;
  // Only a whole count of one or more: a grid of no subdivisions has no step.
  if (end == start || (end && *end != '\0') || errno == ERANGE || typed < 1 || typed > INT_MAX) {
    ShowSubdivisions();
    return;
  }
  GetAppSettings().userGridHSubdivisions = std::int32_t(typed);
  ApplyGridStep();
  ShowSubdivisions();
}
