#include "base/image/CDW_ImagePng.h"

#include <csetjmp>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>

#include <png.h>
#include <memory>

#include "base/CDW_FilePath.h"
#include "base/image/ImageLimits.h"
#include "base/image/PictureReadCancel.h"

// libpng reads from here; a read beyond the data is a libpng error, so a truncated file fails.
struct PngMemoryReader {
  const unsigned char* data = nullptr;
  std::size_t length = 0;
  std::size_t offset = 0;
};

namespace {

constexpr std::size_t kSignatureLength = 8;

void ReadFromMemory(png_structp png, png_bytep out, png_size_t count) {
  auto* reader = static_cast<PngMemoryReader*>(png_get_io_ptr(png));
  if (count > reader->length - reader->offset) png_error(png, "read beyond the end of the PNG data");
  std::memcpy(out, reader->data + reader->offset, count);
  reader->offset += count;
}

// Deflate expands at most about 1032 to 1, so the image data of a file can never fill more than
// that many times the file's length.
constexpr std::uint64_t kMaxDeflateRatio = 1032;

// Asks for 8-bit RGB or RGBA whatever the file holds.
void RequestTransforms(png_structp png, png_infop info, int bitDepth, int colorType) {
  if (bitDepth == 16) png_set_strip_16(png);
  if (colorType == PNG_COLOR_TYPE_PALETTE || bitDepth < 8 || png_get_valid(png, info, PNG_INFO_tRNS)) {
    png_set_expand(png);
  }
  if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
}

}  // namespace

// What a decode allocates, kept outside the frame that libpng's error return jumps back to and
// freed whichever way the decode ends.
struct PngDecodeState {
  png_structp png = nullptr;
  png_infop info = nullptr;
  unsigned char* rowData = nullptr;
  png_bytep* rows = nullptr;
  PngMemoryReader reader;

  ~PngDecodeState() {
    delete[] rows;
    delete[] rowData;
    if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
  }
};

CDW_ImagePng::~CDW_ImagePng() = default;

void CDW_ImagePng::Reset() {
  CDW_Image::Reset();
  background_.reset();
}

bool CDW_ImagePng::DecodePng(const unsigned char* data, std::size_t length, int requestedDepth) {
  requestedDepth_ = requestedDepth;
  sizeBeyondLimits_ = false;
  if (requestedDepth != 0 && requestedDepth != 24 && requestedDepth != 32) return false;
  if (!data || length < kSignatureLength || png_sig_cmp(data, 0, kSignatureLength) != 0) return false;

  PngDecodeState state;
  state.reader = PngMemoryReader{data, length, kSignatureLength};
  state.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!state.png) return false;
  state.info = png_create_info_struct(state.png);
  if (!state.info) return false;
  return RunDecode(state);
}

// False when the header claims more rows than the data could possibly hold: such files are
// refused before their pixel buffers are allocated.
static bool IsWithinDeflateRatio(const PngDecodeState& state) {
  png_uint_32 width = 0, height = 0;
  int bitDepth = 0, colorType = 0;
  png_get_IHDR(state.png, state.info, &width, &height, &bitDepth, &colorType, nullptr, nullptr, nullptr);
  int samples = 1;
  if (colorType == PNG_COLOR_TYPE_RGB) samples = 3;
  if (colorType == PNG_COLOR_TYPE_GRAY_ALPHA) samples = 2;
  if (colorType == PNG_COLOR_TYPE_RGB_ALPHA) samples = 4;
  const std::uint64_t rowBits = std::uint64_t{width} * static_cast<std::uint64_t>(samples * bitDepth);
  const std::uint64_t rawBytes = std::uint64_t{height} * (1 + (rowBits + 7) / 8);
  return rawBytes / kMaxDeflateRatio <= state.reader.length + 64;
}

void CDW_ImagePng::ReadHeader(PngDecodeState& state) {
  png_uint_32 width = 0, height = 0;
  int bitDepth = 0;
  png_get_IHDR(state.png, state.info, &width, &height, &bitDepth, &colorType_, &interlaceMethod_,
               &compressionMethod_, &filterMethod_);
  // The user limits keep both within int.
  width_ = static_cast<int>(width);
  height_ = static_cast<int>(height);
  RequestTransforms(state.png, state.info, bitDepth, colorType_);

  png_color_16p background = nullptr;
  png_uint_32 physX = 0, physY = 0;
  int physUnit = 0;
  hasPhys_ = png_get_pHYs(state.png, state.info, &physX, &physY, &physUnit) != 0;
  physX_ = hasPhys_ ? physX : 0;
  physY_ = hasPhys_ ? physY : 0;
  physUnit_ = hasPhys_ ? physUnit : 0;
  if (png_get_bKGD(state.png, state.info, &background) && background) {
    if (composeOnBackground_) png_set_background(state.png, background, PNG_BACKGROUND_GAMMA_FILE, 1, 1.0);
    background_ = std::make_unique<Background>();
    background_->rgb[0] = static_cast<unsigned char>(background->red & 0xFF);
    background_->rgb[1] = static_cast<unsigned char>(background->green & 0xFF);
    background_->rgb[2] = static_cast<unsigned char>(background->blue & 0xFF);
  } else {
    background_.reset();
  }
  double gamma = 0.0;
  if (png_get_gAMA(state.png, state.info, &gamma)) png_set_gamma(state.png, 2.2, gamma);
  passes_ = png_set_interlace_handling(state.png);
  png_read_update_info(state.png, state.info);
}

// Every libpng error returns here with false. Holds no object with a destructor, since libpng's
// error return skips them; what it allocates lives in state.
bool CDW_ImagePng::RunDecode(PngDecodeState& state) {
  if (setjmp(png_jmpbuf(state.png))) return false;
  // Every size a PNG header can state is read, so that one beyond the image limits is told apart
  // from damage; the limits are checked below, before anything is allocated from it.
  png_set_user_limits(state.png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
  png_set_read_fn(state.png, &state.reader, ReadFromMemory);
  png_set_sig_bytes(state.png, static_cast<int>(kSignatureLength));
  png_read_info(state.png, state.info);
  if (!IsWithinDeflateRatio(state)) return false;
  if (png_get_image_width(state.png, state.info) > kMaxImageDimension ||
      png_get_image_height(state.png, state.info) > kMaxImageDimension) {
    sizeBeyondLimits_ = true;
    return false;
  }
  ReadHeader(state);

  const int channels = png_get_channels(state.png, state.info);
  const std::size_t rowBytes = png_get_rowbytes(state.png, state.info);
  if (channels != 3 && channels != 4) return false;
  // The pixels are kept at the depth asked for, which may be wider than the rows decoded.
  const int keptBits = std::max(channels * 8, requestedDepth_);
  if (!IsImageSizeAllowed(width_, height_, channels * 8) || !IsImageSizeAllowed(width_, height_, keptBits)) {
    sizeBeyondLimits_ = true;
    return false;
  }
  if (rowBytes < static_cast<std::size_t>(width_) * channels ||
      rowBytes > static_cast<std::size_t>(kMaxImageBytes / height_)) {
    return false;
  }
  state.rowData = new (std::nothrow) unsigned char[rowBytes * static_cast<std::size_t>(height_)];
  state.rows = new (std::nothrow) png_bytep[static_cast<std::size_t>(height_)];
  if (!state.rowData || !state.rows) return false;
  for (int row = 0; row < height_; ++row) state.rows[row] = state.rowData + rowBytes * static_cast<std::size_t>(row);
  // Row by row, so that a cancelled reading stops within a row.
  for (int pass = 0; pass < passes_; ++pass) {
    for (int row = 0; row < height_; ++row) {
      if (kolt_picture_cancel::Requested()) return false;
      png_read_row(state.png, state.rows[row], nullptr);
    }
  }
  png_read_end(state.png, nullptr);
  channels_ = channels;
  return StoreRows(state.rows, channels);
}

bool CDW_ImagePng::StoreRows(unsigned char* const* rows, int channels) {
  const int depth = requestedDepth_ != 0 ? requestedDepth_ : channels * 8;
  if (requestedDepth_ == 0) requestedDepth_ = depth;
  if (!AllocatePixels(width_, height_, depth)) return false;
  const std::size_t outStep = static_cast<std::size_t>(depth / 8);
  unsigned char* out = pixels_;
  if (channels == 4) {
    alphaPlane_.reset(new (std::nothrow) unsigned char[static_cast<std::size_t>(width_) * height_]);
    if (!alphaPlane_) return false;
    unsigned char* alpha = alphaPlane_.get();
    for (int row = 0; row < height_; ++row) {
      const unsigned char* in = rows[row];
      for (int column = 0; column < width_; ++column, in += 4, out += outStep) {
        const unsigned a = in[3];
        const double factor = a / 255.0;
        if (straight_ && outStep == 4) {
          for (int c = 0; c < 3; ++c) out[c] = in[c];
        } else {
          for (int c = 0; c < 3; ++c) out[c] = a == 0 ? 0 : static_cast<unsigned char>(in[c] * factor);
        }
        // A 24-bit request gets the premultiplied colour, which is the picture over black.
        if (outStep == 4) out[3] = static_cast<unsigned char>(a);
        *alpha++ = static_cast<unsigned char>(a);
      }
    }
    premultiplied_ = outStep == 4 && !straight_;
    return true;
  }
  alphaPlane_.reset();
  for (int row = 0; row < height_; ++row) {
    const unsigned char* in = rows[row];
    if (outStep == 3) {
      std::memcpy(out, in, static_cast<std::size_t>(width_) * 3);
      out += static_cast<std::size_t>(width_) * 3;
      continue;
    }
    for (int column = 0; column < width_; ++column, in += 3, out += 4) {
      std::memcpy(out, in, 3);
      out[3] = 255;
    }
  }
  return true;
}

bool CDW_ImagePng::DecodePngStraight(const unsigned char* data, std::size_t length) {
  straight_ = true;
  const bool ok = DecodePng(data, length, 32);
  straight_ = false;
  return ok;
}

bool CDW_ImagePng::LoadPngFile(const CDW_FilePath& path) {
  std::size_t length = 0;
  std::unique_ptr<unsigned char[]> data(ReadFile(path, length));
  if (!data) return false;
  return DecodePng(data.get(), length, 0);
}

bool CDW_ImagePng::LoadResourcePng(const char* name) {
  CDW_FilePath path;
  if (!name || !path.SetToBundleResource(name)) return false;
  return LoadPngFile(path);
}

unsigned char CDW_ImagePng::GetAlphaAt(int x, int y) const {
  if (!alphaPlane_ || !pixels_ || x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  return alphaPlane_[static_cast<std::size_t>(y) * width_ + x];
}

bool CDW_ImagePng::SaveToFile(const CDW_FilePath& path) const {
  // Decoded pixels are premultiplied; the file keeps straight colour.
  std::unique_ptr<unsigned char[]> straight(CopyUnpremultiplied());
  return WritePngFile(width_, height_, bitsPerPixel_, straight ? straight.get() : pixels_, path);
}

cairo_surface_t* CDW_ImagePng::CreatePremultipliedContext(unsigned char** buffer) const {
  if (bitsPerPixel_ != 32) return nullptr;
  return CreateBitmapContext(buffer, false);
}
