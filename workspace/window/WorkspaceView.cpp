// The mat, material, orientation, unit, snap and display commands of the main window and the check
// marks of their menus. Sizes are thousandths of an inch as the document keeps them: the mat as
// width and height, the material as a first value (at most the mat height) and a second one (at
// most the mat width).
#include <cstdint>
#include <iterator>

#include "base/CDW_String.h"
#include "canvas/CDW_KoltControlMatUI.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_KoltSnapLines.h"
#include "framework/Alerts.h"
#include "framework/TDW_AppSettings.h"
#include "properties/CDW_KoltPropSideBarUI.h"
#include "workspace/commands/TDW_CustomMatSizeList.h"
#include "workspace/window/CDW_KoltWorkspaceDialog.h"
#include "workspace/window/CDW_KoltWorkspaceUI.h"

namespace {

// A menu command code with the pair of sizes it stands for. The meaning of the pair depends on the
// table: the mat tables hold width then height, while a material row's first value is matched
// against the document's material height and its second against the material width.
struct ViewSizePreset {
  std::uint32_t code;
  std::int32_t first;
  std::int32_t second;
};

// Mat presets: width, height.
constexpr ViewSizePreset kViewMatPresets[] = {
    {FourCC("mSz1"), 6000, 12000},   {FourCC("mSz2"), 12000, 12000}, {FourCC("mSz3"), 12000, 24000},
    {FourCC("mSz4"), 8500, 11000},   {FourCC("mSz6"), 11690, 16540}, {FourCC("mSz7"), 8270, 11690},
    {FourCC("mSz8"), 18032, 12008},  {FourCC("mSz9"), 11811, 8268},  {FourCC("mSzA"), 25000, 18032},
    {FourCC("mSzB"), 29133, 18110},  {FourCC("mSzC"), 37795, 24016},
};

// The mats the mat size menu recognises by their size; the other presets show as custom.
constexpr ViewSizePreset kViewMatChecks[] = {
    {FourCC("mSz2"), 12000, 12000}, {FourCC("mSz3"), 12000, 24000}, {FourCC("mSz4"), 8500, 11000},
    {FourCC("mSz6"), 11690, 16540}, {FourCC("mSz7"), 8270, 11690},
};

// Material presets: first, second. A4 is long side first like the others, so that choosing it
// also checks it.
constexpr ViewSizePreset kViewMaterialPresets[] = {
    {FourCC("mPz1"), 12000, 12000}, {FourCC("mPz2"), 11000, 8500}, {FourCC("mPz3"), 8000, 8000},
    {FourCC("mPz4"), 6000, 6000},   {FourCC("mPz5"), 11690, 8270}, {FourCC("mPz6"), 24000, 12000},
};

constexpr int kViewCustomMatItemText = 1128;
constexpr int kViewTurnObjectsTitleText = 1318;
constexpr int kViewTurnObjectsMessageText = 1319;

// Scans the half-open range [begin, end) and returns a pointer into the caller's table, or null
// when no row has the code. Callers rely on that null to go on to the custom-size command.
const ViewSizePreset* ViewFindPreset(const ViewSizePreset* begin, const ViewSizePreset* end, std::uint32_t code) {
  for (const ViewSizePreset* preset = begin; preset != end; ++preset)
    if (preset->code == code) return preset;
  return nullptr;
}

// The snap switches: the setting each command flips and the snap-line switch that follows it.
struct ViewSnapSwitch {
  std::uint32_t code;
  // A pointer to member, so one loop can flip or read whichever setting the row names.
  bool TDW_AppSettings::*setting;
  // Null when no snap-line switch follows the setting, as for mVSb; test it before calling.
  void (*follow)(bool on);
};

// ToggleSnapOption and UpdateSnapMenu both walk this table, so a new row gets its toggle and its
// check mark together. The enabling of mVSc and mVSl is written out separately in both methods.
const ViewSnapSwitch kViewSnapSwitches[] = {
    {FourCC("mVSg"), &TDW_AppSettings::snapGrid, &TDW_KoltSnapLines::SetSnapToGrid},
    {FourCC("mVSb"), &TDW_AppSettings::snapObj, nullptr},
    {FourCC("mVSc"), &TDW_AppSettings::snapObjC, &TDW_KoltSnapLines::SetSnapToObjectCenters},
    {FourCC("mVSl"), &TDW_AppSettings::snapObjL, &TDW_KoltSnapLines::SetSnapToObjectLines},
    {FourCC("mVSd"), &TDW_AppSettings::snapGuide, &TDW_KoltSnapLines::SetSnapToGuides},
};

// Orientation 1 is vertical; any other value counts as horizontal.
int ViewOrientationFlags(const TDW_KoltDocument& document) {
  return document.orientation == 1 ? CDW_KoltControlMatUI::kMatVertical : CDW_KoltControlMatUI::kMatHorizontal;
}

}  // namespace

// ---- display switches ----

void CDW_KoltWorkspaceUI::ToggleOutlinesOnly() {
  TDW_AppSettings& settings = GetAppSettings();
  settings.outlinesOnly = !settings.outlinesOnly;
  RefreshCanvas(0);
  viewMenu_.CheckItem(FourCC("mDou"), false, settings.outlinesOnly);
}

void CDW_KoltWorkspaceUI::ToggleRulers() {
  TDW_AppSettings& settings = GetAppSettings();
  settings.showRulers = !settings.showRulers;
  // Without a canvas the setting and its check mark still change.
  if (CDW_KoltControlMatUI* canvas = GetCanvas()) canvas->SetRulersVisible(settings.showRulers, true);
  viewMenu_.CheckItem(FourCC("mSrl"), false, settings.showRulers);
}

void CDW_KoltWorkspaceUI::ToggleMatCircles() {
  TDW_AppSettings& settings = GetAppSettings();
  settings.showMatCakeCircles = !settings.showMatCakeCircles;
  RefreshCanvas(CDW_KoltControlMatUI::kRefreshMat);
  viewMenu_.CheckItem(FourCC("mScc"), false, settings.showMatCakeCircles);
}

void CDW_KoltWorkspaceUI::ToggleGrid() {
  TDW_AppSettings& settings = GetAppSettings();
  settings.showGrid = !settings.showGrid;
  viewMenu_.CheckItem(FourCC("mGrd"), false, settings.showGrid);
  RefreshDocumentSection();
  RefreshCanvas(CDW_KoltControlMatUI::kRefreshMat);
}

void CDW_KoltWorkspaceUI::ShowGridOptions() {
  // The grid's size and subdivisions are the side bar's Document section (the preferences have
  // none): the section comes to the front.
  if (CDW_KoltPropSideBarUI* bar = GetPropSideBar()) {
    bar->SelectEntryById(CDW_KoltPropSideBarUI_Entry::kDocument);
    bar->Refresh();
  }
  // Leaves showGrid as it is: asking for the options does not turn the grid on, so there is a mat
  // to refresh only when the grid already shows.
  if (GetAppSettings().showGrid) RefreshCanvas(CDW_KoltControlMatUI::kRefreshMat);
}

// Flips the caller's own variable through the reference and refreshes the mat. It sets no check
// mark, so a caller with a menu item has to update that itself.
void CDW_KoltWorkspaceUI::ToggleViewFlag(bool& flag) {
  flag = !flag;
  RefreshCanvas(CDW_KoltControlMatUI::kRefreshMat);
}

void CDW_KoltWorkspaceDialog::TogglePrintOutlinesOnly() {
  TDW_AppSettings& settings = GetAppSettings();
  settings.printOutlinesOnly = !settings.printOutlinesOnly;
  FileMenu().CheckItem(FourCC("mPrO"), false, settings.printOutlinesOnly);
}

// ---- snapping ----

void CDW_KoltWorkspaceUI::ToggleSnapOption(std::uint32_t code) {
  TDW_AppSettings& settings = GetAppSettings();
  for (const ViewSnapSwitch& snap : kViewSnapSwitches) {
    // A code without a row runs through the loop and changes nothing.
    if (snap.code != code) continue;
    bool& value = settings.*snap.setting;
    value = !value;
    // Called after the flip, so the snap lines receive the new value and stay in step with the
    // setting.
    if (snap.follow != nullptr) snap.follow(value);
    viewSubmenuA_.CheckItem(code, false, value);
    // Centres and lines are kinds of object snapping: they wait while it is off, keeping their own
    // settings.
    if (code == FourCC("mVSb")) {
      // Turning mVSb off while snapObjC is true disables the mVSc item but leaves its check mark
      // and setting alone, so turning mVSb on again brings back the earlier choice.
      EnableCommand(viewSubmenuA_, FourCC("mVSc"), value);
      EnableCommand(viewSubmenuA_, FourCC("mVSl"), value);
    }
    return;
  }
}

// Brings the check marks and the enabled state in line with the settings without changing a
// setting or calling the follow functions.
void CDW_KoltWorkspaceUI::UpdateSnapMenu() {
  const TDW_AppSettings& settings = GetAppSettings();
  for (const ViewSnapSwitch& snap : kViewSnapSwitches)
    viewSubmenuA_.CheckItem(snap.code, false, settings.*snap.setting);
  EnableCommand(viewSubmenuA_, FourCC("mVSc"), settings.snapObj);
  EnableCommand(viewSubmenuA_, FourCC("mVSl"), settings.snapObj);
}

// ---- units ----

void CDW_KoltWorkspaceUI::SetUnitsCommand(std::uint32_t code) {
  TDW_KoltDocument* document = GetDocument();
  if (document == nullptr) return;
  // The menu order is not the order of the stored values: mRu2 stores 2 and mRu3 stores 1.
  // UpdateUnitsMenu has to use the same pairing.
  std::int32_t unit = 0;
  if (code == FourCC("mRu1")) {
    unit = 0;
  } else if (code == FourCC("mRu2")) {
    unit = 2;  // centimetres
  } else if (code == FourCC("mRu3")) {
    unit = 1;  // millimetres
  } else {
    // An unknown code leaves before the document is touched.
    return;
  }
  // Stored before UnitsChanged runs, because the units menu takes its check marks from the
  // document and not from the argument.
  document->SetMatUnits(unit);
  UnitsChanged(unit);
}

void CDW_KoltWorkspaceUI::UnitsChanged(std::int32_t unit) {
  TDW_KoltDocument* document = GetDocument();
  if (document == nullptr) return;
  if (CDW_KoltControlMatUI* canvas = GetCanvas())
    canvas->UpdateMat(unit, ViewOrientationFlags(*document) | CDW_KoltControlMatUI::kMatRepaint);
  UpdateUnitsMenu();
  UpdateSnapMenu();
  RefreshPropertiesPanel();
}

void CDW_KoltWorkspaceUI::UpdateUnitsMenu(CDW_Menu& menu) {
  TDW_KoltDocument* document = GetDocument();
  if (document == nullptr || menu.GetMenuRef() == nullptr) return;
  // The three tests compare with different values, so at most one item is checked, and the old
  // mark is cleared in the same pass.
  menu.CheckItem(FourCC("mRu1"), false, document->units == 0);
  menu.CheckItem(FourCC("mRu2"), false, document->units == 2);
  menu.CheckItem(FourCC("mRu3"), false, document->units == 1);
}

// ---- mat size ----

void CDW_KoltWorkspaceDialog::SelectMatSize(std::uint32_t code) {
  // Presets take the same route as custom sizes. mSz5 has no row, so its lookup gives null and
  // leads to the custom size dialog; other unknown codes do nothing.
  const ViewSizePreset* preset = ViewFindPreset(std::begin(kViewMatPresets), std::end(kViewMatPresets), code);
  if (preset != nullptr)
    SelectCustomMat(preset->first, preset->second);
  else if (code == FourCC("mSz5"))
    ShowCustomMatSize();
}

void CDW_KoltWorkspaceUI::SelectCustomMat(std::int32_t width, std::int32_t height) {
  TDW_KoltDocument* document = GetDocument();
  if (document == nullptr) return;
  // Choosing the present size again still refreshes the canvas and menu, but passes flag 1 instead
  // of 3 below, so the user's zoom is kept.
  const bool same = document->matWidth == width && document->matHeight == height;
  // Outside the mat limits the document keeps its mat and nothing else changes.
  if (!same && !document->SetMatSizeThousandths(width, height)) return;
  // The material is read from the document after the mat has been set. The canvas takes the height
  // first, then the width, the reverse of this method's own parameters.
  if (CDW_KoltControlMatUI* canvas = GetCanvas())
    canvas->SetMaterialSize(ThousandthsToUnits(document->materialHeight), ThousandthsToUnits(document->materialWidth),
                            ViewOrientationFlags(*document));
  MatSizeChanged(ThousandthsToUnits(document->matHeight), ThousandthsToUnits(document->matWidth), same ? 1 : 3);
  RefreshCanvas(CDW_KoltControlMatUI::kRefreshMat);
}

// Passes a mat size already in the document on to the canvas, menu and scroll range. Bit 1 of
// flags asks for a repaint and bit 2 for the zoom that fits the mat, so 3 means both.
void CDW_KoltWorkspaceUI::MatSizeChanged(double first, double second, int flags) {
  TDW_KoltDocument* document = GetDocument();
  CDW_KoltControlMatUI* canvas = GetCanvas();
  if (canvas != nullptr) {
    // Adds 1 for a vertical mat instead of naming kMatVertical, so this depends on that constant
    // being kMatHorizontal + 1. Without a document the mat counts as horizontal.
    int placement = CDW_KoltControlMatUI::kMatHorizontal + (document != nullptr && document->orientation == 1 ? 1 : 0);
    if ((flags & 1) != 0) placement |= CDW_KoltControlMatUI::kMatRepaint;
    canvas->SetMatSize(first, second, placement);
  }
  UpdateMatSizeMenu();
  UpdateScrollRange();
  // The fit zoom is asked for after SetMatSize, so that it is worked out for the new mat and not
  // the old one.
  if ((flags & 2) != 0 && canvas != nullptr) SetZoom(canvas->GetFitZoom(), 0, 0);
}

void CDW_KoltWorkspaceUI::UpdateMatSizeMenu(CDW_Menu& menu) {
  if (menu.GetMenuRef() == nullptr) return;
  menu.UncheckAll();
  TDW_KoltDocument* document = GetDocument();
  if (document == nullptr) return;
  // Custom is the starting answer, replaced only by an exact match in the same order: 8500 by
  // 11000 checks mSz4, but 11000 by 8500 does not.
  std::uint32_t checked = FourCC("mSz5");
  for (const ViewSizePreset& preset : kViewMatChecks)
    if (preset.first == document->matWidth && preset.second == document->matHeight) checked = preset.code;
  // A stored custom size of the mat's size is the checked choice.
  const TDW_CustomMatSizeList& custom = GetCustomMatSizes();
  // Stops at the first match, so of two stored sizes with equal measures the earlier one is
  // checked. The item count bound keeps the code within the items the menu really has.
  for (int i = 0; checked == FourCC("mSz5") && i < custom.Count() && i < customMatItemCount_; ++i)
    if (custom.At(i)->width == document->matWidth && custom.At(i)->height == document->matHeight)
      checked = kFirstCustomMatCommand + std::uint32_t(i);
  menu.CheckItem(checked, false, true);
}

// Replaces the stored sizes at the end of the mat menu and puts the custom item back after them.
void CDW_KoltWorkspaceUI::RebuildCustomMatMenu() {
  if (matSizeMenu_.GetMenuRef() == nullptr) return;
  // The custom item sits behind the stored sizes. It must go first, or the loop below, which
  // removes from the end, would take it and leave a stored size behind.
  matSizeMenu_.RemoveItem(FourCC("mSz5"), false);
  for (; customMatItemCount_ > 0 && matSizeMenu_.CountItems() > 0; --customMatItemCount_) matSizeMenu_.RemoveLastItem();
  customMatItemCount_ = 0;
  const TDW_CustomMatSizeList& custom = GetCustomMatSizes();
  // The command code carries the list index, which HandleCustomMatCommand subtracts out again; the
  // list order and the menu must therefore agree, and a changed list needs a rebuild.
  for (int i = 0; i < custom.Count(); ++i)
    if (matSizeMenu_.AppendItem(kFirstCustomMatCommand + std::uint32_t(i), custom.At(i)->name, 0, 0, false, false))
      ++customMatItemCount_;
  matSizeMenu_.AppendItem(FourCC("mSz5"), CDW_String(kViewCustomMatItemText), 0, 0, false, false);
  EnableCommand(matSizeMenu_, FourCC("mSz5"), true);
}

bool CDW_KoltWorkspaceUI::HandleCustomMatCommand(std::uint32_t code) {
  // The first test keeps the unsigned subtraction from wrapping for smaller codes. With three
  // items, offsets 0 to 2 are accepted and 3 is refused.
  if (code < kFirstCustomMatCommand || code - kFirstCustomMatCommand >= std::uint32_t(customMatItemCount_)) return false;
  if (const TDW_CustomMatSize* size = GetCustomMatSizes().At(int(code - kFirstCustomMatCommand))) {
    // The Document section tells the custom mat by this name from others of the same size.
    GetAppSettings().lastMatCustom = size->name;
    SelectCustomMat(size->width, size->height);
  }
  // True says that the code belongs to the stored sizes, even when the list had no entry for it.
  return true;
}

int CDW_KoltWorkspaceUI::GetCustomMatCount() { return GetCustomMatSizes().Count(); }

bool CDW_KoltWorkspaceUI::GetCustomMat(int index, CDW_String& name, std::int32_t& unit, std::int32_t& width,
                                       std::int32_t& height) {
  const TDW_CustomMatSize* size = GetCustomMatSizes().At(index);
  // On false the output arguments keep what the caller had in them.
  if (size == nullptr) return false;
  name = size->name;
  unit = size->unit;
  width = size->width;
  height = size->height;
  return true;
}

// ---- material size ----

void CDW_KoltWorkspaceDialog::SelectMaterialSize(std::uint32_t code) {
  TDW_KoltDocument* document = GetDocument();
  if (document == nullptr) return;
  const ViewSizePreset* preset =
      ViewFindPreset(std::begin(kViewMaterialPresets), std::end(kViewMaterialPresets), code);
  std::int32_t first = 0, second = 0;
  if (preset != nullptr) {
    first = preset->first;
    second = preset->second;
  } else if (code != FourCC("mPz7") || !AskCustomMaterialSize(first, second)) {
    // The dialog is asked only for mPz7, since the test stops early for other codes. An unknown
    // code or a false answer from the dialog changes nothing.
    return;
  }
  // The material is cut to the mat, each side by itself. On a 12000 by 12000 mat, mPz6 (24000,
  // 12000) becomes 12000 by 12000, and the menu then checks mPz1.
  if (first > document->matHeight) first = document->matHeight;
  if (second > document->matWidth) second = document->matWidth;
  // The document takes the width first, so the pair is swapped here; MaterialSizeChanged takes it
  // unswapped.
  if (!document->SetMaterialSize(second, first)) return;
  MaterialSizeChanged(first, second, true);
}

// Tells the canvas and the menu of a new material size but does not store it: the document must
// hold it already, because the menu compares with the document.
void CDW_KoltWorkspaceUI::MaterialSizeChanged(std::int32_t first, std::int32_t second, bool rebuild) {
  TDW_KoltDocument* document = GetDocument();
  if (document == nullptr) return;
  if (CDW_KoltControlMatUI* canvas = GetCanvas()) {
    int flags = document->orientation == 1 ? CDW_KoltControlMatUI::kMatVertical : CDW_KoltControlMatUI::kMatHorizontal;
    if (rebuild) flags |= CDW_KoltControlMatUI::kMatRepaint;
    // Dividing by 1000.0 keeps the fraction: 8500 becomes 8.5, where an integer division would
    // give 8.
    canvas->SetMaterialSize(first / 1000.0, second / 1000.0, flags);
  }
  UpdateMaterialSizeMenu();
}

void CDW_KoltWorkspaceUI::UpdateMaterialSizeMenu(CDW_Menu& menu) {
  TDW_KoltDocument* document = GetDocument();
  if (document == nullptr || menu.GetMenuRef() == nullptr) return;
  bool any = false;
  for (const ViewSizePreset& preset : kViewMaterialPresets) {
    const bool match = preset.first == document->materialHeight && preset.second == document->materialWidth;
    menu.CheckItem(preset.code, false, match);
    any = any || match;
  }
  // The custom item is checked exactly when no preset matched, so the menu always shows one
  // choice.
  menu.CheckItem(FourCC("mPz7"), false, !any);
}

// ---- orientation ----

void CDW_KoltWorkspaceDialog::SetMatOrientationCommand(std::uint32_t code) {
  TDW_KoltDocument* document = GetDocument();
  if (document == nullptr) return;
  // Starts from the present orientation, so an unknown code asks for no change and raises no
  // question.
  std::int32_t requested = document->orientation;
  if (code == FourCC("mMoH")) requested = 0;
  if (code == FourCC("mMoV")) requested = 1;
  TDW_KoltPage* page = GetCurrentPage();
  // The question is put only when the orientation really changes and the page has objects that
  // could turn with the mat.
  if (requested != document->orientation && page != nullptr && !page->IsEmpty()) {
    const std::int32_t answer = StandardAlertById(GetMainWindowRef(), kAlertFlagYesNo | kAlertFlagCautionIcon,
                                                  kViewTurnObjectsTitleText, kViewTurnObjectsMessageText);
    AnswerOrientationQuestion(answer, requested);
    return;
  }
  // False leaves the objects unturned; here the page is missing or empty, or the orientation is
  // the same as before.
  document->SetMatOrientation(requested, false);
  OrientationChanged(requested);
  RefreshDocumentSection();
}

void CDW_KoltWorkspaceUI::AnswerOrientationQuestion(std::int32_t answer, std::int32_t requested) {
  TDW_KoltDocument* document = GetDocument();
  // Yes and No both change the orientation and differ in whether the objects turn with the mat.
  // Any other answer leaves the document as it was.
  if (document == nullptr || (answer != kAlertResultOk && answer != kAlertResultNo)) return;
  document->SetMatOrientation(requested, answer == kAlertResultOk);
  OrientationChanged(requested);
  RefreshDocumentSection();
  if (answer == kAlertResultOk) RefreshCanvas(0);
}

// Shows the orientation in the menu and on the canvas without storing it, so callers set it in the
// document first. The check marks follow the argument.
void CDW_KoltWorkspaceUI::OrientationChanged(std::int32_t orientation) {
  TDW_KoltDocument* document = GetDocument();
  if (document == nullptr) return;
  orientationMenu_.CheckItem(FourCC("mMoH"), false, orientation == 0);
  orientationMenu_.CheckItem(FourCC("mMoV"), false, orientation == 1);
  if (CDW_KoltControlMatUI* canvas = GetCanvas())
    canvas->RelayoutMat((orientation == 1 ? CDW_KoltControlMatUI::kMatVertical : CDW_KoltControlMatUI::kMatHorizontal) |
                        CDW_KoltControlMatUI::kMatRepaint);
  // Comes after the relayout, so the scroll view asks about the mat in its new position.
  UpdateScrollRange();
}

// ---- scrolling ----

void CDW_KoltWorkspaceUI::UpdateScrollRange() {
  // The canvas announces the change on its view; the scroll view around it asks again.
  if (CDW_KoltControlMatUI* canvas = GetCanvas()) canvas->InvalidateScrollInfo();
}
