/*
 * Turns a picture into vector paths and places them on the current page or writes them to an SVG
 * file. The picture comes from the selected image object or from a chosen file; loading it fills
 * image_, which both the black and white and the colour tracer read. Settings go from the controls
 * through ReadControls into the host's trace settings, and the tracers read those, not the boxes,
 * so callers store the boxes before they trace. A preview trace imports the traced SVG back as
 * objects for display. OK traces afresh, then scales, names and groups the result and hands it to
 * the host.
 */
#include "raster/ui/CDW_KoltAutotraceDialog.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "base/CDW_String.h"
#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectGroup.h"
#include "document/CDW_KoltObjectGroupFolder.h"
#include "document/CDW_KoltObjectImage.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_ObjectSelection.h"
#include "formats/svg/CDW_KoltObjectImporterSvg.h"
#include "framework/Alerts.h"
#include "framework/CDW_ControlSmallControls.h"
#include "framework/CDW_FileDialog.h"
#include "framework/InterfaceBundle.h"
#include "raster/importers/CDW_ImageBmp.h"
#include "raster/importers/TDW_MediaImporterRegistry.h"
#include "raster/trace/CDW_TraceBitmap.h"
#include "raster/trace/CDW_TraceBitmapColor.h"
#include "raster/trace/TDW_TraceParams.h"
#include "raster/trace/TraceWorkFolder.h"
#include "raster/ui/CDW_KoltRasterUIHost.h"
#include "shapes/CDW_KoltObjectUtilsBreakApart.h"

namespace {

constexpr const char* kAutotraceNoImageText = "Click Browse.. to choose an image file";
constexpr std::uint32_t kAutotraceBlack = 0;
constexpr std::uint32_t kAutotracePreviewStroke = 0xFF0000FF;
constexpr std::int32_t kAutotraceCutDrawPrintCut = 3;
// Points and the 96 units per inch below meet in Apply: paths are scaled from 72 and pictures from
// 96. The ratio, 72/96 = 0.75, is also the factor for a path traced from a placed picture.
constexpr double kAutotracePointsPerInch = 72.0;
// The result is not on a page yet, so it is broken in place inside its folder (mode 0 gathers
// page objects into a new layer).
constexpr std::int32_t kAutotraceBreakMode = 1;
constexpr double kAutotraceUnitsPerInch = 96.0;

// The box's text: 0 empty, 1 a number in value, -1 text that is no number.
int AutotraceReadBox(CDW_ControlEditBox& box, int& value) {
  const std::string text = box.GetWholeText();
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return 0;
  // strtol sets errno on overflow but does not clear it on success, so an old ERANGE would make a
  // good number look bad.
  errno = 0;
  char* end = nullptr;
  const long number = std::strtol(text.c_str() + first, &end, 10);
  while (end != nullptr && (*end == ' ' || *end == '\t')) ++end;
  // An end still at the start means no digits were read, and a character left over means trailing
  // text. ERANGE catches what overflows long; the int limits matter where long is wider than int.
  if (end == text.c_str() + first || (end != nullptr && *end != '\0') || errno == ERANGE || number < INT_MIN ||
      number > INT_MAX)
    return -1;
  value = int(number);
  return 1;
}

CDW_String AutotraceText(const std::string& text) {
  CDW_String out;
  out.SetText(text.c_str());
  return out;
}

}  // namespace

CDW_KoltAutotraceDialog::CDW_KoltAutotraceDialog(CDW_KoltRasterUIHost* host) : host_(host) {}

// result_ is still set here when an Apply stopped half way; once a result is handed to the host
// the pointer is null and the delete does nothing.
CDW_KoltAutotraceDialog::~CDW_KoltAutotraceDialog() { delete result_; }

std::int32_t CDW_KoltAutotraceDialog::Run(WindowRef parent) {
  return DoModal(GetMainNibRef(), kNibName, parent, kDialogId);
}

// This is the host's own object and not a copy, so a value stored through it takes effect at once
// and Cancel does not take it back.
TDW_TraceParams& CDW_KoltAutotraceDialog::Params() { return host_->GetTraceParams(); }

// The four-character codes tie each member to its control, and OnCommand switches on the same
// codes for the controls it answers. A code changed here must change there as well.
bool CDW_KoltAutotraceDialog::BindControls() {
  BindControl(FourCC("bAui"), browseButton_);
  BindControl(FourCC("sAui"), imageLine_);
  BindControl(FourCC("uAui"), imageView_);
  BindControl(FourCC("mMod"), modeList_);
  BindControl(FourCC("sAub"), firstLabel_);
  BindControl(FourCC("eAub"), firstBox_);
  BindControl(FourCC("eAuc"), cornerBox_);
  BindControl(FourCC("eAud"), detailBox_);
  BindControl(FourCC("cAuo"), optimizeBox_);
  BindControl(FourCC("eAuo"), toleranceBox_);
  BindControl(FourCC("cAub"), breakApartBox_);
  BindControl(FourCC("cImg"), keepImageBox_);
  BindControl(FourCC("cBlk"), innerPathsBox_);
  BindControl(FourCC("cNod"), nodesBox_);
  BindControl(FourCC("sNod"), nodeCount_);
  BindControl(FourCC("cSbg"), showImageBox_);
  BindControl(FourCC("xSet"), settingsGroup_);
  BindControl(FourCC("xOut"), outputGroup_);
  BindControl(FourCC("uAup"), preview_);
  BindControl(FourCC("bDef"), defaultsButton_);
  BindControl(FourCC("bAup"), updateButton_);
  BindControl(FourCC("bAus"), saveButton_);
  BindControl(FourCC("ok  "), okButton_);
  BindControl(FourCC("not!"), cancelButton_);
  return true;
}

bool CDW_KoltAutotraceDialog::InitControls() {
  // The working files live in the tracers' own folder, never in a shared one.
  if (SetToTraceWorkingFile("trace.svg", traceFile_)) ClearTraceOutputFile(traceFile_);
  if (SetToTraceWorkingFile("trace.bmp", bitmapCopy_)) ClearTraceOutputFile(bitmapCopy_);
  // The key filter and the digit filter limit typing, yet the Take methods still check the full
  // text. The range 0 to 100 is a starting value for the first box; ShowFirstBox sets it again for
  // the mode.
  for (CDW_ControlEditBox* box : {&firstBox_, &cornerBox_, &detailBox_, &toleranceBox_}) {
    box->SetInputFilter(CDW_ControlEditBox::kFilterDigits);
    box->AttachArrows(0, 100, 1);
    box->InstallKeyFilter(this, 0xFFFF);
  }
  modeList_.RemoveAll();
  // The order of the items matters: index 0 is black and white and index 1 is colour, which is
  // what IsColourMode tests and what ReadControls stores as the mode.
  modeList_.AddItemById(kStringModeBlackWhite);
  modeList_.AddItemById(kStringModeColour);
  modeList_.EndUpdate();
  return true;
}

// The order counts: controls are bound before they are set up, and the layout learns the opening
// size before FillControls, which may already load and trace the selected picture.
bool CDW_KoltAutotraceDialog::OnInitDialog() {
  BindControls();
  InitControls();
  TDW_Rect bounds;
  GetContentBounds(bounds);
  // OnSize measures growth against these bounds, so they are taken once, before the window can be
  // resized.
  openingBounds_[0] = bounds.left;
  openingBounds_[1] = bounds.top;
  openingBounds_[2] = bounds.right;
  openingBounds_[3] = bounds.bottom;
  layout_.SetSize(bounds.Width(), bounds.Height());
  layout_.AddControl(&settingsGroup_, false, false, false, true);
  layout_.AddControl(&outputGroup_, false, false, true, true);
  layout_.AddControl(&preview_, false, false, true, true);
  layout_.AddControl(&defaultsButton_, false, true, false, false);
  layout_.AddControl(&saveButton_, false, true, false, false);
  layout_.AddControl(&updateButton_, false, true, false, false);
  layout_.AddControl(&cancelButton_, true, true, false, false);
  layout_.AddControl(&okButton_, true, true, false, false);
  FillControls();
  const std::pair<CDW_Control*, int> tags[] = {
      {&browseButton_, 2148}, {&modeList_, 2149},     {&firstBox_, 2150},  {&cornerBox_, 2151},
      {&detailBox_, 2152},    {&optimizeBox_, 2153},  {&breakApartBox_, 2154}, {&keepImageBox_, 2155},
      {&nodesBox_, 2156},     {&showImageBox_, 2157}, {&toleranceBox_, 2171}};
  for (const auto& [control, id] : tags)
    if (control->GetControl() != nullptr) SetControlHelpTag(this, control->GetControl(), id);
  return true;
}

// One box serves two settings, so label, value and arrow range must change together: 2 to 255 for
// the colour count, 0 to 100 for the threshold.
void CDW_KoltAutotraceDialog::ShowFirstBox(bool colour, int threshold, int colours) {
  if (colour) {
    firstLabel_.SetTextById(kStringColorCountLabel, true);
    firstBox_.SetInt(colours, true);
    firstBox_.AttachArrows(2, 255, 1);
  } else {
    firstLabel_.SetTextById(kStringThresholdLabel, true);
    firstBox_.SetInt(threshold, true);
    firstBox_.AttachArrows(0, 100, 1);
  }
}

// Covers the controls that need a picture. Browse, Cancel, the defaults button and the two display
// check boxes are left alone, so a picture can still be chosen while the rest is disabled.
void CDW_KoltAutotraceDialog::EnableTraceControls(bool enable) {
  for (CDW_Control* control : std::initializer_list<CDW_Control*>{
           &updateButton_, &saveButton_, &modeList_, &firstBox_, &cornerBox_, &detailBox_, &optimizeBox_,
           &breakApartBox_, &keepImageBox_, &innerPathsBox_, &okButton_})
    control->Enable(enable);
  // The tolerance is used only with curve optimizing, so the box needs both conditions; callers
  // set the optimize box before they enable the group.
  toleranceBox_.Enable(enable && optimizeBox_.IsChecked());
}

void CDW_KoltAutotraceDialog::FillControls() {
  TDW_TraceParams& params = Params();
  nodeCount_.Clear(true);
  imageLine_.SetText(kAutotraceNoImageText, true);
  nodesBox_.SetChecked(false, true);
  showImageBox_.SetChecked(false, true);
  // The entered values keep the last accepted number for each mode, so that switching the mode
  // back and forth shows each its own number.
  shownThreshold_ = enteredThreshold_ = params.GetThresholdPercent();
  shownColorCount_ = enteredColorCount_ = params.GetColorCount();
  // Modes the newer dialog adds (picked colour, hull) show as the last item.
  modeList_.SetSelection(std::clamp(params.mode, 0, 1));
  ShowFirstBox(params.mode != 0, enteredThreshold_, enteredColorCount_);
  cornerBox_.SetInt(params.GetCornerThresholdPercent(), true);
  // The box shows detail, the inverse of the stored speckle size: a speckle size of 10 is shown as
  // 90. TakeDetailBox turns it back.
  detailBox_.SetInt(100 - params.speckleSize, true);
  toleranceBox_.SetInt(params.GetCurveTolerancePercent(), true);
  optimizeBox_.SetChecked(params.optimizeCurves != 0, true);
  keepImageBox_.SetChecked(params.keepImage != 0, true);
  innerPathsBox_.SetChecked(params.removeInnerPaths != 0, true);
  // The copy is taken before anything here can change the settings, because RestoreValues reads
  // the opening values from it.
  host_->GetBackupTraceParams() = params;
  // Everything that needs a picture starts disabled; ImageChanged enables it again once one is
  // loaded.
  EnableTraceControls(false);
  TDW_KoltPage* page = host_->GetCurrentPage();
  CDW_KoltObject* found = page != nullptr ? page->GetSelection().FindFirstImage() : nullptr;
  // The cast gives null both when nothing was found and when the object is of another type, so one
  // test covers both.
  auto* image = dynamic_cast<CDW_KoltObjectImage*>(found);
  if (image != nullptr) {
    const bool loaded = LoadImage(image->GetImagePath(), true);
    ImageChanged();
    // The object is remembered only when its picture could be read. From then on Apply uses its
    // name and matrix and scales by pixels instead of by resolution.
    if (loaded) sourceObject_ = image;
  }
}

// Decodes into a local picture first and replaces image_ only after success. On failure the former
// picture, path, source and resolution stay as they were, and loadFailed_ tells ImageChanged to
// report it.
bool CDW_KoltAutotraceDialog::LoadImage(const CDW_FilePath& path, bool fromSourceObject) {
  TDW_MediaImporterRegistry* registry = FindMediaImporterRegistry(nullptr);
  std::unique_ptr<CDW_MediaImporter> importer(registry != nullptr ? registry->FindImporter(path, true, 1) : nullptr);
  CDW_Image picture;
  std::int32_t rx = 72, ry = 72;
  // The tests run left to right and stop at the first failure, so a missing importer is not opened
  // and an unopened one is not asked for pixels.
  if (!importer || !importer->Open(path) || !importer->RenderToImage(0, picture, nullptr, 32) ||
      picture.GetPixels() == nullptr) {
    loadFailed_ = true;
    return false;
  }
  // Apply divides by the resolution, so a missing, zero or negative value must not get through;
  // one bad axis resets both to 72.
  if (!importer->GetResolution(rx, ry) || rx <= 0 || ry <= 0) rx = ry = 72;
  importer.reset();
  image_.CopyFrom(picture);
  image_.SetResolution(rx, ry);
  resolutionX_ = rx;
  resolutionY_ = ry;
  // The path is empty when no working file could be set up, and the copy is then skipped.
  if (!bitmapCopy_.GetPathText().empty())
    WriteBmp24File(image_.GetWidth(), image_.GetHeight(), image_.GetBitsPerPixel(), image_.GetPixels(), bitmapCopy_);
  sourceKind_ = fromSourceObject ? kSourceObject : kSourceFile;
  // A picture from a file breaks the tie to the placed object, so that Apply does not use the old
  // object's matrix or name. For a placed picture the caller sets the pointer itself.
  if (!fromSourceObject) sourceObject_ = nullptr;
  imageFile_ = path;
  loadFailed_ = false;
  return true;
}

void CDW_KoltAutotraceDialog::ShowImage(const CDW_Image& image) { imageView_.SetImage(image, 0); }

// Called after each LoadImage, whether it worked or not. After a failure it shows the message and
// leaves the preview and the controls as they were.
void CDW_KoltAutotraceDialog::ImageChanged() {
  if (loadFailed_) {
    MessageBoxByIdMain(GetWindow(), kStringImageTitle, kStringImageUnreadable);
    return;
  }
  // The old trace goes first, since it belongs to the former picture and would otherwise be shown
  // over the new one if the next trace fails.
  preview_.SetObjects(nullptr, DisplayFlags());
  if (image_.GetPixels() != nullptr) {
    preview_.SetBackgroundImage(&image_);
    ShowImage(image_);
    const std::string name = sourceKind_ == kSourceObject ? "(selection)" : imageFile_.GetFileNameText();
    imageLine_.Format(true, "%s (%d x %d)", name.c_str(), image_.GetWidth(), image_.GetHeight());
    EnableTraceControls(true);
    imageView_.Redraw();
    UpdatePreview();
  } else {
    EnableTraceControls(false);
  }
}

// Built from the controls on each call, so the preview flags follow the mode list and the two
// display check boxes without a stored copy.
std::uint32_t CDW_KoltAutotraceDialog::DisplayFlags() {
  std::uint32_t flags = 0;
  if (IsColourMode()) flags |= CDW_KoltControlAutotracePreview::kShowColour;
  if (nodesBox_.IsChecked()) flags |= CDW_KoltControlAutotracePreview::kShowNodes;
  if (showImageBox_.IsChecked()) flags |= CDW_KoltControlAutotracePreview::kShowImage;
  return flags;
}

CDW_KoltObject* CDW_KoltAutotraceDialog::ImportTrace(const CDW_FilePath& path, bool keepPosition) {
  CDW_KoltObjectImporterSvg importer;
  std::uint32_t flags = CDW_KoltObjectImporterSvg::kRead96Dpi;
  if (keepPosition) flags |= CDW_KoltObjectImporterSvg::kKeepPosition;
  return importer.Import(path, flags);
}

// Traces image_ into layer files and gathers the imported layers in one group that the caller
// receives. The traced flag tells a failed trace from one that worked but gave no layers, as both
// can return null.
CDW_KoltObject* CDW_KoltAutotraceDialog::BuildColourResult(bool forPreview, bool& traced) {
  TDW_TraceParams& params = Params();
  // The flag sits in the shared settings and keeps its last value, so each path that traces sets
  // it again before calling a tracer.
  params.writeSvgFile = 0;
  CDW_TraceBitmapColor tracer;
  traced = tracer.Trace(image_, traceFile_, params) == CDW_TraceBitmap::kTraceOk;
  if (!traced) return nullptr;
  std::vector<CDW_KoltObject*> layers;
  const std::vector<TDW_TraceLayer>& list = tracer.GetLayers();
  // The brightest layer first, so that the darkest is drawn last.
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    // Layers without a file, or whose file cannot be imported, are left out; the others still make
    // up the result.
    if (it->file.GetPathText().empty()) continue;
    CDW_KoltObject* object = ImportTrace(it->file, true);
    if (object == nullptr) continue;
    if (!forPreview) {
      object->SetName(CDW_String());
      object->SetLibraryName(CDW_String());
    }
    object->SetFillColor(it->colour);
    object->SetStrokeColor(it->colour);
    layers.push_back(object);
  }
  // Nothing is left to free here, as the list is empty. The preview gets an empty group instead,
  // which shows a count of 0.
  if (layers.empty() && !forPreview) return nullptr;
  auto* group = new CDW_KoltObjectGroup;
  for (CDW_KoltObject* layer : layers) group->AddChild(layer);
  return group;
}

// Works from the stored settings and does not read the boxes, so the update button calls
// ReadControls first. The mode list alone decides which tracer runs.
void CDW_KoltAutotraceDialog::UpdatePreview() {
  TDW_TraceParams& params = Params();
  const std::uint32_t flags = DisplayFlags();
  params.writeSvgFile = 0;
  if (IsColourMode()) {
    bool traced = false;
    CDW_KoltObject* group = BuildColourResult(true, traced);
    // A failed trace leaves the former preview and node count on display.
    if (!traced) {
      MessageBoxByIdMain(GetWindow(), kStringError, kStringTraceFailed);
      return;
    }
    const int anchors = group != nullptr ? group->CountOutlineAnchors() : 0;
    preview_.SetObjects(group, flags);
    nodeCount_.SetInt(anchors, true);
    return;
  }
  CDW_TraceBitmap tracer;
  if (tracer.Trace(image_, traceFile_, params) != CDW_TraceBitmap::kTraceOk) return;
  CDW_KoltObject* object = ImportTrace(traceFile_, true);
  int anchors = 0;
  if (object != nullptr) {
    // The anchors are counted before inner paths are removed, so the number shown includes them.
    anchors = object->CountOutlineAnchors();
    object->SetStrokeType(1);
    object->SetStrokeColor(kAutotracePreviewStroke);
    if (params.removeInnerPaths != 0) object->RemoveInnerPaths();
  }
  preview_.SetObjects(object, flags);
  nodeCount_.SetInt(anchors, true);
  ClearTraceOutputFile(traceFile_);
}

// Reads the box as a threshold or as a colour count, depending on the mode list. The settings
// object judges the range and stores the value in one call.
bool CDW_KoltAutotraceDialog::TakeFirstBox() {
  TDW_TraceParams& params = Params();
  const bool colour = IsColourMode();
  int value = 0;
  const int read = AutotraceReadBox(firstBox_, value);
  if (read == 0) {
    // An empty box is no value: the stored one stays and is shown again.
    firstBox_.SetInt(colour ? params.GetColorCount() : params.GetThresholdPercent(), true);
    return true;
  }
  if (colour) {
    if (read < 0 || !params.SetColorCount(value)) {
      ErrorAlertById(GetWindow(), kStringValueError, kStringBadColorCount);
      return false;
    }
    enteredColorCount_ = value;
  } else {
    // Negative numbers must be refused before the cast: -5 would become a huge unsigned value. The
    // same holds for the other boxes.
    if (read < 0 || value < 0 || !params.SetThresholdPercent(unsigned(value))) {
      ErrorAlertById(GetWindow(), kStringValueError, kStringBadThreshold);
      return false;
    }
    // Set only after the value was accepted, so a later mode switch cannot bring back a refused
    // number.
    enteredThreshold_ = value;
  }
  return true;
}

bool CDW_KoltAutotraceDialog::TakeCornerBox() {
  TDW_TraceParams& params = Params();
  int value = 0;
  const int read = AutotraceReadBox(cornerBox_, value);
  if (read == 0) {
    cornerBox_.SetInt(params.GetCornerThresholdPercent(), true);
    return true;
  }
  if (read < 0 || value < 0 || !params.SetCornerThresholdPercent(unsigned(value))) {
    ErrorAlertById(GetWindow(), kStringValueError, kStringBadCorner);
    return false;
  }
  return true;
}

bool CDW_KoltAutotraceDialog::TakeDetailBox() {
  TDW_TraceParams& params = Params();
  int value = 0;
  const int read = AutotraceReadBox(detailBox_, value);
  if (read == 0) {
    detailBox_.SetInt(100 - params.speckleSize, true);
    return true;
  }
  // The range is checked before the subtraction, since 100 - 150 would wrap around when cast. A
  // detail of 90 is stored as a speckle size of 10.
  if (read < 0 || value < 0 || value > 100 || !params.SetSpeckleSize(unsigned(100 - value))) {
    ErrorAlertById(GetWindow(), kStringValueError, kStringBadDetail);
    return false;
  }
  return true;
}

bool CDW_KoltAutotraceDialog::TakeToleranceBox() {
  TDW_TraceParams& params = Params();
  int value = 0;
  const int read = AutotraceReadBox(toleranceBox_, value);
  if (read == 0) {
    toleranceBox_.SetInt(params.GetCurveTolerancePercent(), true);
    return true;
  }
  if (read < 0 || value < 0 || !params.SetCurveTolerancePercent(unsigned(value))) {
    ErrorAlertById(GetWindow(), kStringValueError, kStringBadTolerance);
    return false;
  }
  return true;
}

// Stops at the first refused box; what was stored before it stays stored. Update, Save and OK all
// go through here and do nothing more when it returns false.
bool CDW_KoltAutotraceDialog::ReadControls() {
  TDW_TraceParams& params = Params();
  // A mode above 1 that the dialog opened with is replaced by 1 here.
  params.mode = IsColourMode() ? 1 : 0;
  if (!TakeFirstBox() || !TakeCornerBox() || !TakeDetailBox()) return false;
  params.optimizeCurves = optimizeBox_.IsChecked() ? 1 : 0;
  // A tolerance box that is switched off is not read, so bad text in it cannot block the other
  // settings.
  if (params.optimizeCurves != 0 && !TakeToleranceBox()) return false;
  params.keepImage = keepImageBox_.IsChecked() ? 1 : 0;
  params.removeInnerPaths = innerPathsBox_.IsChecked() ? 1 : 0;
  return true;
}

// Stores the box that lost the focus straight away. The result is that box's answer, false for a
// refused value, and also false when the focus came from another control.
bool CDW_KoltAutotraceDialog::OnFocusChange(ControlRef, ControlRef previous) {
  if (previous == nullptr) return false;
  if (previous == firstBox_.GetControl()) return TakeFirstBox();
  if (previous == cornerBox_.GetControl()) return TakeCornerBox();
  if (previous == detailBox_.GetControl()) return TakeDetailBox();
  if (previous == toleranceBox_.GetControl()) return TakeToleranceBox();
  return false;
}

void CDW_KoltAutotraceDialog::ModeChanged() {
  ShowFirstBox(IsColourMode(), enteredThreshold_, enteredColorCount_);
  UpdatePreview();
}

// Puts the opening values back into the controls only. The settings change at the next
// ReadControls, and the mode, keep-image and inner-paths choices stay as the user left them.
void CDW_KoltAutotraceDialog::RestoreValues() {
  const TDW_TraceParams& backup = host_->GetBackupTraceParams();
  ShowFirstBox(IsColourMode(), backup.GetThresholdPercent(), backup.GetColorCount());
  cornerBox_.SetInt(backup.GetCornerThresholdPercent(), true);
  detailBox_.SetInt(100 - backup.speckleSize, true);
  toleranceBox_.SetInt(backup.GetCurveTolerancePercent(), true);
  optimizeBox_.SetChecked(backup.optimizeCurves != 0, true);
  toleranceBox_.Enable(backup.optimizeCurves != 0 && image_.GetPixels() != nullptr);
}

void CDW_KoltAutotraceDialog::Browse() {
  static const char* const kPatterns[] = {"*.bmp", "*.gif", "*.jpg", "*.pct", "*.png", "*.psd", "*.tiff", "*.tga"};
  TDW_FileDialogSettings settings;
  settings.flags = 0x80 | 0x8;
  settings.title = CDW_String(kStringBrowseTitle);
  // The count must equal the number of patterns in the array above.
  settings.filters.AddFilter("All Images", 8, kPatterns, 65535);
  // The media layer opens the kinds no importer of ours reads, so every pattern is listed alone too.
  for (const char* pattern : kPatterns) settings.filters.AddKnownFilter(pattern, false, 0, 65535);
  settings.filters.AddAllFilesFilter(65535);
  TDW_FileDialogResult result;
  CDW_FileDialog dialog = CDW_FileDialog::InitOpen();
  // Leaving the file dialog without a path changes nothing.
  if (!dialog.Run(settings, result, GetWindow()) || !result.hasPaths) return;
  // The answer can be ignored because ImageChanged reads the same outcome from loadFailed_.
  LoadImage(result.first, false);
  ImageChanged();
}

void CDW_KoltAutotraceDialog::SaveSvg() {
  static const char* const kSvg[] = {"*.svg"};
  TDW_FileDialogSettings settings;
  settings.flags = 0x80 | 0x4;
  settings.defaultName = AutotraceText(imageFile_.GetFileNameText(true) + ".svg");
  settings.defaultExtension = AutotraceText("svg");
  settings.filters.AddFilter("SVG", 1, kSvg, 65535);
  settings.filters.AddAllFilesFilter(65535);
  TDW_FileDialogResult result;
  CDW_FileDialog dialog = CDW_FileDialog::InitSave();
  if (!dialog.Run(settings, result, GetWindow()) || !result.hasPaths) return;
  // A file that could not be written is reported, never passed over in silence.
  if (!TraceToFile(result.first)) ErrorAlertById(GetWindow(), kStringError, kStringSvgNotSaved);
}

// Traces image_ again straight into the given path, so the file follows the current settings and
// not what the preview last showed.
bool CDW_KoltAutotraceDialog::TraceToFile(const CDW_FilePath& path) {
  TDW_TraceParams& params = Params();
  params.writeSvgFile = 1;
  std::int32_t code = 0;
  if (IsColourMode()) {
    CDW_TraceBitmapColor tracer;
    code = tracer.Trace(image_, path, params);
  } else {
    CDW_TraceBitmap tracer;
    code = tracer.Trace(image_, path, params);
  }
  return code == CDW_TraceBitmap::kTraceOk;
}

// Builds the object to place in steps that each wrap or change result_: trace, scale, remove inner
// paths, break apart, name, join with the picture. ReadControls must have run before. On an early
// false, result_ stays owned here.
bool CDW_KoltAutotraceDialog::Apply() {
  TDW_TraceParams& params = Params();
  const bool colour = IsColourMode();
  // Frees what an earlier attempt left behind when it stopped after building a result.
  delete result_;
  result_ = nullptr;
  const std::string fileName = imageFile_.GetFileNameText();
  // Traced paths come back in points of the traced pixels: a file's result takes the picture's
  // physical size, a placed picture's result its pixels, which the picture's matrix then places.
  const auto scaleToImage = [&](CDW_KoltObject* object) {
    if (sourceObject_ == nullptr)
      object->Scale(kAutotracePointsPerInch / resolutionX_, kAutotracePointsPerInch / resolutionY_, kTransformStore);
    else
      object->Scale(kAutotracePointsPerInch / kAutotraceUnitsPerInch, kAutotracePointsPerInch / kAutotraceUnitsPerInch,
                    kTransformStore);
  };
  if (colour) {
    bool traced = false;
    result_ = BuildColourResult(false, traced);
    if (!traced) {
      ErrorAlertById(GetWindow(), kStringError, kStringTraceFailed);
      return false;
    }
    if (result_ == nullptr) return false;
    scaleToImage(result_);
    result_->SetName(AutotraceText(fileName));
    result_->SetLibraryName(AutotraceText(fileName));
  } else {
    params.writeSvgFile = 1;
    CDW_TraceBitmap tracer;
    if (tracer.Trace(image_, traceFile_, params) != CDW_TraceBitmap::kTraceOk) {
      ErrorAlertById(GetWindow(), kStringError, kStringTraceFailed);
      return false;
    }
    // The position must be kept when the path has to line up with a picture, either the one placed
    // along with it or the source object whose matrix is applied later.
    result_ = ImportTrace(traceFile_, keepImageBox_.IsChecked() || sourceObject_ != nullptr);
    if (result_ == nullptr) {
      ErrorAlertById(GetWindow(), kStringError, kStringNothingTraced);
      return false;
    }
    result_->SetStrokeColor(kAutotraceBlack);
    result_->SetFillColor(kAutotraceBlack);
    result_->SetStrokeType(1);
    result_->SetFillType(1);
    scaleToImage(result_);
    result_->SetName(AutotraceText(fileName));
    result_->SetLibraryName(AutotraceText(fileName));
  }
  if (params.removeInnerPaths != 0) result_->RemoveInnerPaths();
  if (breakApartBox_.IsChecked()) {
    // The folder gives the path a parent, so that the pieces have somewhere to go. Afterwards
    // result_ must point to the folder, which holds them.
    auto* folder = new CDW_KoltObjectGroupFolder;
    folder->AddChild(result_);
    CDW_KoltObjectUtilsBreakApart breaker;
    breaker.AddObject(result_, 0);
    breaker.Run(kAutotraceBreakMode);
    result_ = folder;
  }
  // Set after breaking apart, because the outer object may by now be the folder and would
  // otherwise have no name.
  const CDW_String resultName = sourceObject_ != nullptr ? sourceObject_->GetName() : AutotraceText(fileName);
  result_->SetName(resultName);
  result_->SetLibraryName(resultName);
  // The placement starts at 0x10, becomes 0x50 when a newly loaded picture goes along, and black
  // and white adds 2, so a file traced in black and white with its picture gives 0x52.
  std::uint32_t placement = 0x10;
  if (params.keepImage != 0) {
    CDW_KoltObject* imageObject = nullptr;
    if (sourceObject_ == nullptr) {
      auto* loaded = new CDW_KoltObjectImage;
      // Kinds the image object cannot read itself (BMP, GIF, TIFF, ...) come from the picture the
      // importers decoded, at its physical size.
      if (!loaded->LoadFromFile(imageFile_, nullptr)) {
        if (!loaded->SetImage(image_, CDW_KoltObjectImage::kSetImageStore)) {
          // No group exists yet, so only the new image object has to be freed; result_ waits for
          // the next Apply or the destructor.
          delete loaded;
          return false;
        }
        // At 300 dpi this is 96/300 = 0.32, so 300 pixels come out as 96 units, one inch. It
        // applies to this fallback alone, as an object that read the file itself is not scaled
        // here.
        loaded->Scale(kAutotraceUnitsPerInch / resolutionX_, kAutotraceUnitsPerInch / resolutionY_, kTransformStore);
      }
      imageObject = loaded;
      placement = 0x50;
    } else {
      // The source object is not owned by the dialog, so the group gets a clone. The path takes
      // the object's matrix so that it falls on the picture.
      imageObject = sourceObject_->Clone(1, 0xFFFF);
      if (imageObject == nullptr) return false;
      result_->ApplyMatrixToPaths(sourceObject_->GetObjectMatrix(), kTransformStore);
    }
    auto* group = new CDW_KoltObjectGroup;
    group->SetName(resultName);
    group->SetLibraryName(resultName);
    imageObject->SetName(CDW_String(kStringImage));
    result_->SetName(CDW_String(kStringCutLine));
    result_->SetFillType(0);
    result_->SetCutDrawType(kAutotraceCutDrawPrintCut);
    // The picture is added first so that the cut line is drawn over it.
    group->AddChild(imageObject);
    group->AddChild(result_);
    result_ = group;
  } else if (sourceObject_ != nullptr) {
    // Without the picture the path still needs the matrix to land where the placed image is.
    // Exactly one of the two branches applies it, since twice would move the path away.
    result_->ApplyMatrixToPaths(sourceObject_->GetObjectMatrix(), kTransformStore);
  }
  if (!colour) placement += 2;
  CDW_KoltObject* placed = result_;
  // Cleared before the hand-over, so the destructor cannot delete an object that has been placed.
  result_ = nullptr;
  return host_->AddObject(placed, placement);
}

// Answers true for each id it knows, even when the action was refused or cancelled, and false for
// the rest.
bool CDW_KoltAutotraceDialog::OnCommand(std::uint32_t id, EventRef*) {
  switch (id) {
    case FourCC("bAui"):
      Browse();
      return true;
    case FourCC("bAup"):
      if (ReadControls()) UpdatePreview();
      return true;
    case FourCC("bAus"):
      if (ReadControls()) SaveSvg();
      return true;
    case FourCC("bDef"):
      RestoreValues();
      return true;
    case FourCC("cNod"):
    case FourCC("cSbg"):
      // Only the display changes, so the existing trace is shown again with new flags and no new
      // trace runs.
      preview_.SetDisplayFlags(DisplayFlags());
      return true;
    case FourCC("cAuo"):
      toleranceBox_.Enable(optimizeBox_.IsChecked() && image_.GetPixels() != nullptr);
      return true;
    case FourCC("mMod"):
      ModeChanged();
      return true;
    case FourCC("ok  "):
      // The dialog closes only when the boxes were accepted and the result was placed; otherwise
      // it stays open for another try.
      if (ReadControls() && Apply()) {
        EndDialog(kDialogResultOk);
        host_->OnToolDialogClosed(std::uint32_t(kDialogResultOk));
      }
      return true;
    case FourCC("not!"):
      EndDialog(kDialogResultCancel);
      host_->OnToolDialogClosed(std::uint32_t(kDialogResultCancel));
      return true;
    case FourCC("cAco"):
      return true;
    default:
      return false;
  }
}

bool CDW_KoltAutotraceDialog::OnSize(int width, int height) {
  // Growth is counted from the opening size, not from the last one, and does not go below zero.
  // Opened at 600 by 400 and now 700 by 380, it gives 100 and 0.
  const int growX = std::max(0, width - (openingBounds_[2] - openingBounds_[0]));
  const int growY = std::max(0, height - (openingBounds_[3] - openingBounds_[1]));
  layout_.ResizeFromOrigin(growX, growY);
  preview_.SetDisplayFlags(preview_.GetDisplayFlags());
  return true;
}
