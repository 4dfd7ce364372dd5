#include "formats/pdf/TDW_PdfImage.h"

#include <podofo/podofo.h>

#include "base/image/CDW_ImageJpg.h"
#include "base/image/ImageLimits.h"
#include "formats/pdf/PdfObjectAccess.h"
#include "formats/pdf/TDW_PdfContentContext.h"

TDW_PdfImage::TDW_PdfImage(TDW_PdfContentContext* context)
    : colorSpace_(context, TDW_PdfColorSpace::kModeFill), context_(context) {}

TDW_PdfImage::~TDW_PdfImage() = default;

void TDW_PdfImage::Deliver(CDW_Image* picture) {
  picture_.reset(picture);
  if (picture_ != nullptr && context_ != nullptr && context_->Image != nullptr)
    context_->Image(this, context_->userData);
}

bool TDW_PdfImage::Load(PoDoFo::PdfObject* image, const PoDoFo::PdfMemDocument* document) {
  image = ResolvePdfObject(image, document);
  if (image == nullptr || !image->IsDictionary()) return false;
  PoDoFo::PdfObject* w = GetPdfEntry(image, "Width", document);
  PoDoFo::PdfObject* h = GetPdfEntry(image, "Height", document);
  if (w == nullptr || h == nullptr || !w->IsNumber() || !h->IsNumber()) return false;
  const auto width = w->GetNumber(), height = h->GetNumber();
  if (!IsImageSizeAllowed(width, height, 24)) return false;
  width_ = static_cast<int>(width);
  height_ = static_cast<int>(height);
  if (PoDoFo::PdfObject* space = GetPdfEntry(image, "ColorSpace", document))
    colorSpace_.LoadFromObject(space, document);
  if (PoDoFo::PdfObject* bits = GetPdfEntry(image, "BitsPerComponent", document);
      bits != nullptr && bits->IsNumber()) {
    bitsPerComponent_ = static_cast<int>(bits->GetNumber());
  }
  if (PoDoFo::PdfObject* filter = GetPdfEntry(image, "Filter", document)) {
    if (filter->IsName()) {
      filter_ = filter->GetName().GetName();
    } else if (filter->IsArray()) {
      for (const PoDoFo::PdfObject& item : filter->GetArray()) {
        if (item.IsName()) {
          filter_ = item.GetName().GetName();
          break;
        }
      }
    }
  }
  if (PoDoFo::PdfObject* v = GetPdfEntry(image, "Intent", document); v != nullptr && v->IsName())
    intent_ = v->GetName().GetName();
  if (PoDoFo::PdfObject* v = GetPdfEntry(image, "Name", document); v != nullptr && v->IsName())
    name_ = v->GetName().GetName();
  if (PoDoFo::PdfObject* v = GetPdfEntry(image, "ImageMask", document); v != nullptr && v->IsBool())
    imageMask_ = v->GetBool();
  if (imageMask_ || !image->HasStream()) return false;

  if (filter_ == "DCTDecode") {
    // The JPEG bytes as stored in the file.
    const auto* stream = dynamic_cast<const PoDoFo::PdfMemStream*>(image->GetStream());
    if (stream == nullptr) return false;
    const char* bytes = stream->Get();
    const PoDoFo::pdf_long length = stream->GetLength();
    auto jpeg = std::make_unique<CDW_ImageJpg>();
    if (bytes != nullptr && length > 0 &&
        jpeg->DecodeFromMemory(reinterpret_cast<const unsigned char*>(bytes),
                               static_cast<std::size_t>(length))) {
      Deliver(jpeg.release());
    }
    return true;
  }
  std::vector<unsigned char> samples;
  try {
    DecodePdfStream(image, samples);
  } catch (const PoDoFo::PdfError&) {
    // Samples the library cannot decode cost this picture, not the page.
    return false;
  }
  CDW_Image* picture = ConvertSamples(samples);
  if (picture == nullptr) return false;
  Deliver(picture);
  return true;
}

CDW_Image* TDW_PdfImage::ConvertSamples(const std::vector<unsigned char>& data) {
  const int components = colorSpace_.GetComponentCount();
  const bool indexed = colorSpace_.GetSpecial() == TDW_PdfColorSpace::kIndexed;
  const bool supported = colorSpace_.GetKind() == TDW_PdfColorSpace::kDevice ||
                         colorSpace_.GetKind() == TDW_PdfColorSpace::kIccBased || indexed;
  const int bits = bitsPerComponent_;
  if (!supported || components < 1 || components > 4 ||
      (bits != 1 && bits != 2 && bits != 4 && bits != 8 && bits != 16) || (indexed && bits == 16) ||
      !IsImageSizeAllowed(width_, height_, 24)) {
    return nullptr;
  }
  const std::size_t samplesPerRow = static_cast<std::size_t>(width_) * components;
  const std::size_t rowBytes = (samplesPerRow * bits + 7) / 8;
  // Data shorter than the picture is refused rather than read past its end.
  if (data.size() < rowBytes * static_cast<std::size_t>(height_)) return nullptr;
  auto picture = std::make_unique<CDW_Image>();
  if (!picture->Create(width_, height_, 24, nullptr, false)) return nullptr;
  std::vector<unsigned char> row(samplesPerRow);
  const int maxValue = (1 << std::min(bits, 8)) - 1;
  for (int y = 0; y < height_; ++y) {
    const unsigned char* in = data.data() + rowBytes * y;
    // Samples to one byte each: indices stay indices, component values are scaled to 0..255.
    if (bits == 8) {
      std::copy(in, in + samplesPerRow, row.begin());
    } else if (bits == 16) {
      for (std::size_t i = 0; i < samplesPerRow; ++i) row[i] = in[2 * i];
    } else {
      for (std::size_t i = 0; i < samplesPerRow; ++i) {
        const std::size_t bit = i * bits;
        const int value = (in[bit / 8] >> (8 - bits - bit % 8)) & maxValue;
        row[i] = static_cast<unsigned char>(indexed ? value : value * 255 / maxValue);
      }
    }
    if (!colorSpace_.ConvertPixels(row.data(), picture->GetPixels() + picture->GetRowBytes() * y, width_))
      return nullptr;
  }
  return picture.release();
}
