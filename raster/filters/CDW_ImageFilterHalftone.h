// The halftone "Black & White" filter of the halftone image effect: black and white against a
// threshold, by an ordered pattern (mode 0) or by error diffusion (mode 1), through the dithering
// base.
#pragma once

#include <cstdint>

#include "raster/filters/CDW_ImageFilter.h"
#include "raster/filters/CDW_ImageFilterDitherBase.h"

class CDW_ImageFilterHalftone : public CDW_ImageFilter, public CDW_ImageFilterDitherBase {
 public:
  // Modes: 0 ordered pattern (the base's pattern and matrix size), 1 error diffusion.
  // Kernel kinds of the diffusion: 0 Floyd-Steinberg, 1 Stucki, 2 Jarvis-Judice-Ninke.
  CDW_ImageFilterHalftone();

  // Copies the threshold; the copy has mode 0 and the default dither settings.
  CDW_ImageFilter* Clone() const override;
  // The plain threshold in place; no dithering. False for images that are not 24-bit.
  bool Apply(CDW_Image& image) override;
  bool ReadSettings(const CDW_XmlAttributes& attributes) override;
  bool WriteSettings(CDW_XmlWriter& writer) const override;

  void SetMode(std::int32_t mode) { mode_ = mode; }
  // A kind outside 0..2 diffuses with Floyd-Steinberg.
  void SetKernelKind(std::int32_t kind) { kernelKind_ = kind; }
  std::int32_t GetMode() const { return mode_; }
  std::int32_t GetKernelKind() const { return kernelKind_; }
  std::int32_t GetThreshold() const { return threshold_; }
  // The whole source, black (0) or white (255), into a destination of its size. False, nothing
  // written, for a mode other than 0 and 1, depths other than 8, 24 and 32, or another size.
  bool Convert(const CDW_Image& source, CDW_Image& destination);

 protected:
  int QuantizeDither(int value) const override { return value > threshold_ ? 255 : 0; }

 private:
  std::int32_t mode_ = 0;
  std::int32_t kernelKind_ = 0;
  std::int32_t threshold_ = 100;
};
