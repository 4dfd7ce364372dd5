// JPEG fixtures written with libjpeg itself, independently of the code under test.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include <jpeglib.h>

namespace kolt::test {

// Turns a recipe of raw samples and encoder choices into a complete JPEG held in memory, so that a
// test can vary one feature at a time. The recipe's fields go into libjpeg's compressor in the
// order the library needs: colour space, defaults, overrides, markers, rows. Nothing compares the
// pixel count with the dimensions, so the samples must fill width * height * components bytes.
struct JpegRecipe {
  using Bytes = std::vector<unsigned char>;
  JpegRecipe(int w, int h, int n, J_COLOR_SPACE colourSpace, Bytes samples)
      : width(w), height(h), components(n), space(colourSpace), pixels(std::move(samples)) {}
  int width = 16;
  int height = 8;
  int components = 3;
  J_COLOR_SPACE space = JCS_RGB;
  Bytes pixels;
  bool adobe = true;         // CMYK only: write the Adobe marker
  std::vector<Bytes> app2;   // raw APP2 payloads, written in this order
  bool progressive = false;
  bool arithmetic = false;
  bool optimize = false;      // Huffman tables fitted to the picture
  bool fullChroma = false;    // no chroma subsampling
  int quality = 100;
};

// Fixtures are written with libjpeg itself, independently of the code under test.
inline std::string MakeJpeg(const JpegRecipe& fixture) {
  jpeg_compress_struct compressor{};
  jpeg_error_mgr errors{};
  compressor.err = jpeg_std_error(&errors);
  jpeg_create_compress(&compressor);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&compressor, &buffer, &size);
  compressor.image_width = static_cast<JDIMENSION>(fixture.width);
  compressor.image_height = static_cast<JDIMENSION>(fixture.height);
  compressor.input_components = fixture.components;
  compressor.in_color_space = fixture.space;
  jpeg_set_defaults(&compressor);
  // Stores the samples in the space they came in; the defaults alone would turn RGB into YCbCr.
  // The call also sets the Adobe flag and the sampling factors, so the overrides below must follow
  // it.
  jpeg_set_colorspace(&compressor, fixture.space);
  if (fixture.space == JCS_CMYK) compressor.write_Adobe_marker = fixture.adobe ? TRUE : FALSE;
  jpeg_set_quality(&compressor, fixture.quality, TRUE);
  if (fixture.progressive) jpeg_simple_progression(&compressor);
  compressor.arith_code = fixture.arithmetic ? TRUE : FALSE;
  compressor.optimize_coding = fixture.optimize ? TRUE : FALSE;
  if (fixture.fullChroma) compressor.comp_info[0].h_samp_factor = compressor.comp_info[0].v_samp_factor = 1;
  jpeg_start_compress(&compressor, TRUE);
  // Extra markers are accepted only between the start of compression and the first row.
  for (const JpegRecipe::Bytes& payload : fixture.app2) {
    jpeg_write_marker(&compressor, JPEG_APP0 + 2, payload.data(), static_cast<unsigned>(payload.size()));
  }
  const std::size_t rowBytes = static_cast<std::size_t>(fixture.width) * fixture.components;
  while (compressor.next_scanline < compressor.image_height) {
    // The library advances next_scanline itself. At 16 x 8 RGB a row takes 48 bytes, so row 7
    // starts at byte 336.
    JSAMPROW row = const_cast<JSAMPROW>(fixture.pixels.data() + rowBytes * compressor.next_scanline);
    jpeg_write_scanlines(&compressor, &row, 1);
  }
  jpeg_finish_compress(&compressor);
  jpeg_destroy_compress(&compressor);
  // Buffer and size are final only after jpeg_finish_compress. The memory came from malloc and is
  // the caller's to free.
  std::string out(reinterpret_cast<const char*>(buffer), size);
  std::free(buffer);
  return out;
}

}  // namespace kolt::test
