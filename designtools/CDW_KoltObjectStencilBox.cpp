/*
 * Names the box, reads the cut points of its lines as pairs of ends in inches, and applies a
 * stencil bridge along each pair. Build has to come first, since LayBridges takes both the objects
 * and the lines from the base class.
 */
#include "designtools/CDW_KoltObjectStencilBox.h"

#include "shapes/CDW_KoltObjectUtilsStencilBridge.h"

CDW_KoltObjectStencilBox::CDW_KoltObjectStencilBox() = default;

CDW_KoltObjectStencilBox::~CDW_KoltObjectStencilBox() = default;

CDW_KoltObject* CDW_KoltObjectStencilBox::NewSameKind() const { return new CDW_KoltObjectStencilBox(); }

bool CDW_KoltObjectStencilBox::Build(const std::vector<CDW_KoltObject*>* objects, double marginX, double marginY) {
  CDW_String name;
  name.SetText("<Stencil>");
  SetName(name);
  return SetObjects(objects, marginX, marginY);
}

std::vector<std::pair<CDW_PointD, CDW_PointD>> CDW_KoltObjectStencilBox::GetStretches() const {
  std::vector<std::pair<CDW_PointD, CDW_PointD>> out;
  for (const std::vector<TDW_StencilBridgeLine*>* lines : {&GetVerticalLines(), &GetHorizontalLines()}) {
    for (const TDW_StencilBridgeLine* line : *lines) {
      const std::vector<double>& c = line->cutPoints;
      // Takes the crossings two at a time and drops an odd one at the end: 96, 192 and 288 give a
      // single stretch from 1 to 2 inches.
      for (std::size_t i = 0; i + 1 < c.size(); i += 2) {
        const double a = c[i] / UnitsPerInch, b = c[i + 1] / UnitsPerInch;
        if (line->IsHorizontal())
          out.emplace_back(CDW_PointD(a, line->y), CDW_PointD(b, line->y));
        else
          out.emplace_back(CDW_PointD(line->x, a), CDW_PointD(line->x, b));
      }
    }
  }
  return out;
}

std::int32_t CDW_KoltObjectStencilBox::LayBridges(TDW_KoltPage* page, double width, bool cutMode) const {
  if (page == nullptr || GetObjects() == nullptr) return 0;
  // One bridge object serves all stretches, so that it can carry replaced objects over from one
  // Apply to the next.
  CDW_KoltObjectUtilsStencilBridge bridge;
  bridge.AddObjects(*GetObjects(), 0);
  std::int32_t changed = 0;
  for (const auto& [start, end] : GetStretches()) changed += bridge.Apply(page, start, end, width, cutMode);
  return changed;
}
