// The trace settings every trace front end fills and the tracers read. Plain record, copied whole
// when a dialog keeps a backup; not saved to the preferences.
#pragma once

#include <cstdint>

struct TDW_TraceParams {
  int32_t pickedColor = 0;
  uint8_t useAlpha = 0;
  double colorTolerance = 5.0;
  int32_t previewOpacity = 50;
  uint8_t showNodes = 0;
  int32_t mode = 0;          // 0 brightness, 1 colour layers, 2 picked colour, 3 outline hull
  int32_t turnPolicy = 4;    // 0 black, 1 white, 2 left, 3 right, 4 minority, 5 majority, 6 random
  int32_t sampleFactor = 1;
  int32_t sampleAmount = 0;
  int32_t doubleLineTolerance = 0;
  double threshold = 0.5;
  double cornerThreshold = 1.0;  // 0.0 .. 1.333
  int32_t speckleSize = 2;       // outlines of at most this many pixels are dropped
  uint8_t optimizeCurves = 1;
  double curveTolerance = 0.2;
  uint8_t removeInnerPaths = 0;
  double resolution = 72.0;  // output coordinates are pixels x resolution / 72
  int32_t colorCount = 5;
  uint8_t smoothColors = 0;
  uint8_t stackLayers = 1;
  uint8_t removeBackground = 1;
  uint8_t invertInput = 0;  // 8-bit input: 0 is background instead of 255
  uint8_t keepImage = 0;
  uint8_t writeSvgFile = 0;
  uint8_t paletteSelection[256];

  TDW_TraceParams();

  void SelectAllPaletteColors();
  void SetMode(int32_t value) { mode = value; }
  // Setters answer false and store nothing for a value out of range.
  bool SetSampleAmount(unsigned value);
  int GetThresholdPercent() const;
  bool SetThresholdPercent(unsigned value);
  int GetCornerThresholdPercent() const;
  bool SetCornerThresholdPercent(unsigned value);
  int GetSpeckleSize() const { return speckleSize; }
  bool SetSpeckleSize(unsigned value);
  int GetCurveTolerancePercent() const;
  bool SetCurveTolerancePercent(unsigned value);
  int GetColorCount() const { return colorCount; }
  bool SetColorCount(int value);
};
