/*
 * Turns a photo or scan of a mat into a straightened picture placed in the document, with the
 * page's registration points set to match. The user marks the mat's four corners on the first
 * page, Rectify writes the straightened picture to a temporary file, and an optional second page
 * shows that file for placing the registration marks. Finish drives both steps: it is called for
 * each press of the OK button and ends the dialog only once the image is placed. Mat sizes are
 * kept in inches and converted to the document's unit only in the edit boxes, while corners and
 * marks are kept in picture pixels.
 */
#include "printcut/ui/CDW_KoltScanCutDialog.h"

#include <algorithm>
#include <memory>
#include <string>

#include "document/CDW_KoltObjectImage.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "framework/Alerts.h"
#include "framework/CDW_FileDialog.h"
#include "framework/InstallerFiles.h"
#include "framework/InterfaceBundle.h"
#include "framework/TDW_AppSettings.h"
#include "printcut/ui/CDW_KoltScanCutHost.h"
#include "raster/importers/TDW_MediaImporterRegistry.h"

namespace {

constexpr std::uint32_t kScanCutBlack = 0xff000000u;
constexpr int kScanCutDecimals = 3;

// The fixed sizes of the mat-size list, inches (width, height), in the list's order.
struct ScanCutMatSize {
  const char* name;
  double width, height;
};
// The list shows these entries in this order, followed by the custom size, so kCustomSizeItem must
// equal the number of entries here. A3 and A4 are their millimetre sizes in inches: 210 / 25.4 =
// 8.2677 for the A4 width.
constexpr ScanCutMatSize kScanCutMatSizes[] = {
    {"8.5\" x 11\"", 8.5, 11},
    {"12\" x 12\"", 12, 12},
    {"12\" x 24\"", 12, 24},
    {"A3", 11.69291338582677, 16.53543307086614},
    {"A4", 8.26771653543307, 11.69291338582677},
};

}  // namespace

CDW_KoltScanCutDialog::CDW_KoltScanCutDialog(CDW_KoltScanCutHost* host, TDW_KoltPage* page)
    : host_(host), page_(page), preview_(this) {
  preview_.SetScrollView(&previewScroll_);
  preview_.SetZoomView(&zoomView_);
  // The straightened picture passes through this file: Rectify writes it, then the marks page and
  // Finish read it.
  rectifiedPath_.SetToTemporaryItem("scancut.jpg", true);
  // A tool in the middle of an edit would act on a page the dialog is about to change.
  if (host_ != nullptr) host_->ResetCanvasTools();
}

CDW_KoltScanCutDialog::~CDW_KoltScanCutDialog() = default;

std::int32_t CDW_KoltScanCutDialog::Run(WindowRef parent) {
  return DoModal(GetMainNibRef(), kNibName, parent, kDialogId);
}

bool CDW_KoltScanCutDialog::BindControls() {
  BindControl(FourCC("bLod"), loadButton_);
  BindControl(FourCC("sNam"), nameText_);
  BindControl(FourCC("sShf"), sizeText_);
  BindControl(FourCC("not!"), cancelButton_);
  BindControl(FourCC("bPrv"), backButton_);
  BindControl(FourCC("ok  "), okButton_);
  BindControl(FourCC("bZmi"), zoomInButton_);
  BindControl(FourCC("bZmo"), zoomOutButton_);
  BindControl(FourCC("bZmf"), zoomFitButton_);
  BindControl(FourCC("xSiz"), sizeGroup_);
  BindControl(FourCC("mSiz"), sizeList_);
  BindControl(FourCC("eMtw"), widthBox_);
  BindControl(FourCC("eMth"), heightBox_);
  BindControl(FourCC("cMrk"), marksBox_);
  BindControl(FourCC("bMtl"), topLeftSwatch_);
  BindControl(FourCC("bMtr"), topRightSwatch_);
  BindControl(FourCC("bMbl"), bottomLeftSwatch_);
  BindControl(FourCC("bMbr"), bottomRightSwatch_);
  BindControl(FourCC("uSts"), previewScroll_);
  BindControl(FourCC("uStv"), preview_);
  preview_.SetScrollView(&previewScroll_);
  BindControl(FourCC("uZom"), zoomView_);
  zoomView_.Show(true);
  // The hint view lives inside this control, so it is attached only when the control was found.
  if (BindControl(FourCC("uHlp"), hintArea_)) hintView_.Attach(hintArea_.GetControl());
  return true;
}

bool CDW_KoltScanCutDialog::InitControls() {
  nameText_.Clear(true);
  sizeList_.RemoveAll();
  for (const ScanCutMatSize& size : kScanCutMatSizes) sizeList_.AddItem(size.name);
  sizeList_.AddItemById(kCustomSizeText);
  sizeList_.EndUpdate();
  zoomInButton_.SetIconFile("zoomin.icns", 0);
  zoomOutButton_.SetIconFile("zoomout.icns", 0);
  zoomFitButton_.SetIconFile("zoomfit.icns", 0);
  for (CDW_ControlEditBoxMeasure* box : {&widthBox_, &heightBox_}) {
    box->SetInputFilter(6);
    box->InstallKeyFilter(this, 0xFFFF);
  }
  // The swatches are a legend for the corner colours of the preview, which is why their colour
  // picker is disabled.
  const std::pair<CDW_ControlColorButton*, std::uint32_t> swatches[] = {
      {&topLeftSwatch_, CDW_KoltControlScanCutPreview::kTopLeftColor},
      {&topRightSwatch_, CDW_KoltControlScanCutPreview::kTopRightColor},
      {&bottomLeftSwatch_, CDW_KoltControlScanCutPreview::kBottomLeftColor},
      {&bottomRightSwatch_, CDW_KoltControlScanCutPreview::kBottomRightColor}};
  for (const auto& [swatch, colour] : swatches) {
    swatch->SetPickerDisabled(true);
    swatch->SetColor(colour, false);
  }
  // Builds the folder Hints/hpgl/ScanCut under the resources, where ShowHint looks for its pages.
  CDW_FilePath resources, hints, hpgl;
  resources.SetToResourcesFolder();
  hints.SetToFolderItem("Hints", resources);
  hpgl.SetToFolderItem("hpgl", hints);
  hintFolder_.SetToFolderItem("ScanCut", hpgl);
  return true;
}

bool CDW_KoltScanCutDialog::OnInitDialog() {
  BindControls();
  InitControls();
  // Taken before anything can resize the window; OnSize measures growth against these bounds.
  TDW_Rect bounds;
  GetContentBounds(bounds);
  initialBounds_[0] = bounds.left;
  initialBounds_[1] = bounds.top;
  initialBounds_[2] = bounds.right;
  initialBounds_[3] = bounds.bottom;
  layout_.SetSize(bounds.Width(), bounds.Height());
  layout_.AddControl(&loadButton_, false, true, false, false);
  layout_.AddControl(&nameText_, false, true, false, false);
  for (CDW_Control* control : {static_cast<CDW_Control*>(&okButton_), static_cast<CDW_Control*>(&backButton_),
                               static_cast<CDW_Control*>(&cancelButton_)})
    layout_.AddControl(control, true, true, false, false);
  for (CDW_Control* control :
       {static_cast<CDW_Control*>(&zoomInButton_), static_cast<CDW_Control*>(&zoomOutButton_),
        static_cast<CDW_Control*>(&zoomFitButton_), static_cast<CDW_Control*>(&zoomView_),
        static_cast<CDW_Control*>(&sizeGroup_), static_cast<CDW_Control*>(&sizeText_),
        static_cast<CDW_Control*>(&marksBox_)})
    layout_.AddControl(control, true, false, false, false);
  layout_.AddControl(&previewScroll_, false, false, true, true);
  layout_.AddControl(&preview_, false, false, true, true);

  std::int32_t boxUnit = CDW_ControlEditBoxMeasure::kUnitInch;
  TDW_KoltDocument* document = host_ != nullptr ? host_->GetDocument() : nullptr;
  const std::int32_t units = document != nullptr ? document->units : 0;
  // unitFactor_ is the number of box units in an inch, so an A4 width of 8.2677 inches shows as
  // 210 in millimetres. Any other unit, or no document, keeps the boxes in inches.
  if (units == 1) {
    unitFactor_ = 25.4;
    boxUnit = CDW_ControlEditBoxMeasure::kUnitMm;
  } else if (units == 2) {
    unitFactor_ = 2.54;
    boxUnit = CDW_ControlEditBoxMeasure::kUnitCm;
  }
  widthBox_.SetUnit(boxUnit, false);
  heightBox_.SetUnit(boxUnit, false);
  // The custom entry is selected because the size shown next is the document's own, which need not
  // be one of the fixed ones.
  sizeList_.SetSelection(kCustomSizeItem);
  marksBox_.SetChecked(true, false);
  if (document != nullptr) document->GetMatSizeOriented(matWidth_, matHeight_);
  ShowSize(widthBox_, matWidth_);
  ShowSize(heightBox_, matHeight_);
  // Comes last because it needs the hint folder, the marks box and the bound buttons. No picture
  // is chosen yet, so the OK button starts disabled.
  ShowPage(kPageCorners);
  return true;
}

void CDW_KoltScanCutDialog::ShowSize(CDW_ControlEditBoxMeasure& box, double inches) {
  box.SetDouble(inches * unitFactor_, 0, kScanCutDecimals, true);
}

void CDW_KoltScanCutDialog::ShowHint(const char* pageName) {
  CDW_FilePath page;
  GetHintPagePath(pageName, hintFolder_, GetAppSettings(), page);
  // Without a page for the language the English one is shown.
  if (!page.Exists()) page.SetToFolderItem((std::string(pageName) + "_EN.html").c_str(), hintFolder_);
  hintView_.LoadFile(page);
}

// Uses the same test as Finish for whether another page follows, so the two must change together.
void CDW_KoltScanCutDialog::SetNextTitle() {
  const bool more = pageIndex_ == kPageCorners && marksBox_.IsChecked();
  okButton_.SetTitleById(more ? kNextText : kFinishText, true);
}

void CDW_KoltScanCutDialog::ShowPage(int index) {
  // Any index other than kPageMarks shows the corners page. The member is set before a picture is
  // loaded because LoadScanImage depends on it.
  pageIndex_ = index == kPageMarks ? kPageMarks : kPageCorners;
  if (pageIndex_ == kPageCorners) {
    ShowHint("intro");
    backButton_.Enable(false);
    okButton_.Enable(LoadScanImage(picturePath_));
    widthBox_.Enable(true);
    heightBox_.Enable(true);
  } else {
    ShowHint("marks");
    LoadScanImage(rectifiedPath_);
    // The picture on this page has already been straightened to these sizes, so a new size would
    // no longer fit it.
    widthBox_.Enable(false);
    heightBox_.Enable(false);
    backButton_.Enable(true);
  }
  SetNextTitle();
}

// Shows the picture at the path and resets the current page's four points. An empty path or
// missing file blacks out the preview; a file that cannot be imported returns false and leaves the
// previous picture and points as they were.
bool CDW_KoltScanCutDialog::LoadScanImage(const CDW_FilePath& path) {
  if (path.GetPosixText().empty() || !path.Exists()) {
    preview_.FillView(kScanCutBlack);
    return false;
  }
  TDW_MediaImporterRegistry* registry = FindMediaImporterRegistry(nullptr);
  std::unique_ptr<CDW_MediaImporter> importer(registry != nullptr ? registry->FindImporter(path, true, 1) : nullptr);
  if (importer == nullptr || !importer->Open(path)) return false;
  // Rendered into a local image first, so that a failed import does not spoil picture_.
  CDW_Image picture;
  if (!importer->RenderToImage(0, picture, nullptr, 32) || picture.GetPixels() == nullptr) return false;
  picture_.CopyFrom(picture);
  picture_.SetPremultiplied(picture.IsPremultiplied());
  const double width = picture_.GetWidth(), height = picture_.GetHeight();
  // The points start a quarter of the shorter side in from the edges. A 2000 x 3000 picture gives
  // c = 500 and the points (500, 500), (1500, 500), (500, 2500) and (1500, 2500).
  const double c = int(0.25 * std::min(width, height));
  CurrentPoints() = {CDW_PointD(c, c), CDW_PointD(width - c, c), CDW_PointD(c, height - c),
                     CDW_PointD(width - c, height - c)};
  // Remembered so that the Back command can tell whether the reloaded picture still fits the saved
  // corners.
  if (pageIndex_ == kPageCorners) {
    cornersPictureWidth_ = picture_.GetWidth();
    cornersPictureHeight_ = picture_.GetHeight();
  }
  preview_.SetPicture(picture_);
  preview_.Zoom(CDW_KoltControlScanCutPreview::kZoomFit, kZoomStep);
  return true;
}

void CDW_KoltScanCutDialog::Alert(int textId) { ErrorAlertById(GetWindow(), kErrorTitleText, textId); }

// Reads both boxes back into inches; a box whose text does not parse keeps the size already held.
// The members change only when width and height are both in range, so a refused entry leaves the
// last good size.
bool CDW_KoltScanCutDialog::ReadMatSize() {
  double width = matWidth_, height = matHeight_, value = 0;
  if (widthBox_.GetDoubleChecked(value)) width = value / unitFactor_;
  if (heightBox_.GetDoubleChecked(value)) height = value / unitFactor_;
  // Written as a negated range test so that a NaN, which fails every comparison, is refused too.
  if (!(width >= kScanCutMinMatInches && width <= kScanCutMaxMatInches && height >= kScanCutMinMatInches &&
        height <= kScanCutMaxMatInches)) {
    Alert(kMatSizeText);
    return false;
  }
  matWidth_ = width;
  matHeight_ = height;
  return true;
}

// Straightens picture_ by the four corners and writes the result to rectifiedPath_. It needs the
// original scan in picture_, so Finish calls it only from the corners page. Each failure shows its
// own alert and returns false, which keeps the user on that page.
bool CDW_KoltScanCutDialog::Rectify() {
  if (picturePath_.GetPosixText().empty() || !picturePath_.Exists() || picture_.GetPixels() == nullptr) {
    Alert(kNoPictureText);
    return false;
  }
  // The sizes the user sees are the sizes straightened to, on the first try as on any other.
  if (!ReadMatSize()) return false;
  TDW_ScanCutWarp warp;
  warp.topLeft = corners_[kTopLeft];
  warp.topRight = corners_[kTopRight];
  warp.bottomLeft = corners_[kBottomLeft];
  warp.bottomRight = corners_[kBottomRight];
  warp.widthInches = matWidth_;
  warp.heightInches = matHeight_;
  warp.resolution = kResolution;
  warp.outputPath = std::make_unique<CDW_FilePath>(rectifiedPath_);
  CDW_FilePath folder;
  // The output is written into this folder, so it has to exist before the straightening starts.
  if (rectifiedPath_.GetParentFolder(folder) && !folder.Exists()) folder.CreateFolder();
  TDW_ScanCutError error = TDW_ScanCutError::kNone;
  if (RectifyScannedImage(picture_, warp, &error)) return true;
  switch (error) {
    case TDW_ScanCutError::kMatSizeOutOfRange:
    case TDW_ScanCutError::kBadResolution:
      Alert(kMatSizeText);
      break;
    case TDW_ScanCutError::kDegenerateCorners:
      Alert(kCornersText);
      break;
    default:
      Alert(kStraightenText);
      break;
  }
  return false;
}

// True only when the image was placed and the dialog ended. False does not always mean failure:
// moving on from the corners page to the marks page also returns it. With the marks box clear, the
// corners page falls straight through to placing the image.
bool CDW_KoltScanCutDialog::Finish() {
  if (pageIndex_ == kPageCorners) {
    if (!Rectify()) return false;
    if (marksBox_.IsChecked()) {
      ShowPage(kPageMarks);
      return false;
    }
  }
  if (!ReadMatSize()) return false;
  // Owned here until PlaceObject succeeds; every earlier way out must delete it, and after success
  // it must not be deleted.
  auto* image = new CDW_KoltObjectImage();
  if (!image->LoadFromFile(rectifiedPath_, nullptr)) {
    delete image;
    Alert(kReadBackText);
    return false;
  }
  if (host_ == nullptr || !host_->PlaceObject(image)) {
    delete image;
    return false;
  }
  if (page_ != nullptr) {
    CDW_PointD tl, tr, br, bl;
    // Marks are pixels of the straightened picture, so dividing by its resolution gives inches: at
    // 100 pixels to the inch, pixel 250 would be 2.5. Without marks, the mat's own corners serve
    // as the four points.
    if (marksBox_.IsChecked()) {
      tl = marks_[kTopLeft] * (1 / kResolution);
      tr = marks_[kTopRight] * (1 / kResolution);
      br = marks_[kBottomRight] * (1 / kResolution);
      bl = marks_[kBottomLeft] * (1 / kResolution);
    } else {
      tl = {0, 0};
      tr = {matWidth_, 0};
      br = {matWidth_, matHeight_};
      bl = {0, matHeight_};
    }
    page_->SetRegMarkType(2);
    // The page takes the points clockwise from the top left, unlike the preview's order, which has
    // bottom left before bottom right. Each takes two entries, x then y, so the bottom right goes
    // to 4 and 5.
    const CDW_PointD order[4] = {tl, tr, br, bl};
    for (int i = 0; i < 4; ++i) {
      page_->regMarkPoints[2 * i] = order[i].x;
      page_->regMarkPoints[2 * i + 1] = order[i].y;
    }
    // The marks may form a skewed shape, so each side takes the outer of its two points: left
    // marks at x 1.0 and 0.9 give a left edge of 0.9.
    page_->SetRegMarkRect(std::min(tl.x, bl.x), std::min(tl.y, tr.y), std::max(tr.x, br.x), std::max(bl.y, br.y));
  }
  EndDialog(kDialogResultOk);
  return true;
}

// A fixed size fills the boxes and locks them; the custom entry unlocks them and keeps the numbers
// shown. Only the boxes change here, and the mat size follows when ReadMatSize reads them. An
// index outside the list, such as no selection, does nothing.
void CDW_KoltScanCutDialog::ChooseSize(int item) {
  if (item >= 0 && item < kCustomSizeItem) {
    ShowSize(widthBox_, kScanCutMatSizes[item].width);
    ShowSize(heightBox_, kScanCutMatSizes[item].height);
    widthBox_.Enable(false);
    heightBox_.Enable(false);
  } else if (item == kCustomSizeItem) {
    widthBox_.Enable(true);
    heightBox_.Enable(true);
  }
}

void CDW_KoltScanCutDialog::LoadPicture() {
  TDW_FileDialogSettings settings;
  settings.flags |= kFileDialogFilters | kFileDialogTitle;
  const char* images[] = {"*.bmp", "*.gif", "*.jpg", "*.pct", "*.png", "*.psd", "*.tiff", "*.tga"};
  // The 8 is the number of patterns in images and must follow any change to that array.
  settings.filters.AddFilter("All Images", 8, images, 65535);
  settings.filters.AddAllFilesFilter(65535);
  settings.title = CDW_String(kChooseImageText);
  TDW_FileDialogResult result;
  CDW_FileDialog dialog = CDW_FileDialog::InitOpen();
  dialog.Run(settings, result, GetWindow());
  // A cancelled file dialog leaves the current picture, path and name alone.
  if (!result.hasPaths) return;
  const bool loaded = LoadScanImage(result.first);
  picturePath_ = result.first;
  nameText_.SetText(picturePath_.GetFileNameText().c_str(), true);
  okButton_.Enable(loaded);
}

bool CDW_KoltScanCutDialog::OnCommand(std::uint32_t id, EventRef* event) {
  switch (id) {
    case FourCC("bLod"):
      LoadPicture();
      return true;
    case FourCC("bPrv"): {
      // Back to the corners as the user left them: the picture comes back, its corners stay.
      const std::array<CDW_PointD, 4> corners = corners_;
      // Copied before ShowPage, because reloading the picture overwrites both the corners and
      // these sizes.
      const int width = cornersPictureWidth_, height = cornersPictureHeight_;
      ShowPage(std::max(0, pageIndex_ - 1));
      // The corners are pixel positions, so they return only if the picture has the same size as
      // before. If the file was replaced or could not be loaded, a differing size keeps them from
      // being applied to the wrong picture.
      if (pageIndex_ == kPageCorners && picture_.GetWidth() == width && picture_.GetHeight() == height) {
        corners_ = corners;
        preview_.Invalidate();
      }
      return true;
    }
    case FourCC("bZmf"):
      preview_.Zoom(CDW_KoltControlScanCutPreview::kZoomFit, kZoomStep);
      return true;
    case FourCC("bZmi"):
      preview_.Zoom(CDW_KoltControlScanCutPreview::kZoomIn, kZoomStep);
      return true;
    case FourCC("bZmo"):
      preview_.Zoom(CDW_KoltControlScanCutPreview::kZoomOut, kZoomStep);
      return true;
    case FourCC("cMrk"):
      SetNextTitle();
      return true;
    case FourCC("mSiz"):
      ChooseSize(sizeList_.GetSelection());
      return true;
    case FourCC("not!"):
      EndDialog(kDialogResultCancel);
      return true;
    case FourCC("ok  "):
      // The result is not needed: Finish ends the dialog itself, and otherwise the window stays
      // open on the page it has shown.
      Finish();
      return true;
    default:
      return CDW_Dialog::OnCommand(id, event);
  }
}

// Rewrites a size box in the standard three decimals when the focus leaves it. The value is read
// and written in the box's own unit, so no conversion is needed, and text that does not parse
// stays as typed.
bool CDW_KoltScanCutDialog::OnFocusChange(ControlRef newControl, ControlRef previousControl) {
  (void)newControl;
  for (CDW_ControlEditBoxMeasure* box : {&widthBox_, &heightBox_}) {
    if (previousControl == nullptr || previousControl != box->GetControl()) continue;
    double value = 0;
    if (box->GetDoubleChecked(value)) box->SetDouble(value, 0, kScanCutDecimals, true);
  }
  return false;
}

bool CDW_KoltScanCutDialog::OnSize(int width, int height) {
  // Growth is the total since the window opened, not the step since the last event, and never
  // negative. With an initial width of 800, a width of 950 gives 150 and one of 700 gives 0, so
  // the controls never move closer than in the original layout.
  const int growX = std::max(0, width - (initialBounds_[2] - initialBounds_[0]));
  const int growY = std::max(0, height - (initialBounds_[3] - initialBounds_[1]));
  layout_.ResizeFromOrigin(growX, growY);
  // Done after the layout, since the scroll range depends on the view's new size.
  previewScroll_.RefreshScrollInfo();
  return true;
}
