#include "base/image/CDW_ImageJpg.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

// jpeglib.h first: jerror.h lists some codes only once the library version is known.
#include <cstdio>
#include <jpeglib.h>
#include <jerror.h>

#include "base/CDW_FilePath.h"
#include "base/image/ImageLimits.h"
#include "base/image/PictureReadCancel.h"
#include "base/image/JpegErrorManager.h"
#include "base/image/JpegIccMarkers.h"
#include "base/image/TDW_IccTransform.h"

// The whole data is handed to libjpeg at once. Running out of it before the end marker is a fatal
// error: libjpeg's own sources would pad a truncated picture with grey and call it a success.
struct JpegMemorySource {
  jpeg_source_mgr manager;
};

namespace {

void InitSource(j_decompress_ptr) {}
void TermSource(j_decompress_ptr) {}

boolean FillInput(j_decompress_ptr decompressor) {
  ERREXIT(decompressor, JERR_INPUT_EOF);
  return FALSE;
}

void SkipInput(j_decompress_ptr decompressor, long count) {
  if (count <= 0) return;
  jpeg_source_mgr* source = decompressor->src;
  if (static_cast<unsigned long>(count) > source->bytes_in_buffer) {
    source->next_input_byte += source->bytes_in_buffer;
    source->bytes_in_buffer = 0;
    (*source->fill_input_buffer)(decompressor);
    return;
  }
  source->next_input_byte += count;
  source->bytes_in_buffer -= static_cast<std::size_t>(count);
}

// The most pixels that `bytes` of Huffman-coded data can give: every block costs at least one bit
// (the DC code of a progressive first scan) or two (DC and end-of-block codes of a sequential scan),
// and a block of the least sampled component covers at most 32 x 32 pixels. Arithmetic coding has
// no such bound (a flat picture of any size codes into a few bytes), so it is not checked.
bool IsSizeWithinData(j_decompress_ptr decompressor, std::size_t bytes) {
  if (decompressor->arith_code) return true;
  std::uint64_t blockPixels = 64;
  for (int i = 0; i < decompressor->num_components; ++i) {
    const jpeg_component_info& component = decompressor->comp_info[i];
    const auto sampling = static_cast<std::uint64_t>(component.h_samp_factor) * component.v_samp_factor;
    if (sampling == 0) return false;
    const std::uint64_t covered = 64 * static_cast<std::uint64_t>(decompressor->max_h_samp_factor) *
                                  static_cast<std::uint64_t>(decompressor->max_v_samp_factor);
    blockPixels = std::max(blockPixels, (covered + sampling - 1) / sampling);
  }
  const std::uint64_t bitsPerBlock = decompressor->progressive_mode ? 1 : 2;
  const std::uint64_t blocks = static_cast<std::uint64_t>(bytes) * 8 / bitsPerBlock;
  const std::uint64_t declared = static_cast<std::uint64_t>(decompressor->image_width) * decompressor->image_height;
  return declared <= blocks * blockPixels;
}

}  // namespace

// What a decode holds, outside the frame that libjpeg's error return jumps back to.
struct JpegDecodeState {
  jpeg_decompress_struct decompressor{};
  TDW_JpegErrorManager errors;
  JpegMemorySource source{};
  TDW_IccTransform icc;
  unsigned char* profile = nullptr;
  unsigned char* rgbRow = nullptr;

  ~JpegDecodeState() {
    jpeg_destroy_decompress(&decompressor);
    std::free(profile);
    delete[] rgbRow;
  }
};

bool CDW_ImageJpg::LoadFromFile(const CDW_FilePath& path) {
  errorCode_ = 0;
  std::size_t length = 0;
  std::unique_ptr<unsigned char[]> data(ReadFile(path, length));
  if (!data) return false;
  return DecodeFromMemory(data.get(), length);
}

bool CDW_ImageJpg::DecodeFromMemory(const unsigned char* data, std::size_t length) {
  errorCode_ = 0;
  if (!data || length == 0) return false;
  JpegDecodeState state;
  state.decompressor.err = InstallJpegErrorManager(state.errors);
  state.source.manager.next_input_byte = data;
  state.source.manager.bytes_in_buffer = length;
  state.source.manager.init_source = InitSource;
  state.source.manager.fill_input_buffer = FillInput;
  state.source.manager.skip_input_data = SkipInput;
  state.source.manager.resync_to_restart = jpeg_resync_to_restart;
  state.source.manager.term_source = TermSource;
  state.errors.corruptDataIsFatal = true;
  const bool decoded = RunDecode(state);
  errorCode_ = state.errors.messageCode;
  return decoded && errorCode_ == 0;
}

namespace {

bool Refuse(JpegDecodeState& state, int code) {
  state.errors.messageCode = code;
  return false;
}

}  // namespace

// Every libjpeg error returns here with false; no local has a destructor.
bool CDW_ImageJpg::RunDecode(JpegDecodeState& state) {
  if (setjmp(state.errors.jump)) return false;
  j_decompress_ptr decompressor = &state.decompressor;
  jpeg_create_decompress(decompressor);
  decompressor->src = &state.source.manager;
  // libjpeg's whole-picture buffers (progressive and multi-scan files) get the pixel buffer's
  // budget; beyond it libjpeg fails instead of allocating.
  decompressor->mem->max_memory_to_use = static_cast<long>(kMaxImageBytes);
  SaveJpegIccMarkers(decompressor);
  densityUnit_ = densityX_ = densityY_ = 0;
  if (jpeg_read_header(decompressor, TRUE) != JPEG_HEADER_OK) return false;
  if (decompressor->saw_JFIF_marker) {
    densityUnit_ = decompressor->density_unit;
    densityX_ = decompressor->X_density;
    densityY_ = decompressor->Y_density;
  }
  // Refused before libjpeg allocates anything for the picture.
  if (!IsImageSizeAllowed(decompressor->image_width, decompressor->image_height, 32)) {
    return Refuse(state, kErrorSizeBeyondLimits);
  }
  // The header has been read up to the first scan's data: what is left is all the scans.
  if (!IsSizeWithinData(decompressor, decompressor->src->bytes_in_buffer)) return Refuse(state, kErrorSizeBeyondData);
  jpeg_start_decompress(decompressor);

  int depth = 0;
  switch (decompressor->out_color_space) {
    case JCS_GRAYSCALE: depth = decompressor->output_components == 1 ? 24 : 0; break;
    case JCS_RGB: depth = decompressor->output_components == 3 ? 24 : 0; break;
    case JCS_CMYK: depth = decompressor->output_components == 4 ? 32 : 0; break;
    default: break;
  }
  if (depth == 0) return Refuse(state, kErrorUnsupportedColours);
  if (!AllocatePixels(static_cast<int>(decompressor->output_width), static_cast<int>(decompressor->output_height), depth)) {
    return Refuse(state, JERR_OUT_OF_MEMORY);
  }
  std::size_t profileLength = 0;
  if (ReadJpegIccProfile(decompressor, &state.profile, &profileLength)) {
    state.icc.OpenProfile(state.profile, profileLength);
    std::free(state.profile);
    state.profile = nullptr;
  }
  if (!ReadRows(state)) return false;
  jpeg_finish_decompress(decompressor);
  return true;
}

bool CDW_ImageJpg::ReadRows(JpegDecodeState& state) {
  j_decompress_ptr decompressor = &state.decompressor;
  const auto width = static_cast<std::size_t>(decompressor->output_width);
  JSAMPARRAY samples = (*decompressor->mem->alloc_sarray)(
      reinterpret_cast<j_common_ptr>(decompressor), JPOOL_IMAGE,
      static_cast<JDIMENSION>(width * static_cast<std::size_t>(decompressor->output_components)), 1);
  const bool cmyk = decompressor->out_color_space == JCS_CMYK;
  if (cmyk) {
    state.icc.CreateTransform(TDW_IccTransform::kCmyk8, TDW_IccTransform::kRgb8);
    state.rgbRow = new (std::nothrow) unsigned char[width * 3];
    if (!state.rgbRow) return Refuse(state, JERR_OUT_OF_MEMORY);
  }
  while (decompressor->output_scanline < decompressor->output_height) {
    const JDIMENSION row = decompressor->output_scanline;
    if (kolt_picture_cancel::Requested()) return false;
    if (jpeg_read_scanlines(decompressor, samples, 1) != 1) return false;
    const unsigned char* in = samples[0];
    unsigned char* out = pixels_ + static_cast<std::size_t>(row) * static_cast<std::size_t>(GetRowBytes());
    if (decompressor->out_color_space == JCS_GRAYSCALE) {
      for (std::size_t x = 0; x < width; ++x, out += 3) std::memset(out, in[x], 3);
    } else if (!cmyk) {
      std::memcpy(out, in, width * 3);
    } else {
      // Adobe's CMYK files store inverted samples.
      if (decompressor->saw_Adobe_marker) {
        for (std::size_t i = 0; i < width * 4; ++i) samples[0][i] = static_cast<JSAMPLE>(255 - samples[0][i]);
      }
      state.icc.Convert(in, state.rgbRow, width);
      for (std::size_t x = 0; x < width; ++x, out += 4) {
        std::memcpy(out, state.rgbRow + x * 3, 3);
        out[3] = 255;
      }
    }
  }
  return true;
}
