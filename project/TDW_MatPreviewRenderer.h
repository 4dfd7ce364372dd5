// The schematic picture of the cutting mat that a project embeds as its preview when it is not
// saved with a page picture: a rounded mat with ruler bands, quarter-unit ticks, unit numbers,
// the dashed margin rectangle and an arrow for the feed direction.
//
// One mat unit is drawn as 96 x scale pixels whatever the mat's unit. One thread.
#pragma once

#include <cstdint>
#include <string>

#include "draw/CDW_DrawContext.h"

class CDW_FilePath;
class TDW_KoltDocument;
class TDW_KoltPage;

class TDW_MatPreviewRenderer {
 public:
  // Largest number of whole mat units drawn across or down (mats are at most 72 units).
  static constexpr std::int32_t kMaxUnits = 72;

  TDW_MatPreviewRenderer() = default;

  void SetMagnification(double factor) { scale_ = factor; }
  // Lays the picture out for a mat of width x height units and draws it. The document gives the
  // margins (null: none). False when the surface could not be made.
  bool DrawMat(double width, double height, bool horizontal, const TDW_KoltDocument* document);
  // The page's objects never appear on the mat picture.
  bool DrawPage(const TDW_KoltPage* page);
  // Writes the picture as PNG scaled to fit width x height, keeping its proportions.
  bool WritePng(const CDW_FilePath& path, int width, int height) const;
  // The same PNG as bytes (through a private temporary file); false and empty on failure.
  bool WritePngBytes(int width, int height, std::string& out) const;

  int GetWidth() const { return width_; }
  int GetHeight() const { return height_; }
  int GetColumns() const { return columns_; }
  int GetRows() const { return rows_; }

 private:
  void DrawBands(const TDW_Rect& mat, TDW_Rect& h, TDW_Rect& v);
  void DrawGrid(const TDW_Rect& h, const TDW_Rect& v);
  void DrawMargins(const TDW_Rect& h, const TDW_Rect& v, const TDW_KoltDocument* document);
  void DrawTicks(const TDW_Rect& h, const TDW_Rect& v);
  void DrawNumbers(const TDW_Rect& h, const TDW_Rect& v);
  void DrawArrows(const TDW_Rect& mat, const TDW_Rect& h, const TDW_Rect& v);

  CDW_DrawContext context_;
  std::int32_t columns_ = 0;
  std::int32_t rows_ = 0;
  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
  bool horizontal_ = false;
  std::int32_t frame_ = 0;
  std::int32_t band_ = 0;
  std::int32_t gap_ = 0;
  std::int32_t tickLength_ = 6;
  std::int32_t fontSize_ = 0;
  double scale_ = 1.0;
};

// A context's picture as PNG bytes scaled to fit width x height, keeping its proportions (through
// a private temporary file); false and empty on failure.
bool WriteContextPngBytes(const CDW_DrawContext& context, int width, int height, std::string& out);
