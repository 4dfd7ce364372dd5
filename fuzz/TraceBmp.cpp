// The older tracer's reader of its working BMP file: any file gives a result code, and a file read
// (whole or with its pixels cut short) gives a bitmap of the declared size, which may be empty;
// small bitmaps are then decomposed into outlines as the tracer does.
#include <cstdint>

#include "base/CDW_FilePath.h"
#include "fuzz/FuzzSupport.h"
#include "raster/trace/CDW_TraceBitmap.h"
#include "raster/trace/TDW_TraceBitmap.h"
#include "raster/trace/TDW_TraceParams.h"
#include "raster/trace/TraceOutline.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = kolt::fuzz::WriteInputFile("tmp_bmp.bmp", data, size);
  if (path.empty()) return 0;
  for (double threshold : {0.5, 0.0, 1.0}) {
    TDW_TraceBitmap bitmap;
    const int32_t result = ReadTraceBmp(CDW_FilePath(path.c_str()), threshold, bitmap);
    kolt::fuzz::Require(result >= kTraceBmpNoSignature && result <= kTraceBmpShortPixels, "a known result code");
    if (result != kTraceBmpOk && result != kTraceBmpShortPixels) continue;
    kolt::fuzz::Require(bitmap.width >= 0 && bitmap.height >= 0 && bitmap.wordsPerRow * 32 >= bitmap.width &&
                            bitmap.words.size() == static_cast<std::size_t>(bitmap.wordsPerRow) *
                                                       static_cast<std::size_t>(bitmap.height),
                        "a read bitmap holds its rows");
    if (threshold != 0.5 || static_cast<std::int64_t>(bitmap.width) * bitmap.height > 256 * 256) continue;
    TDW_TraceParams settings;
    TDW_TracePathList paths;
    if (DecomposeTraceBitmap(bitmap, settings, paths)) ProcessTracePaths(paths, settings, 1);
  }
  return 0;
}
