// WritePngFile and EncodePng.
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include <png.h>

#include "base/CDW_FilePath.h"
#include "base/image/CDW_ImagePng.h"
#include "base/image/ImageLimits.h"

namespace {

// Encoded bytes in memory, growing geometrically so that large images are not copied once per
// libpng write.
struct MemoryWriter {
  unsigned char* data = nullptr;
  std::size_t size = 0;
  std::size_t capacity = 0;
};

void WriteToMemory(png_structp png, png_bytep bytes, png_size_t count) {
  auto* writer = static_cast<MemoryWriter*>(png_get_io_ptr(png));
  if (count > writer->capacity - writer->size) {
    std::size_t capacity = writer->capacity < 4096 ? 4096 : writer->capacity * 2;
    while (capacity - writer->size < count) capacity *= 2;
    auto* grown = new (std::nothrow) unsigned char[capacity];
    if (!grown) png_error(png, "out of memory for the PNG data");
    if (writer->size) std::memcpy(grown, writer->data, writer->size);
    delete[] writer->data;
    writer->data = grown;
    writer->capacity = capacity;
  }
  std::memcpy(writer->data + writer->size, bytes, count);
  writer->size += count;
}

void FlushNothing(png_structp) {}

// What an encode allocates, outside the frame that libpng's error return jumps back to.
struct PngWriteState {
  png_structp png = nullptr;
  png_infop info = nullptr;
  unsigned char* row = nullptr;
  FILE* file = nullptr;
  MemoryWriter memory;

  ~PngWriteState() {
    delete[] row;
    delete[] memory.data;
    if (png) png_destroy_write_struct(&png, info ? &info : nullptr);
    if (file) std::fclose(file);
  }
};

bool CreateWriter(PngWriteState& state, int width) {
  state.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!state.png) return false;
  state.info = png_create_info_struct(state.png);
  state.row = new (std::nothrow) unsigned char[static_cast<std::size_t>(width) * 4];
  return state.info && state.row;
}

// Writes 8-bit RGB(A) rows; 8-bit grey pixels become red = green = blue. Every libpng error
// returns here with false; no local has a destructor.
bool RunPngEncode(PngWriteState& state, int width, int height, int bitsPerPixel, const unsigned char* pixels) {
  if (setjmp(png_jmpbuf(state.png))) return false;
  png_set_compression_level(state.png, 9);
  png_set_compression_mem_level(state.png, 9);
  png_set_IHDR(state.png, state.info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               bitsPerPixel == 32 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(state.png, state.info);
  const std::size_t rowBytes = static_cast<std::size_t>(width) * (bitsPerPixel / 8);
  for (int y = 0; y < height; ++y) {
    const unsigned char* in = pixels + rowBytes * static_cast<std::size_t>(y);
    if (bitsPerPixel == 8) {
      for (int x = 0; x < width; ++x) std::memset(state.row + static_cast<std::size_t>(x) * 3, in[x], 3);
    } else {
      std::memcpy(state.row, in, rowBytes);
    }
    png_write_row(state.png, state.row);
  }
  png_write_end(state.png, state.info);
  return true;
}

}  // namespace

bool WritePngFile(int width, int height, int bitsPerPixel, const unsigned char* pixels, const CDW_FilePath& path) {
  if (!pixels || (bitsPerPixel != 8 && bitsPerPixel != 24 && bitsPerPixel != 32)) return false;
  if (!IsImageSizeAllowed(width, height, bitsPerPixel)) return false;
  CDW_FilePath target(path);
  if (!target.CreateFile(nullptr, true)) return false;
  PngWriteState state;
  state.file = OpenFile(path, "wb");
  if (!state.file || !CreateWriter(state, width)) return false;
  png_init_io(state.png, state.file);
  if (!RunPngEncode(state, width, height, bitsPerPixel, pixels)) return false;
  const bool closed = std::fclose(state.file) == 0;
  state.file = nullptr;
  return closed;
}

unsigned char* EncodePng(const CDW_Image& image, std::size_t& length) {
  length = 0;
  const int depth = image.GetBitsPerPixel();
  if (!image.GetPixels() || (depth != 24 && depth != 32)) return nullptr;
  if (!IsImageSizeAllowed(image.GetWidth(), image.GetHeight(), depth)) return nullptr;
  PngWriteState state;
  if (!CreateWriter(state, image.GetWidth())) return nullptr;
  png_set_write_fn(state.png, &state.memory, WriteToMemory, FlushNothing);
  std::unique_ptr<unsigned char[]> straight(image.CopyUnpremultiplied());
  const unsigned char* pixels = straight ? straight.get() : image.GetPixels();
  if (!RunPngEncode(state, image.GetWidth(), image.GetHeight(), depth, pixels)) return nullptr;
  // Handed out at exactly its length.
  auto* out = new (std::nothrow) unsigned char[state.memory.size];
  if (!out) return nullptr;
  std::memcpy(out, state.memory.data, state.memory.size);
  length = state.memory.size;
  return out;
}
