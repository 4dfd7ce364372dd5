// A line drawn across the middle of the control with a dash pattern, 4 pixels in from either
// side, one screen point per pattern unit. Without a style the line is solid. The style is not
// owned and must outlive the next SetStyle. Main thread only.
#pragma once

#include <utility>
#include <vector>

#include "framework/CDW_ControlBuffered.h"

struct TDW_DashStyle;

class CDW_KoltControlLineStylePreview : public CDW_ControlBuffered {
 public:
  // Drawing-context colours (red in the lowest byte).
  static constexpr std::uint32_t kWhite = 0x00FFFFFFu;
  static constexpr std::uint32_t kBlack = 0x00000000u;
  static constexpr int kInset = 4;
  // Longer lengths are drawn this long: far past any control, still an int.
  static constexpr int kLongestStep = 1000000;

  CDW_KoltControlLineStylePreview() : CDW_ControlBuffered(kWhite) {}

  bool OnAttached() override;
  // Stores the style (or none) and redraws.
  void SetStyle(const TDW_DashStyle* style);
  const TDW_DashStyle* GetStyle() const { return style_; }
  // Paints the buffer: white, then the line through the middle.
  void DrawPreview();

  // The x ranges (from, to) of the dashes across [left + 4, right - 4): a dash that starts before
  // the end is drawn in full; every length moves on by its whole part, at least one point and at most kLongestStep.
  static std::vector<std::pair<int, int>> DashSpans(const TDW_DashStyle* style, int left, int right);

 private:
  void DrawDashes(int left, int right, int y);

  const TDW_DashStyle* style_ = nullptr;
};
