// Rendering a window to PNG and reading its pixels back, for the scroll view, split bar and image
// control tests.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "base/CDW_FilePath.h"
#include "base/image/CDW_ImagePng.h"
#include "windowing/CarbonEvents.h"
#include "windowing/QtTestHooks.h"

namespace kolt::test {

// The window as the user sees it now; null when it cannot be grabbed.
inline std::unique_ptr<CDW_ImagePng> RenderWindow(WindowRef window, const std::string& pngPath) {
  RunCurrentEventLoop(0);
  if (!TestGrabWindowToPng(window, pngPath)) return nullptr;
  auto image = std::make_unique<CDW_ImagePng>();
  if (!image->LoadPngFile(CDW_FilePath(pngPath.c_str()))) return nullptr;
  return image;
}

// 0x00BBGGRR of the pixel, or 0xFFFFFFFF outside the picture.
inline std::uint32_t PixelAt(const CDW_ImagePng& image, int x, int y) {
  std::uint32_t colour = 0;
  if (!image.GetPixel(x, y, colour)) return 0xFFFFFFFFu;
  return colour & 0xFFFFFFu;
}

// Writes a solid 24-bit PNG of the colour 0x00BBGGRR.
inline bool WriteSolidPng(const std::string& path, int width, int height, std::uint32_t colour) {
  CDW_ImagePng png;
  if (!png.Create(width, height, 24, nullptr, false)) return false;
  png.Fill(colour);
  return png.SaveToFile(CDW_FilePath(path.c_str()));
}

}  // namespace kolt::test
