/*
 * Reads an image's dictionary entries into fields, decodes its stream and leaves the result in
 * picture_, announcing it through the context's Image callback. The fields come first because the
 * later steps take size, depth, colour space and mask polarity from them, not from arguments.
 * DCTDecode data goes to the JPEG decoder; other data is inflated by InflateSamples or, when that
 * declines, decoded by DecodePdfStream, and then becomes pixels in ConvertMask or ConvertSamples.
 * Inline images are rebuilt as a temporary image object so that they take the same path.
 */
#include "formats/pdf/TDW_PdfImage.h"

#include <podofo/podofo.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>

#include "base/image/CDW_ImageJpg.h"
#include "base/image/ImageLimits.h"
#include "formats/pdf/PdfObjectAccess.h"
#include "formats/pdf/TDW_PdfContentContext.h"

TDW_PdfImage::TDW_PdfImage(TDW_PdfContentContext* context)
    : colorSpace_(context, TDW_PdfColorSpace::kModeFill), context_(context) {}

TDW_PdfImage::~TDW_PdfImage() = default;

// Takes ownership, freeing a picture held before. The callback runs inside this call, so the
// receiver may tint or take the picture there; after TakePicture, picture_ is null when Load
// returns.
void TDW_PdfImage::Deliver(CDW_Image* picture) {
  picture_.reset(picture);
  if (picture_ != nullptr && context_ != nullptr && context_->Image != nullptr)
    context_->Image(this, context_->userData);
}

// Fields are filled as the entries are read, so a false return can leave some of them set. An
// absent BitsPerComponent leaves the value already in the field, 8 in a new object.
bool TDW_PdfImage::Load(PoDoFo::PdfObject* image, const PoDoFo::PdfMemDocument* document) {
  image = ResolvePdfObject(image, document);
  if (image == nullptr || !image->IsDictionary()) return false;
  PoDoFo::PdfObject* w = GetPdfEntry(image, "Width", document);
  PoDoFo::PdfObject* h = GetPdfEntry(image, "Height", document);
  if (w == nullptr || h == nullptr || !w->IsNumber() || !h->IsNumber()) return false;
  const auto width = w->GetNumber(), height = h->GetNumber();
  // Read ahead of the size check, which needs to know whether the picture will have 32 bits per
  // pixel (a mask) or 24.
  if (PoDoFo::PdfObject* v = GetPdfEntry(image, "ImageMask", document); v != nullptr && v->IsBool())
    imageMask_ = v->GetBool();
  // The limits are checked on the numbers as read; narrowing to int first could turn a huge size
  // into a small one that passes.
  if (!IsImageSizeAllowed(width, height, imageMask_ ? 32 : 24)) return false;
  width_ = static_cast<int>(width);
  height_ = static_cast<int>(height);
  // A mask has one bit per sample and no colour space of its own: it paints the fill colour.
  if (PoDoFo::PdfObject* space = GetPdfEntry(image, "ColorSpace", document); space != nullptr && !imageMask_)
    colorSpace_.LoadFromObject(space, document);
  if (PoDoFo::PdfObject* bits = GetPdfEntry(image, "BitsPerComponent", document);
      bits != nullptr && bits->IsNumber()) {
    bitsPerComponent_ = static_cast<int>(bits->GetNumber());
  }
  // Comes after BitsPerComponent has been read, so a mask has depth 1 whatever its dictionary
  // says. InflateSamples computes its row length from this.
  if (imageMask_) bitsPerComponent_ = 1;
  if (PoDoFo::PdfObject* filter = GetPdfEntry(image, "Filter", document)) {
    if (filter->IsName()) {
      filter_ = filter->GetName().GetName();
    } else if (filter->IsArray()) {
      // The first name in the array becomes filter_, so [DCTDecode] takes the JPEG branch just as
      // the plain name does.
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
  if (!image->HasStream()) return false;
  if (imageMask_) {
    // Decode [1 0] paints where the samples are 1 instead of 0.
    double decode[2] = {0, 1};
    paintOnes_ = ReadPdfNumberArray(GetPdfEntry(image, "Decode", document), document, decode, 2) == 2 &&
                 decode[0] > decode[1];
  }

  if (filter_ == "DCTDecode") {
    if (imageMask_) return false;
    // The JPEG bytes as stored in the file.
    const auto* stream = dynamic_cast<const PoDoFo::PdfMemStream*>(image->GetStream());
    // The undecoded bytes can be reached only through an in-memory stream; another stream class
    // ends the load.
    if (stream == nullptr) return false;
    const char* bytes = stream->Get();
    const PoDoFo::pdf_long length = stream->GetLength();
    // Held by a unique_ptr so that a failed decode frees it; release passes it to Deliver only on
    // success.
    auto jpeg = std::make_unique<CDW_ImageJpg>();
    if (bytes != nullptr && length > 0 &&
        jpeg->DecodeFromMemory(reinterpret_cast<const unsigned char*>(bytes),
                               static_cast<std::size_t>(length))) {
      Deliver(jpeg.release());
    }
    return true;
  }
  std::vector<unsigned char> samples;
  // Deflated samples are inflated here: the library's decoder refuses rows of less than a byte
  // per pixel, so pictures of 1, 2 and 4 bits would be lost.
  if (InflateSamples(image, document, samples)) {
    // Once InflateSamples has accepted the stream its output is final: a failed conversion ends
    // the load and the library is not tried as well.
    CDW_Image* picture = imageMask_ ? ConvertMask(samples) : ConvertSamples(samples);
    if (picture == nullptr) return false;
    Deliver(picture);
    return true;
  }
  // InflateSamples leaves samples untouched when it returns false, so the library starts from an
  // empty vector. Output that is too short is refused by the length checks in the two Convert
  // methods.
  try {
    DecodePdfStream(image, samples);
  } catch (const PoDoFo::PdfError&) {
    // Samples the library cannot decode cost this picture, not the page.
    return false;
  }
  CDW_Image* picture = imageMask_ ? ConvertMask(samples) : ConvertSamples(samples);
  if (picture == nullptr) return false;
  Deliver(picture);
  return true;
}

// Relies on width_, height_, bitsPerComponent_ and colorSpace_ being set already, as they fix how
// much output is wanted. The output vector is written only on the paths that return true.
bool TDW_PdfImage::InflateSamples(PoDoFo::PdfObject* image, const PoDoFo::PdfMemDocument* document,
                                  std::vector<unsigned char>& out) const {
  // Only a lone FlateDecode; chains of filters go to the library.
  PoDoFo::PdfObject* filter = GetPdfEntry(image, "Filter", document);
  if (filter == nullptr) return false;
  if (filter->IsArray()) {
    if (filter->GetArray().GetSize() != 1) return false;
    filter = ResolvePdfObject(&filter->GetArray()[0], document);
  }
  if (filter == nullptr || !filter->IsName() || filter->GetName().GetName() != "FlateDecode") return false;
  PoDoFo::PdfObject* parms = GetPdfEntry(image, "DecodeParms", document);
  if (parms != nullptr && parms->IsArray()) {
    // One filter goes with one set of parameters; an array of another length counts as no
    // parameters, and the defaults below apply.
    parms = parms->GetArray().GetSize() == 1
                ? ResolvePdfObject(&parms->GetArray()[0], document)
                : nullptr;
  }
  // The picture's own depth and width stand in for missing entries, while Colors falls back to 1.
  // An 8-bit RGB picture 100 wide without Colors thus has predicted rows of 100 bytes against 300
  // in the picture, and under PNG prediction is left to the library.
  double predictor = 1, colors = 1, bits = bitsPerComponent_, columns = width_;
  if (parms != nullptr && parms->IsDictionary()) {
    ReadPdfNumber(GetPdfEntry(parms, "Predictor", document), predictor);
    ReadPdfNumber(GetPdfEntry(parms, "Colors", document), colors);
    ReadPdfNumber(GetPdfEntry(parms, "BitsPerComponent", document), bits);
    ReadPdfNumber(GetPdfEntry(parms, "Columns", document), columns);
  } else if (parms != nullptr && !parms->IsNull()) {
    return false;
  }
  // TIFF prediction and odd parameters stay with the library.
  const bool png = predictor >= 10 && predictor <= 15;
  // These bounds also keep the row arithmetic below small: the values are still doubles here and
  // are cast to size_t only once they are known to be in range.
  if ((predictor != 1 && !png) || colors < 1 || colors > 4 || (bits != 1 && bits != 2 && bits != 4 && bits != 8 &&
                                                                bits != 16) ||
      columns < 1 || columns > width_ * 4.0 || !IsImageSizeAllowed(width_, height_, 24)) {
    return false;
  }
  const auto* stream = dynamic_cast<const PoDoFo::PdfMemStream*>(image->GetStream());
  if (stream == nullptr || stream->Get() == nullptr || stream->GetLength() <= 0) return false;

  // Rows of the picture (with a filter byte each under PNG prediction); output past them is not
  // made, so a bomb of zeros costs no more than the picture.
  const std::size_t components = static_cast<std::size_t>(colorSpace_.GetComponentCount() > 0
                                                              ? colorSpace_.GetComponentCount()
                                                              : 1);
  // Bits are rounded up to whole bytes, since each row starts on a byte: 5 pixels of 3 components
  // at 4 bits are 60 bits, and (60 + 7) / 8 gives 8 bytes.
  const std::size_t pictureRow = (static_cast<std::size_t>(width_) * components * bitsPerComponent_ + 7) / 8;
  const std::size_t predictedRow =
      (static_cast<std::size_t>(columns) * static_cast<std::size_t>(colors) * static_cast<std::size_t>(bits) + 7) / 8;
  // Predicted rows of another length than the picture's are left to the library.
  if (png && predictedRow != pictureRow) return false;
  const std::size_t rowBytes = png ? pictureRow + 1 : pictureRow;
  const std::size_t rows = static_cast<std::size_t>(height_);
  std::vector<unsigned char> raw(rowBytes * rows);
  // Must be zeroed before inflateInit, which reads the allocator and input fields; null allocators
  // select zlib's own.
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return false;
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream->Get()));
  z.avail_in = static_cast<uInt>(stream->GetLength());
  z.next_out = raw.data();
  z.avail_out = static_cast<uInt>(raw.size());
  int status = Z_OK;
  while (status == Z_OK && z.avail_out > 0) status = inflate(&z, Z_NO_FLUSH);
  // The loop ends at the end of the stream, at a full buffer or at an error; input that runs out
  // gives Z_BUF_ERROR, so it cannot spin. Whatever was written until then is kept, and a shortfall
  // is left for the Convert methods to refuse.
  const std::size_t made = raw.size() - z.avail_out;
  inflateEnd(&z);
  raw.resize(made);
  if (!png) {
    out.swap(raw);
    return true;
  }
  // PNG filters undone row by row; a short last row ends the data.
  const std::size_t bpp = std::max<std::size_t>(1, static_cast<std::size_t>(colors) * static_cast<std::size_t>(bits) / 8);
  out.clear();
  out.reserve(pictureRow * rows);
  // The row above the first one counts as zeros, which is what the filters expect there.
  std::vector<unsigned char> previous(predictedRow, 0), row(predictedRow);
  for (std::size_t at = 0; at + rowBytes <= raw.size(); at += rowBytes) {
    // Each row names its own filter in its leading byte, so the exact Predictor value from 10 to
    // 15 makes no difference.
    const int type = raw[at];
    const unsigned char* in = raw.data() + at + 1;
    for (std::size_t i = 0; i < predictedRow; ++i) {
      // The neighbours are bytes already restored, not filtered ones, and count as 0 outside the
      // picture. The distance bpp is a whole pixel but at least one byte: 3 colours of 8 bits give
      // 3, while 1 colour of 1 bit gives 1 / 8 = 0, raised to 1.
      const int left = i >= bpp ? row[i - bpp] : 0, up = previous[i], corner = i >= bpp ? previous[i - bpp] : 0;
      int value = in[i];
      switch (type) {
        case 1:
          value += left;
          break;
        case 2:
          value += up;
          break;
        case 3:
          // The sum is taken in int, so it does not wrap before it is halved: 255 and 254 give
          // 254.
          value += (left + up) / 2;
          break;
        case 4: {
          // The Paeth filter picks the neighbour nearest to left + up - corner. With left 10, up
          // 20 and corner 12, p is 18 and the distances are 8, 2 and 6, so up is added. Ties go to
          // left, then up; another order would restore different bytes than were encoded.
          const int p = left + up - corner, pa = std::abs(p - left), pb = std::abs(p - up), pc = std::abs(p - corner);
          value += pa <= pb && pa <= pc ? left : (pb <= pc ? up : corner);
          break;
        }
        // Filter 0 stores bytes unchanged; unknown types are treated the same way.
        default:
          break;
      }
      // The cast keeps the sum modulo 256, as PNG filtering requires: 200 + 100 becomes 44.
      row[i] = static_cast<unsigned char>(value);
    }
    out.insert(out.end(), row.begin(), row.end());
    // The finished row becomes the one above. The old bytes now in row do no harm, since each
    // position is written before it is read as a left neighbour.
    previous.swap(row);
  }
  return true;
}

// Works row by row: samples are unpacked to one byte each, then ConvertPixels turns them into the
// picture's pixels. The caller owns the returned picture.
CDW_Image* TDW_PdfImage::ConvertSamples(const std::vector<unsigned char>& data) {
  const int components = colorSpace_.GetComponentCount();
  const bool indexed = colorSpace_.GetSpecial() == TDW_PdfColorSpace::kIndexed;
  const bool supported = colorSpace_.GetKind() == TDW_PdfColorSpace::kDevice ||
                         colorSpace_.GetKind() == TDW_PdfColorSpace::kIccBased || indexed;
  const int bits = bitsPerComponent_;
  // An index has to fit the one byte per sample used below, so 16-bit indices are refused.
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
  // The largest sample value, 1, 3 or 15 for 1, 2 or 4 bits; it serves as both mask and scale
  // divisor in the last branch.
  const int maxValue = (1 << std::min(bits, 8)) - 1;
  for (int y = 0; y < height_; ++y) {
    const unsigned char* in = data.data() + rowBytes * y;
    // Samples to one byte each: indices stay indices, component values are scaled to 0..255.
    if (bits == 8) {
      std::copy(in, in + samplesPerRow, row.begin());
    } else if (bits == 16) {
      // 16-bit samples are stored high byte first; the high byte is kept and the low one dropped.
      for (std::size_t i = 0; i < samplesPerRow; ++i) row[i] = in[2 * i];
    } else {
      for (std::size_t i = 0; i < samplesPerRow; ++i) {
        const std::size_t bit = i * bits;
        // The first sample sits in the high bits. At 4 bits, sample 0 is shifted by 4 and sample 1
        // by 0, both from byte 0; depths of 1, 2 and 4 never straddle a byte. A component value of
        // 7 then scales to 7 * 255 / 15 = 119.
        const int value = (in[bit / 8] >> (8 - bits - bit % 8)) & maxValue;
        row[i] = static_cast<unsigned char>(indexed ? value : value * 255 / maxValue);
      }
    }
    if (!colorSpace_.ConvertPixels(row.data(), picture->GetPixels() + picture->GetRowBytes() * y, width_))
      return nullptr;
  }
  return picture.release();
}

// Uses neither the colour space nor bitsPerComponent_; the data is taken as one bit per pixel.
CDW_Image* TDW_PdfImage::ConvertMask(const std::vector<unsigned char>& data) const {
  if (!IsImageSizeAllowed(width_, height_, 32)) return nullptr;
  const std::size_t rowBytes = (static_cast<std::size_t>(width_) + 7) / 8;
  if (data.size() < rowBytes * static_cast<std::size_t>(height_)) return nullptr;
  auto picture = std::make_unique<CDW_Image>();
  if (!picture->Create(width_, height_, 32, nullptr, false)) return nullptr;
  unsigned char* out = picture->GetPixels();
  for (int y = 0; y < height_; ++y) {
    const unsigned char* in = data.data() + rowBytes * y;
    // The output pointer runs on from row to row, so this counts on 32-bit rows having no padding,
    // as TintMask does too.
    for (int x = 0; x < width_; ++x, out += 4) {
      // The leftmost pixel is the high bit: x = 9 reads byte 1 shifted by 6.
      const bool one = ((in[x / 8] >> (7 - x % 8)) & 1) != 0;
      out[0] = out[1] = out[2] = 0;
      // With paintOnes_ false, 0 samples become opaque; with it true, 1 samples do.
      out[3] = one == paintOnes_ ? 255 : 0;
    }
  }
  return picture.release();
}

// Bytes are written red, green, blue: 0x00FF8000 gives 0x00, 0x80, 0xFF. The top byte of the
// colour is ignored, so a graphics state's fillColor can be passed as it is. Nothing happens once
// the picture has been taken.
void TDW_PdfImage::TintMask(std::uint32_t color) {
  if (!imageMask_ || picture_ == nullptr || picture_->GetBitsPerPixel() != 32) return;
  unsigned char* p = picture_->GetPixels();
  const std::size_t count = static_cast<std::size_t>(picture_->GetWidth()) * picture_->GetHeight();
  for (std::size_t i = 0; i < count; ++i, p += 4) {
    p[0] = static_cast<unsigned char>(color & 0xFF);
    p[1] = static_cast<unsigned char>(color >> 8 & 0xFF);
    p[2] = static_cast<unsigned char>(color >> 16 & 0xFF);
  }
}

namespace {

// The full names of an inline image's abbreviated keys and of the names its values may use.
const char* PdfInlineFullKey(const std::string& key) {
  static const std::pair<const char*, const char*> kKeys[] = {{"BPC", "BitsPerComponent"},
                                                              {"CS", "ColorSpace"},
                                                              {"D", "Decode"},
                                                              {"DP", "DecodeParms"},
                                                              {"F", "Filter"},
                                                              {"H", "Height"},
                                                              {"IM", "ImageMask"},
                                                              {"I", "Interpolate"},
                                                              {"W", "Width"},
                                                              {"L", "Length"}};
  for (const auto& [abbreviation, full] : kKeys) {
    if (key == abbreviation) return full;
  }
  // Null tells LoadInline to keep the key as written, which covers keys already in full.
  return nullptr;
}

const char* PdfInlineFullName(const std::string& name) {
  static const std::pair<const char*, const char*> kNames[] = {
      {"G", "DeviceGray"},       {"RGB", "DeviceRGB"},      {"CMYK", "DeviceCMYK"}, {"I", "Indexed"},
      {"AHx", "ASCIIHexDecode"}, {"A85", "ASCII85Decode"},  {"LZW", "LZWDecode"},   {"Fl", "FlateDecode"},
      {"RL", "RunLengthDecode"}, {"CCF", "CCITTFaxDecode"}, {"DCT", "DCTDecode"}};
  for (const auto& [abbreviation, full] : kNames) {
    if (name == abbreviation) return full;
  }
  return nullptr;
}

// A colour space or filter value with its abbreviated names (also in an array's items) in full.
PoDoFo::PdfObject PdfInlineFullValue(const PoDoFo::PdfObject& value) {
  if (value.IsName()) {
    const char* full = PdfInlineFullName(value.GetName().GetName());
    // Other names, such as that of a colour space in the resources, pass through unchanged.
    return full != nullptr ? PoDoFo::PdfObject(PoDoFo::PdfName(full)) : value;
  }
  if (value.IsArray()) {
    PoDoFo::PdfArray items;
    // Recursion reaches nested arrays: [I RGB 255 ...] becomes [Indexed DeviceRGB 255 ...], with
    // the number and the table copied as they are.
    for (const PoDoFo::PdfObject& item : value.GetArray()) items.push_back(PdfInlineFullValue(item));
    return PoDoFo::PdfObject(items);
  }
  return value;
}

}  // namespace

bool TDW_PdfImage::LoadInline(const PoDoFo::PdfDictionary& entries, const std::string& data,
                              const PoDoFo::PdfMemDocument* document) {
  PoDoFo::PdfDictionary full;
  for (const auto& [key, value] : entries.GetKeys()) {
    if (value == nullptr) continue;
    const char* name = PdfInlineFullKey(key.GetName());
    const std::string fullKey = name != nullptr ? name : key.GetName();
    // Only these two entries have their values expanded; elsewhere a name such as G could be meant
    // literally.
    const bool named = fullKey == "ColorSpace" || fullKey == "Filter";
    full.AddKey(PoDoFo::PdfName(fullKey), named ? PdfInlineFullValue(*value) : *value);
  }
  // An image XObject of the same entries whose stream holds the data as written.
  PoDoFo::PdfVecObjects objects;
  // The temporary image belongs to objects and is freed when this method returns, so it lasts
  // through Load and the callback but no longer.
  objects.SetAutoDelete(true);
  PoDoFo::PdfObject* image = objects.CreateObject(full);
  PoDoFo::PdfMemoryInputStream in(data.data(), static_cast<PoDoFo::pdf_long>(data.size()));
  // Raw data is stored without encoding, so the Filter entry still describes the bytes and Load
  // decodes them as for any other image.
  image->GetStream()->SetRawData(&in, static_cast<PoDoFo::pdf_long>(data.size()));
  return Load(image, document);
}
