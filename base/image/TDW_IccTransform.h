// Colour conversion through an embedded ICC profile into sRGB (Little CMS 2), with a plain
// CMYK-to-RGB formula when there is no usable profile.
//
// Lives for one decode on one thread; owns its profiles and transform.
#pragma once

#include <cstddef>

class TDW_IccTransform {
 public:
  // Pixel formats of CreateTransform; any other index means RGB.
  enum : int { kGrey8 = 0, kRgb8 = 1, kCmyk8 = 2 };

  TDW_IccTransform() = default;
  TDW_IccTransform(const TDW_IccTransform&) = delete;
  TDW_IccTransform& operator=(const TDW_IccTransform&) = delete;
  ~TDW_IccTransform() { Release(); }

  // Opens the input profile from memory (replacing an earlier one); false when it does not open.
  bool OpenProfile(const void* data, std::size_t length);
  // A perceptual transform from the opened profile in the input format to sRGB in the output
  // format. Without a profile, or when no transform can be made, CMYK to RGB falls back to
  // R = max(0, 255 - C - K) (and likewise G with M, B with Y) and answers true; other pairs fail.
  bool CreateTransform(int inputFormat, int outputFormat);
  // Converts count pixels through the transform or the fallback; does nothing without either.
  void Convert(const void* source, void* destination, std::size_t count) const;
  bool UsesFallback() const { return fallback_; }
  // Frees profiles and transform.
  void Release();

 private:
  void* inputProfile_ = nullptr;   // cmsHPROFILE
  void* outputProfile_ = nullptr;  // cmsHPROFILE, sRGB, made on first need
  void* transform_ = nullptr;      // cmsHTRANSFORM
  bool fallback_ = false;
};
