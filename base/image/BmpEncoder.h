// Encoding of uncompressed BMP files in memory, shared by the raster writers and the formats that
// embed a BMP thumbnail.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Appends the 14-byte file header and the 40-byte info header of a bottom-up BMP whose pixel data
// starts at offset and has rows of stride bytes. colors is the colour count, pixelsPerMeter the
// resolution both ways (0 leaves it unset). The file size is the real one: readers check it.
void AppendBmpHeaders(std::vector<unsigned char>& out, int width, int height, int bitsPerPixel,
                      std::uint32_t offset, std::uint32_t colors, std::size_t stride,
                      std::uint32_t pixelsPerMeter = 0);

// Whether pixels can be encoded: present, 8 (grey), 24 or 32 bits deep and of an allowed size.
bool IsBmpSourceAllowed(int width, int height, int bitsPerPixel, const unsigned char* pixels);

// R, G, B of a source pixel of the depths above (grey three times for 8 bits).
void BmpSourceRgb(const unsigned char* pixel, int bitsPerPixel, unsigned char rgb[3]);

// A whole 24-bit BMP (rows bottom-up, B, G, R, zero fill to 4 bytes) of top-down pixels of 32 bits
// (alpha dropped), 24 bits or 8 bits grey, with the colour table (count entries of 4 bytes) after
// the headers when given. Empty for a bad size, another depth or a bad table.
std::vector<unsigned char> EncodeBmp24(int width, int height, int bitsPerPixel, const unsigned char* pixels,
                                       std::uint32_t pixelsPerMeter = 0, const unsigned char* colorTable = nullptr,
                                       int colorTableCount = 0);
