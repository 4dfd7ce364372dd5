// The image export options record: what the export options dialogs show and change for one
// export, handed to the design renderer as its render options. Lengths in inches, colours
// 0x00BBGGRR. A plain record, made for one export; main thread.
#pragma once

#include <cstdint>

struct TDW_RenderOptions;

struct TDW_ExportImageOptions {
  // Which optional controls the dialogs offer (the export command also sets 1 and 2).
  enum : std::int32_t { kFlagSelection = 4, kFlagTransparent = 8, kFlagSvgDs = 16 };

  std::int32_t flags = 0;
  std::int32_t formatType = 0;  // 0 .. 3, the renderer's SVG units; no dialog changes it
  std::int32_t resolution = 72;
  bool regMarks = false;
  bool selectionOnly = false;
  bool transparentBackground = false;
  bool svgDs = false;  // SVG at a fixed 72 DPI
  bool crop = false;
  double cropBorderX = 0;
  double cropBorderY = 0;
  std::uint32_t backgroundColor = 0xFFFFFFFFu;
  std::uint32_t shadowColor = 0xFF000000u;
  bool dropShadow = false;
  bool shadowPerLayer = false;
  double shadowOffsetX = 0.1;
  double shadowOffsetY = 0.1;
  double shadowOpacity = 0.5;
  double shadowBlur = 5.0;

  // Each stores the value and answers true when it passes its test (borders and blur not
  // negative and finite, opacity 0 .. 1), else answers false and keeps the field.
  bool SetCropBorderX(double value);
  bool SetCropBorderY(double value);
  bool SetShadowOpacity(double value);
  bool SetShadowBlur(double value);
  // Any value.
  bool SetShadowOffsetX(double value);
  bool SetShadowOffsetY(double value);

  // Copies the record into the render options: the format type (0 .. 3 only) as the SVG units,
  // the resolution as both resolutions and every other value the renderer takes.
  void ToRenderOptions(TDW_RenderOptions& options) const;
};
