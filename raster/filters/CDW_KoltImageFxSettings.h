// Settings of the image effects, edited in place by their dialogs. Setters with a range refuse
// values outside it and keep the field; the other fields are written directly.
#pragma once

#include <cstdint>

class CDW_KoltImageFxSettings {
 public:
  virtual ~CDW_KoltImageFxSettings() = default;
};

class CDW_KoltImageFxBrightnessSettings : public CDW_KoltImageFxSettings {
 public:
  // -100 .. 100.
  bool SetBrightness(std::int32_t value);
  bool SetContrast(std::int32_t value);

  std::int32_t brightness = 0;
  std::int32_t contrast = 0;
};

class CDW_KoltImageFxDitherBaseSettings : public CDW_KoltImageFxSettings {
 public:
  std::int32_t ditherMethod = 0;    // 0 none, 1 ordered, 2 Floyd, 3 Jarvis, 4 Stucki
  std::int32_t matrixSize = 8;      // 2, 4 or 8
  std::int32_t orderedPattern = 1;  // 0 dot, 1 Bayer, 2 corner, 3 45 degree
};

class CDW_KoltImageFxGrayscaleSettings : public CDW_KoltImageFxDitherBaseSettings {
 public:
  // 2 .. 255.
  bool SetLevels(std::int32_t value);

  std::int32_t conversionType = 0;  // the grayscale filter's modes 0 .. 7
  std::int32_t levels = 255;
};

class CDW_KoltImageFxBlackWhiteSettings : public CDW_KoltImageFxDitherBaseSettings {
 public:
  // 0 .. 255.
  bool SetThreshold(std::int32_t value);

  std::int32_t threshold = 128;
};

class CDW_KoltImageFxHalftoneSettings : public CDW_KoltImageFxSettings {
 public:
  std::int32_t halftoneType = 0;     // 0 "Dithering", 1 "Error Diffusion"
  std::int32_t diffusionMethod = 0;  // 0 Floyd, 1 Stucki, 2 Jarvis
  std::int32_t matrixSize = 8;
  std::int32_t orderedPattern = 1;
};
