/*
 * Applies a picture filter to the images among the given objects and shows the outcome as a
 * preview before it is stored. SetSources searches the objects and their children for images and
 * gives each a record; Update fills the records through the ConvertPicture of the concrete effect;
 * Draw shows the previews and Commit writes the filtered pictures back into the images. Draw and
 * Commit use only what the last Update left, so Update has to run again after a change of
 * settings.
 */
#include "raster/filters/CDW_KoltImageFx.h"

#include <algorithm>
#include <cstring>

#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectImage.h"
#include "document/ObjectDrawing.h"
#include "raster/filters/CDW_ImageFilterBlackWhite.h"
#include "raster/filters/CDW_ImageFilterBrightness.h"
#include "raster/filters/CDW_ImageFilterGrayscale.h"
#include "raster/filters/CDW_ImageFilterHalftone.h"

TDW_KoltImageFxSource::TDW_KoltImageFxSource() = default;
TDW_KoltImageFxSource::~TDW_KoltImageFxSource() = default;

void TDW_KoltImageFxSource::Clear() {
  preview.reset();
  filtered.reset();
}

CDW_KoltImageFx::~CDW_KoltImageFx() { ClearSources(); }

void CDW_KoltImageFx::ClearSources() { sources_.clear(); }

// Adds to the sources already held, so a fresh set needs ClearSources first. The answer is true
// even when no image is found.
bool CDW_KoltImageFx::SetSources(const std::vector<CDW_KoltObject*>& objects) {
  for (CDW_KoltObject* object : objects) AddSource(object);
  return true;
}

// Goes down through the children of anything that is not an image, so nested images are found too.
// A null object is skipped.
void CDW_KoltImageFx::AddSource(CDW_KoltObject* object) {
  if (!object) return;
  auto* image = dynamic_cast<CDW_KoltObjectImage*>(object);
  if (object->GetKind() != kKindImage || !image) {
    for (CDW_KoltObject* child : object->GetChildren()) AddSource(child);
    return;
  }
  const TDW_ObjectRect& box = object->GetBounds();
  const double l = box.left / 96.0, t = box.top / 96.0, r = box.right / 96.0, b = box.bottom / 96.0;
  // The first source sets the joint box, so this test must come before the image is inserted. An
  // image found again gets a new, empty record in place of its old one.
  if (sources_.empty()) {
    left_ = l;
    top_ = t;
    right_ = r;
    bottom_ = b;
  } else {
    left_ = std::min(left_, l);
    top_ = std::min(top_, t);
    right_ = std::max(right_, r);
    bottom_ = std::max(bottom_, b);
  }
  sources_[image] = std::make_unique<TDW_KoltImageFxSource>();
}

// All records are emptied before the first conversion, so an image whose filter fails is drawn as
// it is and not with an outdated preview. Such a failure does not change the returned value.
bool CDW_KoltImageFx::Update() {
  for (auto& entry : sources_) entry.second->Clear();
  for (auto& entry : sources_)
    if (entry.first->GetKind() == kKindImage) ProcessImage(*entry.first, *entry.second);
  return true;
}

// Fills the record only at the very end, so each early return leaves it empty and the source image
// is drawn instead.
bool CDW_KoltImageFx::ProcessImage(CDW_KoltObjectImage& source, TDW_KoltImageFxSource& record) {
  CDW_Image picture;
  if (!source.LoadImage(picture) || !picture.GetPixels()) return false;
  auto destination = std::make_unique<CDW_Image>();
  if (!destination->Create(picture.GetWidth(), picture.GetHeight(), picture.GetBitsPerPixel(),
                           picture.GetPixels(), true))
    return false;
  destination->SetResolution(picture.GetHorizontalResolution(), picture.GetVerticalResolution());
  if (!ConvertPicture(picture, *destination)) return false;
  // Filters may leave alpha 0 or 255 in 32-bit pixels; the picture keeps its own transparency.
  if (destination->GetBitsPerPixel() == 32) {
    const std::size_t count = std::size_t(picture.GetWidth()) * std::size_t(picture.GetHeight());
    const unsigned char* in = picture.GetPixels();
    unsigned char* out = destination->GetPixels();
    for (std::size_t i = 0; i < count; ++i) out[4 * i + 3] = in[4 * i + 3];
  }
  auto preview = std::make_unique<CDW_KoltObjectImage>();
  preview->SetImage(*destination, CDW_KoltObjectImage::kSetImageThumbIsImage);
  preview->ApplyMatrixToPaths(source.GetObjectMatrix(), 0);
  record.filtered = std::move(destination);
  record.preview = std::move(preview);
  return true;
}

bool CDW_KoltImageFx::Commit(CDW_UndoAction*) {
  // An image without a filtered picture keeps its own.
  for (auto& entry : sources_)
    if (entry.second->filtered)
      entry.first->SetImage(*entry.second->filtered, CDW_KoltObjectImage::kSetImageStore);
  return true;
}

void CDW_KoltImageFx::Draw(CDW_DrawContext& context) const {
  for (const auto& entry : sources_) {
    CDW_KoltObject* shown = entry.second->preview ? static_cast<CDW_KoltObject*>(entry.second->preview.get())
                                                  : static_cast<CDW_KoltObject*>(entry.first);
    DrawOutline(*shown, context, 0, 0, 0);
  }
}

bool CDW_KoltImageFxBrightness::ConvertPicture(const CDW_Image& picture, CDW_Image& destination) {
  // Each conversion builds its filter anew, so no filter state carries over from one picture to
  // the next.
  CDW_ImageFilterBrightness filter;
  filter.SetBrightness(std::clamp(settings_.brightness, -100, 100));
  filter.SetContrast(std::clamp(settings_.contrast, -100, 100));
  return filter.ApplyTo(picture, destination);
}

bool CDW_KoltImageFxGrayscale::ConvertPicture(const CDW_Image& picture, CDW_Image& destination) {
  CDW_ImageFilterGrayscale filter;
  // The filter refuses modes outside 0..7, so they are clamped first: 9 becomes 7 and still
  // converts.
  filter.SetMode(std::clamp(settings_.conversionType, 0, CDW_ImageFilterGrayscale::kModeCount - 1));
  filter.SetLevelCount(std::clamp(settings_.levels, 2, 255));
  filter.SetDitherMethod(std::clamp(settings_.ditherMethod, 0, 4));
  filter.SetMatrixSize(settings_.matrixSize);
  filter.SetOrderedPattern(std::clamp(settings_.orderedPattern, 0, 3));
  return filter.Convert(picture, destination);
}

bool CDW_KoltImageFxBlackWhite::ConvertPicture(const CDW_Image& picture, CDW_Image& destination) {
  CDW_ImageFilterBlackWhite filter;
  filter.SetThreshold(std::clamp(settings_.threshold, 0, 255));
  filter.SetDitherMethod(std::clamp(settings_.ditherMethod, 0, 4));
  filter.SetMatrixSize(settings_.matrixSize);
  filter.SetOrderedPattern(std::clamp(settings_.orderedPattern, 0, 3));
  return filter.Convert(picture, destination);
}

// No dither method is set here, because the filter's Convert picks it from the mode and the kernel
// kind. The threshold stays at the filter's default of 100.
bool CDW_KoltImageFxHalftone::ConvertPicture(const CDW_Image& picture, CDW_Image& destination) {
  CDW_ImageFilterHalftone filter;
  filter.SetMode(std::clamp(settings_.halftoneType, 0, 1));
  filter.SetKernelKind(std::clamp(settings_.diffusionMethod, 0, 2));
  filter.SetMatrixSize(settings_.matrixSize);
  filter.SetOrderedPattern(std::clamp(settings_.orderedPattern, 0, 3));
  return filter.Convert(picture, destination);
}
