// EncodeJpeg, WriteJpegFile and WriteJpegFileFromImage.
#include <algorithm>
#include <cstring>
#include <new>

// jpeglib.h first: jerror.h lists some codes only once the library version is known.
#include <cstdio>
#include <jpeglib.h>
#include <jerror.h>

#include "base/CDW_FilePath.h"
#include "base/image/CDW_ImageJpg.h"
#include "base/image/ImageLimits.h"
#include "base/image/JpegErrorManager.h"

namespace {

constexpr std::size_t kFirstBlock = 16384;

// Encoded bytes in memory; the buffer doubles when libjpeg fills it.
struct MemoryDestination {
  // Has to stay the first member: the callbacks cast libjpeg's destination pointer back to the
  // whole struct.
  jpeg_destination_mgr manager;
  unsigned char* data = nullptr;
  std::size_t capacity = 0;
};

// libjpeg calls this from jpeg_start_compress. ERREXIT1 does not return; it jumps back to
// RunJpegEncode, which then reports false.
void InitDestination(j_compress_ptr compressor) {
  auto* destination = reinterpret_cast<MemoryDestination*>(compressor->dest);
  destination->data = new (std::nothrow) unsigned char[kFirstBlock];
  if (!destination->data) ERREXIT1(compressor, JERR_OUT_OF_MEMORY, 1);
  destination->capacity = kFirstBlock;
  destination->manager.next_output_byte = destination->data;
  destination->manager.free_in_buffer = kFirstBlock;
}

// Called when the whole buffer is full.
boolean GrowDestination(j_compress_ptr compressor) {
  auto* destination = reinterpret_cast<MemoryDestination*>(compressor->dest);
  // The first growth goes from 16384 to 32768 bytes, with writing resumed at offset 16384 and
  // 16384 bytes free. The old buffer is released only once the new one exists, so after a failure
  // the state still owns valid memory.
  const std::size_t grown = destination->capacity * 2;
  auto* data = new (std::nothrow) unsigned char[grown];
  if (!data) ERREXIT1(compressor, JERR_OUT_OF_MEMORY, 2);
  std::memcpy(data, destination->data, destination->capacity);
  delete[] destination->data;
  destination->data = data;
  destination->manager.next_output_byte = data + destination->capacity;
  destination->manager.free_in_buffer = grown - destination->capacity;
  destination->capacity = grown;
  return TRUE;
}

// Nothing is left to flush; EncodeJpeg reads the final length from the free byte count.
void TermDestination(j_compress_ptr) {}

// What an encode holds, outside the frame that libjpeg's error return jumps back to.
struct JpegEncodeState {
  // Zeroed so that the destructor may call jpeg_destroy_compress even when the encode never got as
  // far as jpeg_create_compress, as when the output file cannot be opened.
  jpeg_compress_struct compressor{};
  TDW_JpegErrorManager errors;
  MemoryDestination memory{};
  FILE* file = nullptr;
  // One RGB row of width * 3 bytes, needed only for 32-bit input; EncodeJpeg leaves it null.
  unsigned char* row = nullptr;

  JpegEncodeState() { compressor.err = InstallJpegErrorManager(errors); }
  ~JpegEncodeState() {
    jpeg_destroy_compress(&compressor);
    delete[] memory.data;
    delete[] row;
    if (file) std::fclose(file);
  }
};

// Pixel rows are packed without padding, the first row on top.
struct EncodeRequest {
  int width;
  int height;
  int bitsPerPixel;
  const unsigned char* pixels;
  int quality;
  int horizontalDensity;
  int verticalDensity;
};

// Every libjpeg error returns here with false; no local has a destructor. The destination must
// be set up by the caller between creation and the rest: `toFile` picks libjpeg's file writer.
bool RunJpegEncode(JpegEncodeState& state, const EncodeRequest& request, bool toFile) {
  // Set before the first libjpeg call, since even jpeg_create_compress can fail. The state lives
  // in the caller's frame, so its destructor still runs after a jump.
  if (setjmp(state.errors.jump)) return false;
  j_compress_ptr compressor = &state.compressor;
  jpeg_create_compress(compressor);
  if (toFile) {
    jpeg_stdio_dest(compressor, state.file);
  } else {
    state.memory.manager.init_destination = InitDestination;
    state.memory.manager.empty_output_buffer = GrowDestination;
    state.memory.manager.term_destination = TermDestination;
    compressor->dest = &state.memory.manager;
  }
  compressor->image_width = static_cast<JDIMENSION>(request.width);
  compressor->image_height = static_cast<JDIMENSION>(request.height);
  compressor->input_components = 3;
  compressor->in_color_space = JCS_RGB;
  // Needs the input colour space set beforehand, and resets the density fields, so the density has
  // to follow it.
  jpeg_set_defaults(compressor);
  jpeg_set_quality(compressor, std::clamp(request.quality, 0, 100), TRUE);
  // 72 by 72 leaves libjpeg's default, a plain 1:1 aspect ratio without a unit. Other values are
  // stored as dots per inch, held within the 16-bit fields: 0 becomes 1 and 70000 becomes 65535.
  if (request.horizontalDensity != 72 || request.verticalDensity != 72) {
    compressor->density_unit = 1;
    compressor->X_density = static_cast<UINT16>(std::clamp(request.horizontalDensity, 1, 65535));
    compressor->Y_density = static_cast<UINT16>(std::clamp(request.verticalDensity, 1, 65535));
  }
  jpeg_start_compress(compressor, TRUE);
  const std::size_t inRowBytes = static_cast<std::size_t>(request.width) * (request.bitsPerPixel / 8);
  // jpeg_write_scanlines advances next_scanline, which is what moves the loop on.
  while (compressor->next_scanline < compressor->image_height) {
    const unsigned char* in = request.pixels + inRowBytes * compressor->next_scanline;
    JSAMPROW row = const_cast<JSAMPROW>(in);
    if (request.bitsPerPixel == 32) {
      // Drops the fourth byte of each pixel and copies the other three unchanged: pixel 2 moves
      // from bytes 8 to 10 to bytes 6 to 8.
      for (int x = 0; x < request.width; ++x) std::memcpy(state.row + x * 3, in + x * 4, 3);
      row = state.row;
    }
    jpeg_write_scanlines(compressor, &row, 1);
  }
  jpeg_finish_compress(compressor);
  return true;
}

}  // namespace

unsigned char* EncodeJpeg(const CDW_Image& image, int quality, std::size_t& length) {
  length = 0;
  if (!image.GetPixels() || image.GetBitsPerPixel() != 24) return nullptr;
  if (!IsImageSizeAllowed(image.GetWidth(), image.GetHeight(), 24)) return nullptr;
  JpegEncodeState state;
  const EncodeRequest request{image.GetWidth(), image.GetHeight(), 24, image.GetPixels(), quality, 72, 72};
  if (!RunJpegEncode(state, request, false)) return nullptr;
  // The buffer is filled from the front, so a capacity of 32768 with 12768 bytes free means 20000
  // bytes written.
  const std::size_t written = state.memory.capacity - state.memory.manager.free_in_buffer;
  auto* out = new (std::nothrow) unsigned char[written];
  if (!out) return nullptr;
  std::memcpy(out, state.memory.data, written);
  length = written;
  return out;
}

bool WriteJpegFile(const TDW_JpegWriteSettings& settings, int width, int height, int bitsPerPixel,
                   const unsigned char* pixels, const CDW_FilePath& path) {
  if (!pixels || (bitsPerPixel != 24 && bitsPerPixel != 32)) return false;
  if (!IsImageSizeAllowed(width, height, bitsPerPixel)) return false;
  JpegEncodeState state;
  // Allocated before the file is opened, so neither bad arguments nor a lack of memory here
  // touches a file already at the path.
  state.row = new (std::nothrow) unsigned char[static_cast<std::size_t>(width) * 3];
  if (!state.row) return false;
  state.file = OpenFile(path, "wb");
  if (!state.file) return false;
  const EncodeRequest request{width,  height, bitsPerPixel, pixels, settings.quality, settings.horizontalDensity,
                              settings.verticalDensity};
  if (!RunJpegEncode(state, request, true)) return false;
  // Buffered data may reach the disk only now, so a failed close counts as a failed write.
  // Clearing the pointer keeps the destructor from closing the file twice.
  const bool closed = std::fclose(state.file) == 0;
  state.file = nullptr;
  return closed;
}

// Makes no checks of its own; WriteJpegFile rejects null pixels and depths other than 24 and 32.
bool WriteJpegFileFromImage(const TDW_JpegWriteSettings& settings, const CDW_Image& image, const CDW_FilePath& path) {
  return WriteJpegFile(settings, image.GetWidth(), image.GetHeight(), image.GetBitsPerPixel(), image.GetPixels(), path);
}
