/*
 * Draws a ruled mat into a drawing context and turns the result into PNG data. DrawMat works out
 * the layout in pixels, then paints from back to front: background, mat, white bands, grid,
 * margins, ticks, numbers and arrows. DrawBands sets two overlapping rectangles that the later
 * steps share: grid columns are measured from v.left, grid rows from h.top. The scale is read by
 * the layout and again by the drawing steps, so SetMagnification has to come before DrawMat. The
 * PNG methods only rescale what the context already holds.
 */
#include "project/TDW_MatPreviewRenderer.h"

#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include "base/CDW_FilePath.h"
#include "base/CDW_String.h"
#include "document/TDW_KoltDocument.h"
#include "draw/TDW_Font.h"

namespace {

constexpr std::uint32_t kBackground = 0xffdbf8ff;
constexpr std::uint32_t kMatColour = 0xffeadac3;
constexpr std::uint32_t kMarks = 0xffc5a272;
constexpr std::uint32_t kOutline = 0xff000000;
constexpr std::uint32_t kWhite = 0xffffffff;

std::int32_t WholeUnits(double value) {
  // The negated test also turns NaN into 0, and the cap comes before the cast because converting
  // an out-of-range double to an integer is undefined. Fractions are dropped: 12.9 gives 12 and
  // 500 gives 72.
  if (!(value > 0)) return 0;
  return value > TDW_MatPreviewRenderer::kMaxUnits ? TDW_MatPreviewRenderer::kMaxUnits : static_cast<std::int32_t>(value);
}

}  // namespace

bool TDW_MatPreviewRenderer::DrawMat(double width, double height, bool horizontal, const TDW_KoltDocument* document) {
  horizontal_ = horizontal;
  // Unless horizontal is set the sides swap: width 12 and height 24 then give 24 columns and 12
  // rows.
  columns_ = WholeUnits(horizontal ? width : height);
  rows_ = WholeUnits(horizontal ? height : width);
  const double p = 96.0 * scale_;
  frame_ = static_cast<std::int32_t>(36 * scale_);
  band_ = static_cast<std::int32_t>(40 * scale_);
  gap_ = static_cast<std::int32_t>(12 * scale_);
  fontSize_ = static_cast<std::int32_t>(10 * scale_);
  tickLength_ = 6;
  // Frame, band and gap are added on both sides, so the grid keeps exactly the truncated columns_
  // * p pixels. At scale 1, 12 columns need 12 * 96 + 2 * (36 + 40 + 12) = 1328 pixels.
  width_ = static_cast<std::int32_t>(columns_ * p) + 2 * frame_ + 2 * band_ + 2 * gap_;
  height_ = static_cast<std::int32_t>(rows_ * p) + 2 * frame_ + 2 * band_ + 2 * gap_;
  if (!context_.Create(width_, height_, CDW_DrawContext::kKindImage)) return false;
  context_.Save();
  context_.FillAll(kBackground);
  const TDW_Rect mat{frame_, frame_, width_ - frame_, height_ - frame_};
  context_.FillRoundRect(TDW_Rect{mat.left - 1, mat.top - 1, mat.right + 1, mat.bottom + 1}, 10, kOutline);
  context_.FillRoundRect(mat, 10, kMatColour);
  TDW_Rect h, v;
  DrawBands(mat, h, v);
  DrawGrid(h, v);
  DrawMargins(h, v, document);
  DrawTicks(h, v);
  DrawNumbers(h, v);
  DrawArrows(mat, h, v);
  context_.Restore();
  return context_.IsValid();
}

void TDW_MatPreviewRenderer::DrawBands(const TDW_Rect& mat, TDW_Rect& h, TDW_Rect& v) {
  // h reaches one gap further out to the sides and v one gap further up and down; where they cross
  // lies the grid. At scale 1 with 12 by 12 units, h is 76..1252 across and 88..1240 down, and v
  // the reverse.
  h = TDW_Rect{mat.left + band_, mat.top + band_ + gap_, mat.right - band_, mat.bottom - band_ - gap_};
  v = TDW_Rect{mat.left + band_ + gap_, mat.top + band_, mat.right - band_ - gap_, mat.bottom - band_};
  context_.FillRoundRect(h, 8, kWhite);
  context_.FillRoundRect(v, 8, kWhite);
}

void TDW_MatPreviewRenderer::DrawGrid(const TDW_Rect& h, const TDW_Rect& v) {
  const double p = 96.0 * scale_;
  context_.SetLineWidth(1);
  context_.SetColor(kMatColour);
  for (int k = 0; k <= columns_; ++k) {
    // The half pixel puts a one-pixel line on a pixel centre, so it does not spread over two
    // pixels.
    const double x = std::floor(v.left + k * p) + 0.5;
    context_.MoveTo(x, h.top);
    context_.LineTo(x, h.top + rows_ * p);
  }
  for (int k = 0; k <= rows_; ++k) {
    const double y = std::floor(h.top + k * p) + 0.5;
    context_.MoveTo(v.left, y);
    context_.LineTo(v.left + columns_ * p, y);
  }
  context_.Stroke();
  context_.Save();
  context_.SetLineWidth(1);
  context_.SetColor(kMarks);
  // These lines are stroked again in the darker colour over the pale grid. 12 columns give 0, 6
  // and 12; 13 give the same, because the halving drops the remainder.
  const int columnMarks[3] = {0, columns_ / 2, 2 * (columns_ / 2)};
  const int rowMarks[3] = {0, rows_ / 2, 2 * (rows_ / 2)};
  for (int k : columnMarks) {
    const double x = std::floor(v.left + k * p) + 0.5;
    context_.MoveTo(x, h.top);
    context_.LineTo(x, h.top + rows_ * p);
  }
  for (int k : rowMarks) {
    const double y = std::floor(h.top + k * p) + 0.5;
    context_.MoveTo(v.left, y);
    context_.LineTo(v.left + columns_ * p, y);
  }
  context_.Stroke();
  context_.Restore();
}

void TDW_MatPreviewRenderer::DrawMargins(const TDW_Rect& h, const TDW_Rect& v, const TDW_KoltDocument* document) {
  const double p = 96.0 * scale_;
  double m1 = 0, m3 = 0;
  if (document != nullptr) {
    m1 = document->GetCutAreaLeft();
    m3 = document->GetCutAreaRight();
  }
  // Without a document both margins are 0 and the rectangle runs along the edge of the grid.
  const double x0 = static_cast<std::int32_t>(v.left + m1 * p);
  const double x1 = static_cast<std::int32_t>(v.right - m1 * p);
  const double y0 = static_cast<std::int32_t>(h.top + m3 * p);
  const double y1 = static_cast<std::int32_t>(h.bottom - m3 * p);
  context_.SetLineWidth(1);
  context_.SetColor(kMarks);
  context_.MoveTo(x0, y0);
  context_.DashedLineTo(x1, y0, 2);
  context_.DashedLineTo(x1, y1, 2);
  context_.DashedLineTo(x0, y1, 2);
  context_.DashedLineTo(x0, y0, 2);
  context_.Stroke();
  // The context is shared, so the dash setting is cleared before DrawTicks strokes its marks.
  context_.SetDashed(0);
}

void TDW_MatPreviewRenderer::DrawTicks(const TDW_Rect& h, const TDW_Rect& v) {
  const double q = 96.0 * scale_ / 4;
  // Each tick is stroked by itself because line width and colour differ between whole and quarter
  // units.
  auto tick = [&](int i, double x, double y, bool down) {
    const bool whole = i % 4 == 0;
    context_.SetLineWidth(whole ? 2 : 1);
    context_.SetColor(whole ? kMarks : kMatColour);
    context_.MoveTo(x, y);
    context_.LineTo(down ? x : x + tickLength_, down ? y + tickLength_ : y);
    context_.Stroke();
  };
  // Both ends are left out: with 12 columns i runs from 1 to 47, and every fourth tick meets a
  // grid line.
  for (int i = 1; i < 4 * columns_; ++i) {
    tick(i, v.left + i * q, v.top + 1, true);
    tick(i, v.left + i * q, v.bottom - gap_ + 2, true);
  }
  for (int i = 1; i < 4 * rows_; ++i) {
    tick(i, h.left + 1, h.top + i * q, false);
    tick(i, h.right - gap_ + 2, h.top + i * q, false);
  }
}

void TDW_MatPreviewRenderer::DrawNumbers(const TDW_Rect& h, const TDW_Rect& v) {
  const double p = 96.0 * scale_;
  TDW_Font font;
  font.SetSize(fontSize_ > 0 ? fontSize_ : 1);
  context_.SetFont(font);
  context_.SetLineWidth(2);
  context_.SetColor(kMarks);
  CDW_String text;
  const std::int32_t s = static_cast<std::int32_t>(scale_);
  for (int n = 1; n <= columns_; ++n) {
    text.Format("%d", n);
    // The box is one unit wide and starts half a unit before line n, which centres it on that
    // line. With v.left 88 and scale 1, number 1 gets 136..232, centred on 184.
    const std::int32_t left = static_cast<std::int32_t>(v.left + p / 2 + (n - 1) * p);
    const std::int32_t right = static_cast<std::int32_t>(left + p);
    context_.DrawTextInRect(text.GetText(), TDW_Rect{left, v.top - gap_, right, v.top - 2 * s}, 1);
    context_.DrawTextInRect(text.GetText(), TDW_Rect{left, v.bottom, right, v.bottom + band_ - 3}, 1);
  }
  for (int n = 1; n <= rows_; ++n) {
    text.Format("%d", n);
    const std::int32_t centre = static_cast<std::int32_t>(h.top + n * p);
    const std::int32_t top = centre - fontSize_ / 2;
    const std::int32_t bottom = top + fontSize_;
    context_.DrawTextInRect(text.GetText(), TDW_Rect{h.left - s - fontSize_, top, h.left - s, bottom}, 1);
    context_.DrawTextInRect(text.GetText(), TDW_Rect{h.right + 1, top, h.right + 1 + fontSize_, bottom}, 1);
  }
}

void TDW_MatPreviewRenderer::DrawArrows(const TDW_Rect& mat, const TDW_Rect& h, const TDW_Rect& v) {
  const double half = 96.0 * scale_ / 2;
  context_.SetColor(kMarks);
  // The horizontal case is the other one turned a quarter turn anticlockwise: the arrow points
  // left instead of up, and the corner triangle moves from the lower left to the lower right of
  // the grid.
  if (!horizontal_) {
    const double c = (mat.left + mat.right) / 2.0;
    const double y = mat.top + band_ / 2 + 4;
    context_.MoveTo(c - half, y);
    context_.LineTo(c + half, y);
    context_.LineTo(c, y - 16);
    context_.ClosePath();
    context_.Fill();
    context_.MoveTo(v.left, h.bottom);
    context_.LineTo(v.left + half, h.bottom);
    context_.LineTo(v.left, h.bottom - half);
  } else {
    const double c = (mat.top + mat.bottom) / 2.0;
    const double x = mat.left + band_ / 2 + 8;
    context_.MoveTo(x, c + half);
    context_.LineTo(x, c - half);
    context_.LineTo(x - 16, c);
    context_.ClosePath();
    context_.Fill();
    context_.MoveTo(v.right, h.bottom);
    context_.LineTo(v.right - half, h.bottom);
    context_.LineTo(v.right, h.bottom - half);
  }
  context_.ClosePath();
  context_.Fill();
}

bool TDW_MatPreviewRenderer::DrawPage(const TDW_KoltPage*) { return true; }

bool TDW_MatPreviewRenderer::WritePng(const CDW_FilePath& path, int width, int height) const {
  return context_.WritePngScaled(path, width, height);
}

bool TDW_MatPreviewRenderer::WritePngBytes(int width, int height, std::string& out) const {
  return WriteContextPngBytes(context_, width, height, out);
}

bool WriteContextPngBytes(const CDW_DrawContext& context, int width, int height, std::string& out) {
  out.clear();
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::temp_directory_path(error);
  std::string pattern = (error ? std::string("/tmp") : folder.string()) + "/vrunpreview-XXXXXX";
  // mkstemp writes the chosen characters over the X's, so it needs a writable buffer that ends in
  // a null byte.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int fd = ::mkstemp(name.data());
  if (fd < 0) return false;
  ::close(fd);
  const CDW_FilePath path(name.data());
  bool ok = context.WritePngScaled(path, width, height);
  if (ok) {
    std::size_t length = 0;
    std::unique_ptr<unsigned char[]> bytes(ReadFile(path, length));
    // A null or empty result counts as a failure; the temporary file is removed below either way.
    ok = bytes != nullptr && length > 0;
    if (ok) out.assign(reinterpret_cast<const char*>(bytes.get()), length);
  }
  ::unlink(name.data());
  return ok;
}
