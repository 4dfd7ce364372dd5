// The tracer as a command, for timing whole process against whole process beside potrace: reads a
// PBM file (P4 or P1) and traces it in black and white, or a PPM file (P6) of a few colours and
// traces it in colour, one stacked layer per colour; writes the traced SVG page and prints the
// number of contours traced. The layers' colours are those a header comment "# palette RRGGBB ..."
// lists, in its order, else the picture's colours in the order they first appear.
//
// The rows go to the tracer bottom-up, as potrace holds them, so that both trace the same bitmap
// in the same order and find the same contours (our page thus stands upside down, which costs the
// same).
//
// Usage: trace_pnm [--threads N] input.pbm|input.ppm output.svg
//   --threads N   threads of the tracer (default 0: one per core)
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/CDW_FilePath.h"
#include "base/image/CDW_Image.h"
#include "document/CDW_KoltObject.h"
#include "geometry/CDW_KoltPathList.h"
#include "raster/filters/TDW_PaletteColorList.h"
#include "raster/trace/CDW_TraceBitmap4.h"
#include "raster/trace/CDW_TraceBitmap4Color.h"
#include "raster/trace/TDW_TraceParams.h"
#include "raster/trace/TraceParallel.h"

namespace {

// Leaves new elements uninitialised: every pixel is written as the rows are read.
template <class T>
struct UninitialisedAllocator : std::allocator<T> {
  template <class U>
  struct rebind {
    using other = UninitialisedAllocator<U>;
  };
  UninitialisedAllocator() = default;
  template <class U>
  explicit UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept {}
  template <class U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};

struct Pnm {
  char kind = 0;  // '1', '4' or '6'
  int width = 0, height = 0;
  // One byte a pixel (0 ink, 255 paper) for a PBM, three for a PPM; row 0 the bottom row.
  std::vector<std::uint8_t, UninitialisedAllocator<std::uint8_t>> pixels;
  std::vector<std::uint32_t> palette;  // 0xRRGGBB, from the header comment
};

using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

// Skips blanks and comments of the header; a "# palette" comment is kept.
int NextHeaderChar(std::FILE* f, Pnm* pnm) {
  int c = std::fgetc(f);
  while (c != EOF) {
    if (c == '#') {
      std::string comment;
      while (c != EOF && c != '\n') {
        comment += static_cast<char>(c);
        c = std::fgetc(f);
      }
      if (pnm != nullptr && comment.rfind("# palette", 0) == 0) {
        const char* at = comment.c_str() + 9;
        char* end = nullptr;
        for (unsigned long v = std::strtoul(at, &end, 16); end != at; v = std::strtoul(at, &end, 16)) {
          pnm->palette.push_back(static_cast<std::uint32_t>(v & 0xFFFFFFu));
          at = end;
        }
      }
    } else if (!std::isspace(c)) {
      return c;
    }
    c = std::fgetc(f);
  }
  return EOF;
}

bool ReadHeaderNumber(std::FILE* f, Pnm& pnm, int& value) {
  int c = NextHeaderChar(f, &pnm);
  if (c == EOF || !std::isdigit(c)) return false;
  long v = 0;
  while (c != EOF && std::isdigit(c)) {
    v = v * 10 + (c - '0');
    if (v > 1000000) return false;
    c = std::fgetc(f);
  }
  value = static_cast<int>(v);
  return true;  // the one blank after the number is consumed
}

// threads: those spreading a PBM's packed rows into pixels (0: one per core).
bool ReadPnm(const char* path, int threads, Pnm& out, std::string& error) {
  File f(std::fopen(path, "rb"), std::fclose);
  if (f == nullptr) return error = "cannot open " + std::string(path), false;
  const int p = std::fgetc(f.get());
  out.kind = static_cast<char>(std::fgetc(f.get()));
  if (p != 'P' || (out.kind != '4' && out.kind != '1' && out.kind != '6'))
    return error = "not a PBM or PPM file", false;
  int maxValue = 1;
  if (!ReadHeaderNumber(f.get(), out, out.width) || !ReadHeaderNumber(f.get(), out, out.height) ||
      out.width <= 0 || out.height <= 0 || static_cast<long long>(out.width) * out.height > (1LL << 30))
    return error = "bad size", false;
  if (out.kind == '6' && (!ReadHeaderNumber(f.get(), out, maxValue) || maxValue != 255))
    return error = "only PPM files of 8-bit samples are read", false;
  const std::size_t width = static_cast<std::size_t>(out.width);
  if (out.kind == '6') {
    out.pixels.resize(width * 3 * out.height);
    for (int fileRow = 0; fileRow < out.height; ++fileRow)
      if (std::fread(out.pixels.data() + (out.height - 1 - fileRow) * width * 3, 1, width * 3, f.get()) !=
          width * 3)
        return error = "PPM file cut short", false;
    return true;
  }
  const std::size_t height = static_cast<std::size_t>(out.height);
  if (out.kind == '4') {
    // The packed rows in one read, spread into pixels a band of rows per thread.
    const std::size_t rowBytes = (width + 7) / 8;
    std::vector<unsigned char> packed(rowBytes * height);
    if (std::fread(packed.data(), 1, packed.size(), f.get()) != packed.size())
      return error = "PBM file cut short", false;
    // The eight pixels of each byte of packed bits.
    std::uint8_t spread[256][8];
    for (int b = 0; b < 256; ++b)
      for (int k = 0; k < 8; ++k) spread[b][k] = (b & (0x80 >> k)) != 0 ? 0 : 255;
    out.pixels.resize(width * height);
    TraceParallelFor(height, threads, 64, [&](std::size_t begin, std::size_t end) {
      for (std::size_t fileRow = begin; fileRow < end; ++fileRow) {
        std::uint8_t* px = out.pixels.data() + (height - 1 - fileRow) * width;
        const unsigned char* row = packed.data() + fileRow * rowBytes;
        const std::size_t whole = width / 8;
        for (std::size_t i = 0; i < whole; ++i) std::memcpy(px + 8 * i, spread[row[i]], 8);
        for (std::size_t x = whole * 8; x < width; ++x) px[x] = spread[row[x / 8]][x % 8];
      }
    });
    return true;
  }
  out.pixels.assign(width * height, 255);
  for (std::size_t fileRow = 0; fileRow < height; ++fileRow) {
    std::uint8_t* px = out.pixels.data() + (height - 1 - fileRow) * width;
    for (std::size_t x = 0; x < width; ++x) {
      const int c = NextHeaderChar(f.get(), nullptr);
      if (c != '0' && c != '1') return error = "PBM file cut short", false;
      if (c == '1') px[x] = 0;
    }
  }
  return true;
}

int Contours(const CDW_KoltObject& object) {
  const CDW_KoltPathList* list = object.GetPathList();
  int count = list != nullptr ? list->PathCount() : 0;
  for (int i = 0; i < object.GetChildCount(); ++i)
    count += Contours(*object.GetChildren()[static_cast<std::size_t>(i)]);
  return count;
}

}  // namespace

int main(int argc, char** argv) {
  int threads = 0;
  std::vector<const char*> files;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--threads") == 0 && i + 1 < argc) {
      threads = std::atoi(argv[++i]);
    } else {
      files.push_back(argv[i]);
    }
  }
  if (files.size() != 2) {
    std::fprintf(stderr, "usage: trace_pnm [--threads N] input.pbm|input.ppm output.svg\n");
    return 2;
  }
  Pnm pnm;
  std::string error;
  if (!ReadPnm(files[0], threads, pnm, error)) {
    std::fprintf(stderr, "trace_pnm: %s\n", error.c_str());
    return 1;
  }
  TDW_TraceParams settings;
  settings.writeSvgFile = 1;
  std::int32_t code = 0;
  std::unique_ptr<CDW_KoltObject> result;
  if (pnm.kind != '6') {
    CDW_TraceBitmap4 tracer;
    tracer.SetThreadCount(threads);
    code = tracer.TracePixels(pnm.pixels.data(), pnm.width, pnm.height, 8, pnm.width, CDW_FilePath(files[1]),
                              settings);
    result.reset(tracer.GetResult());
  } else {
    if (pnm.palette.empty()) {
      for (std::size_t i = 0; i < pnm.pixels.size() && pnm.palette.size() < 256; i += 3) {
        const std::uint32_t rgb = pnm.pixels[i] << 16 | pnm.pixels[i + 1] << 8 | pnm.pixels[i + 2];
        bool known = false;
        for (const std::uint32_t c : pnm.palette) known = known || c == rgb;
        if (!known) pnm.palette.push_back(rgb);
      }
    }
    CDW_Image image;
    if (!image.Create(pnm.width, pnm.height, 24, nullptr, false)) {
      std::fprintf(stderr, "trace_pnm: no room for the picture\n");
      return 1;
    }
    std::memcpy(image.GetPixels(), pnm.pixels.data(), pnm.pixels.size());
    decltype(pnm.pixels)().swap(pnm.pixels);
    auto* palette = new TDW_Palette();
    for (const std::uint32_t rgb : pnm.palette) {
      auto record = std::make_unique<TDW_PaletteColor>();
      record->red = static_cast<std::uint8_t>(rgb >> 16);
      record->green = static_cast<std::uint8_t>(rgb >> 8);
      record->blue = static_cast<std::uint8_t>(rgb);
      palette->push_back(std::move(record));
    }
    image.SetPalette(palette);
    settings.SelectAllPaletteColors();
    settings.removeBackground = 0;
    CDW_TraceBitmap4Color tracer;
    tracer.SetThreadCount(threads);
    code = tracer.TraceImage(image, CDW_FilePath(files[1]), settings);
    result.reset(tracer.GetResult());
  }
  if (code != CDW_TraceBitmap4::kTraceOk || result == nullptr) {
    std::fprintf(stderr, "trace_pnm: the trace failed (%d)\n", static_cast<int>(code));
    return 1;
  }
  std::printf("%d\n", Contours(*result));
  return 0;
}
