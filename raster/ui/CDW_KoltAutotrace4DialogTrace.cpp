// The trace dialog's loading, bitmap preparation, tracing and insertion.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectGroup.h"
#include "document/CDW_KoltObjectGroupFolder.h"
#include "document/CDW_KoltObjectImage.h"
#include "framework/Alerts.h"
#include "raster/filters/CDW_ImageFilterBlackWhite.h"
#include "raster/filters/CDW_ImageFilterClosestColor.h"
#include "raster/filters/CDW_ImageFilterQuantize2.h"
#include "raster/importers/TDW_MediaImporterRegistry.h"
#include "raster/trace/CDW_TraceBitmap4.h"
#include "raster/trace/CDW_TraceBitmap4Color.h"
#include "raster/trace/TDW_TraceParams.h"
#include "raster/trace/TraceWorkFolder.h"
#include "raster/ui/CDW_KoltAutotrace4Dialog.h"
#include "shapes/CDW_KoltObjectUtilsBreakApart.h"

namespace {

constexpr std::uint32_t kTrace4PreviewStroke = 0xFF0000FFu;  // red
// At 96 units to 72 points, Apply scales a file's trace by this over rx / 72, which comes to 96 /
// rx. A 300 pixel wide scan at 300 dpi has factor 4.1667, so its scale is 0.32 and the trace is 96
// units wide.
constexpr double kTrace4UnitsPerPoint = 96.0 / 72.0;

}  // namespace

// ---- loading ------------------------------------------------------------------------------------

bool CDW_KoltAutotrace4Dialog::LoadImage(const CDW_FilePath& path, bool fromSelection) {
  TDW_MediaImporterRegistry* registry = FindMediaImporterRegistry(nullptr);
  // A missing registry ends up as a null importer and takes the same failure path as a file no
  // importer accepts. The unique_ptr frees the importer on every return.
  std::unique_ptr<CDW_MediaImporter> importer(registry ? registry->FindImporter(path, true, 1) : nullptr);
  if (!importer || !importer->Open(path)) {
    loadFailed_ = true;
    return false;
  }
  std::int32_t width = 0, height = 0;
  importer->GetSize(width, height);
  CDW_Image image;
  // 32 bits are requested because HasTransparentPixels reads four bytes per pixel and skips any
  // other depth. Rendering goes into a local image, so a failure leaves source_, sourcePath_ and
  // sourceKind_ describing the previous picture; only loadFailed_ changes.
  if (!importer->RenderToImage(0, image, nullptr, 32) || image.GetPixels() == nullptr) {
    loadFailed_ = true;
    return false;
  }
  // A previous image stays until the new one is complete.
  source_.CopyFrom(image);
  // HasTransparentPixels tests this flag before it looks at any alpha byte, so without it a
  // transparent picture would count as opaque.
  source_.SetFlag(image.GetFlag());
  source_.SetPremultiplied(image.IsPremultiplied());
  imageWidth_ = source_.GetWidth();
  imageHeight_ = source_.GetHeight();
  factorX_ = factorY_ = 1.0;
  std::int32_t rx = 72, ry = 72;
  // Both values fall back together: a file reporting 0 by 300 is treated as 72 by 72, giving
  // factors of 1.0 instead of a distorted trace.
  if (!importer->GetResolution(rx, ry) || rx <= 0 || ry <= 0) rx = ry = 72;
  resolutionX_ = rx;
  resolutionY_ = ry;
  factorX_ = rx / 72.0;
  factorY_ = ry / 72.0;
  // The crop must be reset before TraceArea runs below, or the frame of the previous picture would
  // be clipped to the new one and cut it.
  crop_ = {0, 0, imageWidth_, imageHeight_};
  const int mode = std::clamp(GetTraceParams().mode, 0, 2);
  // Colour mode needs its reduced bitmap now: UpdatePreview, Apply and TraceToFile rebuild it in
  // this mode only when cropChanged_ is set, and otherwise trace what is already in prepared_.
  if (mode == 1) {
    CDW_ImageFilterQuantize2 quantize;
    quantize.SetColorCount(GetTraceParams().colorCount);
    const TDW_PixelRect area = TraceArea();
    quantize.Convert(source_, prepared_, &area);
  } else {
    prepared_.SetPalette(nullptr);
    // In the other two modes a white placeholder is enough, since each trace calls PrepareBitmap
    // first.
    prepared_.Create(imageWidth_, imageHeight_, 8, nullptr, false);
    if (prepared_.GetPixels())
      std::memset(prepared_.GetPixels(), 255, std::size_t(prepared_.GetByteLength()));
  }
  UpdateModeControls(mode);
  sourceKind_ = fromSelection ? kSourceSelection : kSourceFile;
  sourcePath_ = path;
  loadFailed_ = false;
  return true;
}

void CDW_KoltAutotrace4Dialog::ShowImage(const CDW_Image& image) {
  // The thumbnail is laid on white as the page would show it: transparent parts and the room
  // beside a picture of other proportions are white, not the image box's black.
  TDW_Rect client;
  thumbnail_.GetClientRect(client);
  const int boxWidth = client.Width(), boxHeight = client.Height();
  int width = image.GetWidth(), height = image.GetHeight();
  CDW_Image shown;
  // An empty box, an empty picture or a failed bitmap falls back to handing the picture to the
  // control unchanged.
  if (boxWidth <= 0 || boxHeight <= 0 || width <= 0 || height <= 0 ||
      !shown.Create(boxWidth, boxHeight, 24, nullptr, false)) {
    thumbnail_.SetImage(image, 0);
    return;
  }
  shown.Fill(0xFFFFFFFFu);
  // Fitted as the box fits a picture: made smaller to fit, never larger.
  if (width > boxWidth) {
    // A 400 x 200 picture in a 100 x 80 box becomes 100 x 50 here and passes the height test
    // below. The minimum of 1 keeps a very flat picture from rounding to no height.
    height = std::max(1, int(std::lround(double(height) * boxWidth / width)));
    width = boxWidth;
  }
  if (height > boxHeight) {
    // This starts from the size already reduced above: 200 x 400 in a 100 x 80 box is first 100 x
    // 200, then 40 x 80. It is then placed 30 pixels from the left edge.
    width = std::max(1, int(std::lround(double(width) * boxHeight / height)));
    height = boxHeight;
  }
  TDW_PixelRect place;
  place.left = (boxWidth - width) / 2;
  place.top = (boxHeight - height) / 2;
  place.right = place.left + width;
  place.bottom = place.top + height;
  if (!shown.BlendResizedInto(image, place, 1.0)) {
    thumbnail_.SetImage(image, 0);
    return;
  }
  thumbnail_.SetImage(shown, 0);
}

void CDW_KoltAutotrace4Dialog::ImageChanged() {
  // loadFailed_ stays set until a load succeeds, so after a failure this returns with the
  // settings, preview and crop untouched.
  if (loadFailed_) {
    MessageBoxByIdMain(GetWindow(), kStringLoadFailed, kStringLoadFailedDetail);
    return;
  }
  TDW_TraceParams& settings = GetTraceParams();
  // The alpha setting is decided anew for each picture, replacing the stored value. Its check box
  // shows only in mode 0, the one branch of PrepareBitmap that reads it.
  settings.useAlpha = HasTransparentPixels() ? 1 : 0;
  alphaCheck_.SetChecked(settings.useAlpha != 0, true);
  alphaCheck_.Show(settings.useAlpha != 0 && CurrentMode() == 0);
  settings.SelectAllPaletteColors();
  preview_.SetTracedObject(nullptr, false);
  if (source_.GetPixels() == nullptr) {
    EnableControls(false);
    return;
  }
  std::uint32_t colour = 0;
  // The centre pixel is the starting colour for mode 2, for example (320, 240) in a 640 x 480
  // picture. If it cannot be read, the previous picked colour stays.
  if (source_.GetPixel(source_.GetWidth() / 2, source_.GetHeight() / 2, colour)) {
    settings.pickedColor = std::int32_t(colour);
    colorButton_.SetColor(colour, true);
  }
  preview_.SetImage(source_);
  ShowImage(source_);
  if (sourceKind_ == kSourceSelection)
    nameText_.SetText("(selection)", true);
  else
    nameText_.SetText(sourcePath_.GetFileNameText().c_str(), true);
  sizeText_.Format(true, "(%d x %d)", source_.GetWidth(), source_.GetHeight());
  crop_ = {0, 0, source_.GetWidth(), source_.GetHeight()};
  EnableControls(true);
  thumbnail_.Invalidate();
  preview_.SetZoom(CDW_KoltControlAutotrace4Preview::kZoomFit, 0.0, true);
  // Colour mode is not traced on loading; the bitmap LoadImage reduced waits for the next
  // UpdatePreview.
  if (CurrentMode() != 1) UpdatePreview();
}

bool CDW_KoltAutotrace4Dialog::HasTransparentPixels() const {
  // A file with an alpha channel that is opaque everywhere (as placed images are stored) has no
  // transparency to trace: its alpha would trace the whole picture as one rectangle.
  if (!source_.GetFlag() || source_.GetBitsPerPixel() != 32 || source_.GetPixels() == nullptr) return false;
  const unsigned char* pixels = source_.GetPixels();
  // Widening before multiplying matters for large pictures: 50000 x 50000 is 2.5 billion pixels,
  // more than a 32-bit int holds.
  const std::size_t count = std::size_t(source_.GetWidth()) * std::size_t(source_.GetHeight());
  for (std::size_t i = 0; i < count; ++i)
    if (pixels[i * 4 + 3] != 255) return true;
  return false;
}

// ---- the bitmap the tracer reads ----------------------------------------------------------------

TDW_PixelRect CDW_KoltAutotrace4Dialog::TraceArea() const {
  const int w = source_.GetWidth(), h = source_.GetHeight();
  TDW_PixelRect area{0, 0, w, h};
  if (!cropOn_) return area;
  // The edges may be stored in either order, so the smaller is taken as left. With a width of 640,
  // edges 700 and 600 give 600 to 640, and edges 640 and 700 give 639 to 640, one pixel.
  area.left = std::clamp(std::min(crop_.left, crop_.right), 0, std::max(0, w - 1));
  area.top = std::clamp(std::min(crop_.top, crop_.bottom), 0, std::max(0, h - 1));
  // The upper bound is at least 1 so that it never falls below left + 1 for an empty source;
  // std::clamp is undefined when its bounds are reversed.
  area.right = std::clamp(std::max(crop_.left, crop_.right), area.left + 1, std::max(1, w));
  area.bottom = std::clamp(std::max(crop_.top, crop_.bottom), area.top + 1, std::max(1, h));
  return area;
}

void CDW_KoltAutotrace4Dialog::PrepareBitmap(bool withPreview) {
  staleText_.Show(true);
  // The traced outlines no longer match the bitmap about to be built, so they are dropped and the
  // stale text stays up until UpdatePreview completes a trace.
  preview_.SetTracedObject(nullptr, false);
  if (source_.GetPixels() == nullptr) return;
  TDW_TraceParams& settings = GetTraceParams();
  const int value = ClampModeValue(modeSlider_.GetValue());
  const TDW_PixelRect area = TraceArea();
  const int mode = CurrentMode();
  // The bitmap has the size of the trace area, not of the source, so traced coordinates start at
  // the crop corner and MoveByCropOrigin has to shift them back.
  auto blank = [this, &area] {
    prepared_.SetPalette(nullptr);
    prepared_.Create(area.Width(), area.Height(), 8, nullptr, false);
    // A conversion that fails leaves a white bitmap, never stale bytes.
    if (prepared_.GetPixels())
      std::memset(prepared_.GetPixels(), 255, std::size_t(prepared_.GetByteLength()));
  };
  if (mode == 0) {
    blank();
    if (settings.useAlpha != 0) {
      source_.MakeAlphaMask(8, prepared_, &area, value);
    } else {
      CDW_ImageFilterBlackWhite filter;
      filter.SetThreshold(value);
      filter.Convert(source_, prepared_, &area);
    }
  } else if (mode == 1) {
    CDW_ImageFilterQuantize2 quantize;
    quantize.SetColorCount(value);
    quantize.Convert(source_, prepared_, &area);
    // Quantizing makes a new palette, so selections made against the old one mean nothing and all
    // colours are selected again. Calling this without need in colour mode therefore discards the
    // user's choice of colours.
    settings.SelectAllPaletteColors();
    palette_.Refresh();
  } else {
    blank();
    CDW_ImageFilterClosestColor filter;
    filter.SetThreshold(value);
    filter.SetColor(settings.pickedColor);
    filter.Convert(source_, prepared_, &area);
  }
  if (!withPreview) return;
  // With a crop, prepared_ covers only the area and is laid over the source at that place; without
  // one it covers the whole picture and can replace it.
  if (cropOn_)
    preview_.SetImageWithOverlay(source_, prepared_, area);
  else
    preview_.SetImage(prepared_);
  preview_.Refresh(0);
}

// ---- tracing ------------------------------------------------------------------------------------

std::int32_t CDW_KoltAutotrace4Dialog::TracePrepared(const CDW_FilePath& svgPath, CDW_KoltObject*& result) {
  result = nullptr;
  const TDW_TraceParams& settings = GetTraceParams();
  std::unique_ptr<CDW_TraceBitmap4> tracer(CurrentMode() == 1 ? new CDW_TraceBitmap4Color
                                                              : new CDW_TraceBitmap4);
  const std::int32_t code = tracer->TraceImage(prepared_, svgPath, settings);
  // The result is taken before the code is checked, so an object left by a failed trace is freed
  // here.
  std::unique_ptr<CDW_KoltObject> traced(tracer->GetResult());
  if (code != CDW_TraceBitmap4::kTraceOk) return code;
  // Success without an object is reported as a failure, so callers may use the result without a
  // null test whenever they get kTraceOk.
  if (!traced) return CDW_TraceBitmap4::kTraceBitmapFailed;
  result = traced.release();
  return code;
}

void CDW_KoltAutotrace4Dialog::MoveByCropOrigin(CDW_KoltObject& object) const {
  if (!cropOn_) return;
  // TraceArea gives the same clipped corner PrepareBitmap used, not the raw crop_. A left edge at
  // pixel 192 passes 192 / 96 = 2.0.
  const TDW_PixelRect area = TraceArea();
  // One document unit per source pixel.
  object.Translate(area.left / 96.0, area.top / 96.0, kTransformStore);
}

void CDW_KoltAutotrace4Dialog::UpdatePreview() {
  TDW_TraceParams& settings = GetTraceParams();
  settings.writeSvgFile = 0;
  if (source_.GetPixels() == nullptr) return;
  CDW_KoltObject* traced = nullptr;
  if (CurrentMode() != 1) {
    PrepareBitmap(false);
    // The outlines are shown over the original picture, not over the black-and-white bitmap that
    // was traced.
    preview_.SetImage(source_);
    if (TracePrepared(svgPath_, traced) != CDW_TraceBitmap4::kTraceOk) {
      preview_.Refresh(0);
      return;
    }
    traced->SetStrokeType(kStrokeColor);
    traced->SetStrokeColor(kTrace4PreviewStroke);
  } else {
    // Colour mode rebuilds the bitmap only after a crop change, because PrepareBitmap would select
    // every palette colour again.
    if (cropChanged_) {
      PrepareBitmap(false);
      cropChanged_ = false;
    }
    if (TracePrepared(svgPath_, traced) != CDW_TraceBitmap4::kTraceOk) {
      MessageBoxByIdMain(GetWindow(), kStringAlertTitle, kStringTraceFailed);
      return;
    }
  }
  const int count = traced->CountOutlineAnchors();
  if (settings.removeInnerPaths != 0 && CurrentMode() != 1) traced->RemoveInnerPaths();
  MoveByCropOrigin(*traced);
  preview_.SetTracedObject(traced, true);
  nodeCountText_.Format(true, "%d", count);
  if (!svgPath_.GetPosixText().empty()) ClearTraceOutputFile(svgPath_);
  // Reached only after a successful trace, so a failed one leaves the stale text as PrepareBitmap
  // set it.
  staleText_.Show(false);
}

bool CDW_KoltAutotrace4Dialog::ReadControls() {
  TDW_TraceParams& settings = GetTraceParams();
  const int mode = CurrentMode();
  settings.SetMode(mode);
  // TypedValue passes a number outside the arrow range through, so SetColorCount can refuse it
  // with an alert instead of it being silently changed. Settings are stored one by one, so a
  // refusal further down keeps those already written.
  if (mode == 1 && !settings.SetColorCount(TypedValue(modeValueBox_, settings.colorCount))) {
    ErrorAlertById(GetWindow(), kStringValueAlertTitle, kStringColorCountRefused);
    return false;
  }
  // List entries 0 to 2 become factors 1 to 3; a selection outside that range is held to the
  // nearest end.
  settings.sampleFactor = std::clamp(sampleList_.GetSelection(), 0, 2) + 1;
  settings.SetSampleAmount(unsigned(BoxValue(sampleBox_, settings.sampleAmount)));
  if (!settings.SetCornerThresholdPercent(
          unsigned(BoxValue(cornerBox_, settings.GetCornerThresholdPercent())))) {
    ErrorAlertById(GetWindow(), kStringValueAlertTitle, kStringCornerRefused);
    return false;
  }
  const int detail = BoxValue(detailBox_, 100 - settings.speckleSize);
  // Detail is the reverse of speckle size: 96 in the box stores 4. Values over 100 are caught
  // first, because 100 - 101 as unsigned would wrap to 4294967295.
  if (detail > 100 || !settings.SetSpeckleSize(unsigned(100 - detail))) {
    ErrorAlertById(GetWindow(), kStringValueAlertTitle, kStringDetailRefused);
    return false;
  }
  settings.doubleLineTolerance = BoxValue(doubleLineBox_, settings.doubleLineTolerance);
  settings.keepImage = keepImageCheck_.IsChecked() ? 1 : 0;
  settings.removeInnerPaths = outerOnlyCheck_.IsChecked() ? 1 : 0;
  return true;
}

bool CDW_KoltAutotrace4Dialog::Apply() {
  TDW_TraceParams& settings = GetTraceParams();
  settings.writeSvgFile = 0;
  if (source_.GetPixels() == nullptr) return false;
  const int mode = CurrentMode();
  if (mode != 1 || cropChanged_) {
    PrepareBitmap(false);
    if (mode == 1) cropChanged_ = false;
  }
  CDW_KoltObject* traced = nullptr;
  if (TracePrepared(svgPath_, traced) != CDW_TraceBitmap4::kTraceOk) {
    ErrorAlertById(GetWindow(), kStringAlertTitle, kStringTraceFailed);
    return false;
  }
  // An earlier Apply that stopped when the kept image failed to load leaves its trace in result_,
  // and it is freed here.
  delete result_;
  result_ = traced;
  if (mode != 1) {
    // Mode 2 paints the trace in the picked colour and mode 0 in colour 0; mode 1 keeps the
    // colours the tracer gave.
    const std::uint32_t colour = mode == 2 ? std::uint32_t(settings.pickedColor) : 0u;
    result_->SetStrokeColor(colour);
    result_->SetFillColor(colour);
    result_->SetStrokeType(kStrokeColor);
    result_->SetFillType(kFillColor);
  }
  // A file's trace takes the picture's physical size at its own resolution. Every placement is
  // stored in the object's matrix, so that what is saved, undone and sent is what is drawn.
  if (!selectedImage_)
    result_->Scale(kTrace4UnitsPerPoint / factorX_, kTrace4UnitsPerPoint / factorY_, kTransformStore);
  // Inner paths are removed while the trace is still one object, before it may be broken apart
  // below.
  if (settings.removeInnerPaths != 0) result_->RemoveInnerPaths();
  if (breakApartCheck_.IsChecked()) {
    auto* folder = new CDW_KoltObjectGroupFolder;
    // The trace gets a parent before it is broken apart, and the folder then stands for the whole
    // trace in the naming, moving and grouping below.
    folder->AddChild(result_);
    CDW_KoltObjectUtilsBreakApart breakApart;
    breakApart.AddObject(result_, 0);
    breakApart.Run(1);
    result_ = folder;
  }
  const CDW_String name =
      selectedImage_ ? selectedImage_->GetName() : CDW_String(sourcePath_.GetFileNameText().c_str());
  result_->SetLibraryName(name);
  result_->SetName(name);
  std::uint32_t addFlags = 0;
  if (settings.keepImage != 0) {
    CDW_KoltObject* image = nullptr;
    if (sourceKind_ == kSourceFile || !selectedImage_) {
      auto* loaded = new CDW_KoltObjectImage;
      const TDW_PixelRect area = TraceArea();
      // The kept image is loaded with the same crop as the trace, so the two match. On failure
      // nothing is added and result_ stays with the dialog.
      if (!loaded->LoadFromFile(sourcePath_, cropOn_ ? &area : nullptr)) {
        delete loaded;
        return false;
      }
      image = loaded;
      addFlags = CDW_KoltRasterUIHost::kAddAtInsertionPoint;
    } else {
      image = selectedImage_->Clone(kCloneGeometry, 0xFFFF);
      // The crop shift is in source pixels, so it must come before the image matrix carries the
      // paths onto the page. In the reverse order the shift would ignore the scale and rotation of
      // the placed image.
      MoveByCropOrigin(*result_);
      result_->ApplyMatrixToPaths(selectedImage_->GetImageMatrix(), kTransformStore);
    }
    auto* group = new CDW_KoltObjectGroup;
    image->SetName(CDW_String(kStringImageName));
    group->AddChild(image);
    group->AddChild(result_);
    group->SetName(name);
    result_->SetName(CDW_String(kStringTraceName));
    // With the picture kept, the trace serves as its cut contour, and a fill could cover the
    // picture.
    result_->SetFillType(kFillNone);
    result_->SetCutDrawType(kCutDrawPrintCutCut);
    result_ = group;
  } else if (selectedImage_) {
    // The trace lies exactly over the placed image.
    MoveByCropOrigin(*result_);
    result_->ApplyMatrixToPaths(selectedImage_->GetImageMatrix(), kTransformStore);
  }
  CDW_KoltObject* object = result_;
  // Cleared before the hand-over so that a later delete of result_ cannot free an object that has
  // been passed to the main window.
  result_ = nullptr;
  return mainWindow_ != nullptr ? mainWindow_->AddObject(object, addFlags) : (delete object, false);
}

bool CDW_KoltAutotrace4Dialog::TraceToFile(const CDW_FilePath& path) {
  TDW_TraceParams& settings = GetTraceParams();
  if (source_.GetPixels() == nullptr) return false;
  const int mode = CurrentMode();
  if (mode != 1 || cropChanged_) {
    PrepareBitmap(false);
    if (mode == 1) cropChanged_ = false;
  }
  // The flag is raised only around this one trace and lowered on success and failure alike, so
  // later traces do not write a file.
  settings.writeSvgFile = 1;
  CDW_KoltObject* traced = nullptr;
  const std::int32_t code = TracePrepared(path, traced);
  settings.writeSvgFile = 0;
  // Only the file is wanted here. After a failure the pointer is null, and deleting null does
  // nothing.
  delete traced;
  if (code == CDW_TraceBitmap4::kTraceOk) return true;
  // A file that could not be written is said so, never passed over.
  ErrorAlertById(GetWindow(), kStringAlertTitle, kStringSvgNotWritten);
  return false;
}
