/*
 * Shows the ruler tool's measurements while the section is visible. OnShow makes the section the
 * tool's sink, the tool's readouts then arrive in ShowMeasurement, and hiding takes the section
 * out again. The overload with coordinates formats a readout first and passes it to the same
 * method.
 */
#include "canvas/footer/CDW_KoltFooterSectionUI_ToolRuler.h"

#include "canvas/CDW_KoltControlMatUI.h"
#include "canvas/tools/CDW_KoltToolUI.h"
#include "document/TDW_KoltDocument.h"

namespace {
// Text i shows string i of the array in ShowMeasurement, so both must keep the order position,
// size, distance, angle.
constexpr std::uint32_t kRulerTexts[4] = {CDW_KoltFooterSectionUI_ToolRuler::kPositionText,
                                          CDW_KoltFooterSectionUI_ToolRuler::kSizeText,
                                          CDW_KoltFooterSectionUI_ToolRuler::kDistanceText,
                                          CDW_KoltFooterSectionUI_ToolRuler::kAngleText};
}  // namespace

bool CDW_KoltFooterSectionUI_ToolRuler::BindControls() {
  for (int i = 0; i < 4; ++i) BindControl(kRulerTexts[i], texts_[i]);
  return true;
}

void CDW_KoltFooterSectionUI_ToolRuler::UpdateFromSettings() {
  for (CDW_ControlStaticText& text : texts_) text.Clear(true);
}

CDW_KoltToolUI_Ruler* CDW_KoltFooterSectionUI_ToolRuler::FindRulerTool() const {
  CDW_KoltControlMatUI* canvas = GetCanvas();
  return canvas != nullptr ? dynamic_cast<CDW_KoltToolUI_Ruler*>(canvas->GetTool(kToolRuler)) : nullptr;
}

void CDW_KoltFooterSectionUI_ToolRuler::OnShow(bool shown) {
  if (shown) {
    registered_ = FindRulerTool();
    if (registered_ != nullptr) registered_->SetMeasurementSink(this);
    return;
  }
  // The canvas may hold a different ruler tool by now, so the kept pointer is compared with the
  // current tool before it is followed. A sink that someone else has set since then is left in
  // place.
  if (registered_ != nullptr && registered_ == FindRulerTool() && registered_->GetMeasurementSink() == this)
    registered_->SetMeasurementSink(nullptr);
  registered_ = nullptr;
}

void CDW_KoltFooterSectionUI_ToolRuler::ShowMeasurement(double x1, double y1, double x2, double y2) {
  const TDW_KoltDocument* document = GetDocument();
  ShowMeasurement(FormatRulerReadout({x1, y1}, {x2, y2}, document != nullptr ? document->units : 0));
}

void CDW_KoltFooterSectionUI_ToolRuler::ShowMeasurement(const TDW_RulerReadout& readout) {
  const std::string* texts[4] = {&readout.position, &readout.size, &readout.distance, &readout.angle};
  // Each text takes at most 31 characters, so a string of 40 loses its last 9.
  for (int i = 0; i < 4; ++i) texts_[i].SetText(texts[i]->substr(0, 31).c_str(), true);
}
