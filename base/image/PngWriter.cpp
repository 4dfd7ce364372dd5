// WritePngFile, SetPngFileResolution and EncodePng.
#include <algorithm>
#include <array>
#include <cmath>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include <png.h>

#include "base/CDW_FilePath.h"
#include "base/image/CDW_ImagePng.h"
#include "base/image/ImageLimits.h"
#include "base/image/PictureReadCancel.h"

namespace {

// Encoded bytes in memory, growing geometrically so that large images are not copied once per
// libpng write.
struct MemoryWriter {
  // Owned by PngWriteState, which deletes it; size never exceeds capacity.
  unsigned char* data = nullptr;
  std::size_t size = 0;
  std::size_t capacity = 0;
};

void WriteToMemory(png_structp png, png_bytep bytes, png_size_t count) {
  auto* writer = static_cast<MemoryWriter*>(png_get_io_ptr(png));
  // With 4000 of 4096 bytes used, a write of 10000 doubles the capacity to 8192 and then to 16384,
  // where 12384 bytes are free.
  if (count > writer->capacity - writer->size) {
    std::size_t capacity = writer->capacity < 4096 ? 4096 : writer->capacity * 2;
    while (capacity - writer->size < count) capacity *= 2;
    auto* grown = new (std::nothrow) unsigned char[capacity];
    // Jumps back to RunPngEncode. The old buffer is still in the writer, so the state's destructor
    // frees it.
    if (!grown) png_error(png, "out of memory for the PNG data");
    if (writer->size) std::memcpy(grown, writer->data, writer->size);
    delete[] writer->data;
    writer->data = grown;
    writer->capacity = capacity;
  }
  std::memcpy(writer->data + writer->size, bytes, count);
  writer->size += count;
}

// libpng's default flush would treat the io pointer as a FILE, but here it is a MemoryWriter, so a
// function that does nothing has to be given.
void FlushNothing(png_structp) {}

// What an encode allocates, outside the frame that libpng's error return jumps back to.
struct PngWriteState {
  png_structp png = nullptr;
  png_infop info = nullptr;
  unsigned char* row = nullptr;
  FILE* file = nullptr;
  MemoryWriter memory;

  // Also runs after a partly failed CreateWriter, hence the tests for null.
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
  // Four bytes per pixel cover both the RGB and the RGBA row.
  state.row = new (std::nothrow) unsigned char[static_cast<std::size_t>(width) * 4];
  return state.info && state.row;
}

// Writes 8-bit RGB(A) rows; 8-bit grey pixels become red = green = blue. Every libpng error
// returns here with false; no local has a destructor.
bool RunPngEncode(PngWriteState& state, int width, int height, int bitsPerPixel, const unsigned char* pixels) {
  // Must come before the first call here that can fail: libpng's default error handler jumps to
  // this buffer.
  if (setjmp(png_jmpbuf(state.png))) return false;
  png_set_compression_level(state.png, 9);
  png_set_compression_mem_level(state.png, 9);
  png_set_IHDR(state.png, state.info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               bitsPerPixel == 32 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(state.png, state.info);
  const std::size_t rowBytes = static_cast<std::size_t>(width) * (bitsPerPixel / 8);
  for (int y = 0; y < height; ++y) {
    // Checked once per row, so a cancel takes effect within one row. The caller sees it as a
    // failed encode.
    if (kolt_picture_cancel::Requested()) return false;
    const unsigned char* in = pixels + rowBytes * static_cast<std::size_t>(y);
    if (bitsPerPixel == 8) {
      // A grey value of 90 at x = 5 fills bytes 15 to 17 of the row.
      for (int x = 0; x < width; ++x) std::memset(state.row + static_cast<std::size_t>(x) * 3, in[x], 3);
    } else {
      std::memcpy(state.row, in, rowBytes);
    }
    png_write_row(state.png, state.row);
  }
  png_write_end(state.png, state.info);
  return true;
}

// The CRC-32 of PNG chunks (ISO 3309, reflected, polynomial 0xEDB88320) over type and data.
std::uint32_t PngChunkCrc(const unsigned char* bytes, std::size_t length) {
  // Built once, on first use. Each entry is the effect of one byte value: for 128, seven shifts
  // bring its bit to the bottom and the eighth applies the polynomial, giving 0xEDB88320.
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  std::uint32_t c = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < length; ++i) c = table[(c ^ bytes[i]) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

// Most significant byte first, as PNG stores its integers: 9 becomes 0, 0, 0, 9.
void PngPutU32(std::string& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFF);
}

std::uint32_t PngGetU32(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  // The cast to unsigned char prevents sign extension, which would spoil the higher bytes for
  // values from 128 up. The caller makes sure that four bytes exist at the offset.
  for (std::size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

bool ReadWholeFile(const CDW_FilePath& path, std::string& bytes) {
  FILE* file = OpenFile(path, "rb");
  if (file == nullptr) return false;
  char buffer[65536];
  std::size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, got);
  // fread returns 0 both at the end of the file and on an error; only ferror tells them apart.
  // After an error the bytes read so far remain in the string.
  const bool ok = std::ferror(file) == 0;
  std::fclose(file);
  return ok;
}

}  // namespace

// Builds the whole new file in memory and opens the path for writing only after every check has
// passed, so a malformed PNG is left as it was.
bool SetPngFileResolution(const CDW_FilePath& path, double horizontalDpi, double verticalDpi) {
  constexpr double kMetresPerInch = 0.0254;
  if (!(std::isfinite(horizontalDpi) && horizontalDpi > 0 && std::isfinite(verticalDpi) && verticalDpi > 0)) return false;
  // PNG holds 1 to 2^31 - 1 pixels per metre.
  auto perMetre = [](double dpi) {
    // 300 dpi gives 11811.02, stored as 11811; 72 dpi gives 2834.65, stored as 2835. A tiny
    // resolution that rounds to 0 is raised to 1.
    return static_cast<std::uint32_t>(std::clamp(std::round(dpi / kMetresPerInch), 1.0, 2147483647.0));
  };
  std::string bytes;
  if (!ReadWholeFile(path, bytes)) return false;
  static const char kSignature[] = "\x89PNG\r\n\x1a\n";
  constexpr std::size_t kHeaderEnd = 8 + 8 + 13 + 4;  // signature, IHDR chunk
  // The header chunk has its length at offset 8, its type at 12, 13 data bytes from 16 and its CRC
  // from 29, so the next chunk starts at 33.
  if (bytes.size() < kHeaderEnd || bytes.compare(0, 8, kSignature, 8) != 0 || bytes.compare(12, 4, "IHDR") != 0 ||
      PngGetU32(bytes, 8) != 13)
    return false;
  std::string out = bytes.substr(0, kHeaderEnd);
  // Holds type and data without the length, because the CRC covers exactly these 13 bytes.
  std::string chunk = "pHYs";
  PngPutU32(chunk, perMetre(horizontalDpi));
  PngPutU32(chunk, perMetre(verticalDpi));
  chunk += '\x01';  // the unit is the metre
  // The length field counts the data alone: two 4-byte densities and the unit byte.
  PngPutU32(out, 9);
  out += chunk;
  PngPutU32(out, PngChunkCrc(reinterpret_cast<const unsigned char*>(chunk.data()), chunk.size()));
  // The other chunks as they stand, but an old pHYs.
  for (std::size_t at = kHeaderEnd; at < bytes.size();) {
    // Twelve bytes are the least a chunk takes: length, type and CRC. Passing this test also keeps
    // the subtraction in the next check from wrapping.
    if (bytes.size() - at < 12) return false;
    const std::uint32_t length = PngGetU32(bytes, at);
    if (length > bytes.size() - at - 12) return false;
    // Copied together with its CRC, which stays valid because the chunk's bytes do not change.
    if (bytes.compare(at + 4, 4, "pHYs") != 0) out.append(bytes, at, std::size_t{length} + 12);
    at += std::size_t{length} + 12;
  }
  FILE* file = OpenFile(path, "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(out.data(), 1, out.size(), file) == out.size();
  // The close comes first in the expression so that the file is closed even after a short write.
  return std::fclose(file) == 0 && written;
}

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
  // A close can fail on data still buffered, so its result decides success; the null pointer stops
  // the destructor from closing again.
  const bool closed = std::fclose(state.file) == 0;
  state.file = nullptr;
  return closed;
}

// Unlike WritePngFile it refuses 8-bit images, and it returns memory instead of writing a file.
unsigned char* EncodePng(const CDW_Image& image, std::size_t& length) {
  length = 0;
  const int depth = image.GetBitsPerPixel();
  if (!image.GetPixels() || (depth != 24 && depth != 32)) return nullptr;
  if (!IsImageSizeAllowed(image.GetWidth(), image.GetHeight(), depth)) return nullptr;
  PngWriteState state;
  if (!CreateWriter(state, image.GetWidth())) return nullptr;
  png_set_write_fn(state.png, &state.memory, WriteToMemory, FlushNothing);
  // PNG holds colour that is not multiplied by alpha, so the copy is encoded when there is one and
  // the image's own pixels otherwise. WritePngFile has no such step and writes the bytes it is
  // given.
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
