// BMP files: a reader of the bitmaps other programs write (1, 4 and 8 bits through the colour table,
// run-length coded 4 and 8 bits, 16, 24 and 32 bits with or without colour masks), a raster image
// class that loads them as 24-bit pictures (32-bit where the file carries alpha), and the 24-bit
// and 1-bit writers. The reader reports problems as diagnostic text on standard output; sizes are
// checked before anything is allocated.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "base/image/CDW_Image.h"

class CDW_FilePath;

// What BmpRead delivers: one plane per colour, |height| x width bytes each, rows in file order
// (bottom row first for a positive height, top row first for a negative one). The alpha plane is
// empty unless the file's colour masks give alpha.
struct TDW_BmpPicture {
  std::int32_t width = 0;
  std::int32_t height = 0;  // as the file gives it
  int bitsPerPixel = 0;     // of the file
  std::int32_t horizontalPixelsPerMetre = 0;
  std::int32_t verticalPixelsPerMetre = 0;
  std::vector<unsigned char> red, green, blue, alpha;
};

struct TDW_BmpHeader1 {
  std::uint16_t type = 0;
  std::uint32_t fileSize = 0;
  std::uint16_t reserved1 = 0;
  std::uint16_t reserved2 = 0;
  std::uint32_t offset = 0;
};

struct TDW_BmpHeader2 {
  std::uint32_t size = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::uint16_t planes = 0;
  std::uint16_t bitsPerPixel = 0;
  std::uint32_t compression = 0;
  std::uint32_t imageSize = 0;
  std::int32_t horizontalPixelsPerMetre = 0;
  std::int32_t verticalPixelsPerMetre = 0;
  std::uint32_t colorsUsed = 0;
  std::uint32_t colorsImportant = 0;
};

// Each answers true on failure (the file ended early).
bool BmpReadUInt16(std::FILE* file, std::uint16_t& value);
bool BmpReadUInt32(std::FILE* file, std::uint32_t& value);
bool BmpHeader1Read(std::FILE* file, TDW_BmpHeader1& header);
bool BmpHeader2Read(std::FILE* file, TDW_BmpHeader2& header);
// Reads count entries B, G, R, A into the four planes (each at least count long).
bool BmpPaletteRead(std::FILE* file, int count, unsigned char* blue, unsigned char* green, unsigned char* red,
                    unsigned char* alpha);

// Reads the BMP file; true on failure (after its diagnostics), false with the picture filled.
bool BmpRead(const char* path, TDW_BmpPicture& picture);
// The same on an open stream positioned at the file's start; the stream stays open.
bool BmpReadStream(std::FILE* file, TDW_BmpPicture& picture);

// A raster image that loads BMP files as 24-bit R, G, B pictures (R, G, B, A when the file carries
// alpha) with the file's resolution.
class CDW_ImageBmp : public CDW_Image {
 public:
  CDW_ImageBmp() = default;
  ~CDW_ImageBmp() override;
  // Frees the pixels and zeroes the size and depth; the palette stays.
  void Reset() override;
  // False, with the image unchanged, when BmpRead fails.
  bool LoadFromFile(const CDW_FilePath& path) override;
  // The conversion of LoadFromFile from a picture BmpRead delivered.
  bool LoadFromPicture(const TDW_BmpPicture& picture);
};

// Writes a 24-bit BMP (rows bottom-up, B, G, R, zero fill to 4 bytes) from top-down pixels of
// 32 bits (alpha dropped), 24 bits or 8 bits grey, with the colour table (count entries of 4 bytes)
// when given. False for an empty size, another depth or any failed create or write.
bool WriteBmp24File(int width, int height, int bitsPerPixel, const unsigned char* pixels, const CDW_FilePath& path,
                    const unsigned char* colorTable = nullptr, int colorTableCount = 0);
// The same with the resolution in dots per inch, written as pixels per metre (rounded) so that
// other programs place the picture at its size. A value that is not finite and positive leaves
// that direction unset (0).
bool WriteBmp24File(int width, int height, int bitsPerPixel, const unsigned char* pixels,
                    const CDW_FilePath& path, double horizontalDpi, double verticalDpi);
// Writes a black-and-white 1-bit BMP: a pixel is white when any of R, G, B (or the grey value) is
// 180 or more. Same depths and failures as above.
bool WriteBmp1File(int width, int height, int bitsPerPixel, const unsigned char* pixels, const CDW_FilePath& path);
bool WriteBmp1Image(const CDW_Image& image, const CDW_FilePath& path);
