/*
 * Creates the vertical, path and arched texts and supplies the page with the operations special to
 * them. The makers all go through NewLayoutText, which picks the class and, for a path text, ties
 * it to the guide of its source. The other callbacks receive a plain object, find the concrete
 * text by a cast and answer false or 0 when it is of another kind. RegisterTextLayouts puts both
 * groups in place.
 */
#include "text/TextLayouts.h"

#include <cmath>
#include <cstdint>

#include "document/CDW_KoltObjectPath.h"
#include "document/TDW_KoltPageTextServices.h"
#include "text/CDW_KoltObjectGroupTextArch.h"
#include "text/CDW_KoltObjectGroupTextPath.h"
#include "text/CDW_KoltObjectGroupTextVertical.h"
#include "text/TextLayoutSupport.h"
#include "text/TextServices.h"

namespace {

CDW_KoltObjectGroupText* MakeVerticalText(CDW_KoltObject* /*pathSource*/) {
  return NewLayoutText(1, nullptr);
}
CDW_KoltObjectGroupText* MakePathText(CDW_KoltObject* pathSource) { return NewLayoutText(2, pathSource); }
CDW_KoltObjectGroupText* MakeArchText(CDW_KoltObject* /*pathSource*/) { return NewLayoutText(3, nullptr); }

// A guide asks its owner by a plain pointer; a text that is gone is not touched. Only texts along
// a path or an arc lay themselves out again.
void LayoutRebuildGuide(CDW_KoltObject* text) {
  // The lookup compares the address only and reads nothing from the object, so it has to come
  // before the cast and the call.
  if (text == nullptr || !kolt_text_layout::IsLiveText(text)) return;
  static_cast<CDW_KoltObjectGroupText*>(text)->RebuildGuide();
}

bool LayoutSetEditor(CDW_KoltObject* text, CDW_KoltObjectPath* guide) {
  auto* path = dynamic_cast<CDW_KoltObjectGroupTextPath*>(text);
  return path != nullptr && path->SetGuidePath(guide);
}

bool LayoutIsPathReady(CDW_KoltObject* text, double length) {
  auto* object = dynamic_cast<CDW_KoltObjectGroupText*>(text);
  // This also sets something: the length goes to SetPathStart, whose answer is returned.
  return object != nullptr && object->SetPathStart(length);
}

bool LayoutSetArchSetting(CDW_KoltObject* text, int setting, double value) {
  auto* arch = dynamic_cast<CDW_KoltObjectGroupTextArch*>(text);
  // Whole-degree and type values are converted to integers: a value that is not finite is refused.
  if (arch == nullptr || !std::isfinite(value)) return false;
  // Converting a double outside the integer range is undefined, so it is refused first. Setting 2,
  // the radius, stays a double and skips the test. Fractions are cut: 45.9 becomes 45.
  if (setting != 2 && (value < INT32_MIN || value > INT32_MAX)) return false;
  switch (setting) {
    case 0:
      arch->SetArchType(static_cast<std::int32_t>(value), true);
      return true;
    case 1:
      return arch->SetArchAngle(static_cast<std::int32_t>(value), true);
    case 2:
      return arch->SetArchRadius(value, true);
    default:
      return false;
  }
}

double LayoutPathStartOf(const CDW_KoltObject* text) {
  const auto* object = dynamic_cast<const CDW_KoltObjectGroupText*>(text);
  return object != nullptr ? object->GetPathStart() : 0.0;
}

double LayoutDefaultArchRadius() { return CDW_KoltObjectGroupTextArch::GetDefaultRadius(); }

}  // namespace

CDW_KoltObjectGroupText* NewLayoutText(int layout, CDW_KoltObject* pathSource) {
  switch (layout) {
    case CDW_KoltObjectGroupText::kLayoutVertical:
      return new CDW_KoltObjectGroupTextVertical;
    case CDW_KoltObjectGroupText::kLayoutPath: {
      auto* text = new CDW_KoltObjectGroupTextPath;
      // Without a source the text is returned with no guide; the project reader asks for it this
      // way.
      if (pathSource == nullptr) return text;
      // The guide has to be built before GuideOf can be expected to find one.
      CDW_KoltObjectPath::BuildGuideFor(*pathSource, false);
      CDW_KoltObjectPath* guide = CDW_KoltObjectPath::GuideOf(*pathSource);
      if (guide == nullptr || !text->SetGuidePath(guide)) {
        // The text has not reached a caller yet, so it is freed here when no guide can be
        // attached.
        delete text;
        return nullptr;
      }
      return text;
    }
    case CDW_KoltObjectGroupText::kLayoutArch:
      return new CDW_KoltObjectGroupTextArch(CDW_KoltObjectGroupTextArch::GetDefaultRadius(),
                                             CDW_KoltObjectGroupTextArch::GetDefaultArchType());
    default:
      return nullptr;
  }
}

void RegisterTextLayouts() {
  SetTextLayoutMaker(CDW_KoltObjectGroupText::kLayoutVertical, &MakeVerticalText);
  SetTextLayoutMaker(CDW_KoltObjectGroupText::kLayoutPath, &MakePathText);
  SetTextLayoutMaker(CDW_KoltObjectGroupText::kLayoutArch, &MakeArchText);
  // Starts from the current table, so entries filled by RegisterTextServices survive and the two
  // registrations can run in either order.
  TDW_TextServices services = TextServices();
  services.rebuildGuide = &LayoutRebuildGuide;
  services.setEditor = &LayoutSetEditor;
  services.isPathReady = &LayoutIsPathReady;
  services.setArchSetting = &LayoutSetArchSetting;
  services.pathStartOf = &LayoutPathStartOf;
  services.defaultArchRadius = &LayoutDefaultArchRadius;
  SetTextServices(services);
}
