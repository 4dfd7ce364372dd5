// The rhinestone object: stones laid along the outline of its source object or in rows filling it
// (TDW_StoneLayout), one square box per stone, one circular outline contour per stone as its own
// geometry (what is cut and hit-tested), and a tinted copy of the chosen stone shape.
//
// Units: settings in millimetres, boxes and contours in document units (1/96 inch). Ownership: the
// source is not owned; the boxes, the flattened source and the stone graphic are. Main thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "designtools/RhinestoneLayout.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/TDW_RhinestoneSettings.h"

class CDW_DrawContext;
class TDW_Stone;

class CDW_KoltObjectRhinestone : public CDW_KoltObjectShape {
 public:
  CDW_KoltObjectRhinestone();
  ~CDW_KoltObjectRhinestone() override;

  CDW_KoltObject* NewSameKind() const override { return new CDW_KoltObjectRhinestone; }
  void CopyExtraFrom(const CDW_KoltObject& source) override;
  // flags 2 keeps the id; flags 1 keeps the matrix stored (not applied), otherwise identity;
  // attrFlags 0x10 copies the name and library name. The copy has the settings, the graphic and its
  // offsets and the fill colour, but no stones and no source: its owner builds it again.
  CDW_KoltObject* Clone(int flags, int attrFlags) const override;

  // As a single stone standing in a document: the settings are copied and one stone of their size
  // is placed with its box's top left at the object's top left. False for settings that are none or
  // not rhinestone settings.
  bool SetRhinestoneSettings(const TDW_ObjectRecord* settings, bool rebuild) override;
  // Its own settings, never null.
  const TDW_ObjectRecord* GetRhinestoneSettings() const override { return &settings_; }
  // A single stone that was resized takes its width as the stone size, at the same top left.
  void RebuildSingleStone();

  // Output hooks: for stones of at most 5 mm a copy laid out with straight-segment stone outlines
  // is made (replacing the previous one) and kept until this object goes. Both answer false.
  bool FirstOutputHook(int value);
  bool SecondOutputHook(int value);
  const CDW_KoltObjectRhinestone* GetPolylineCopy() const { return polylineCopy_.get(); }

  // Lays the stones out for the source's outline (its shadow outline when it has a shadow style).
  // False for a null argument or a source without contours; true otherwise, also when the settings
  // place nothing (a size or spacing that is not finite or below 0.1 mm).
  bool Build(CDW_KoltObject* source, const TDW_RhinestoneSettings* settings);
  // Places the stones again from the flattened source and the settings.
  void Place();
  // The box of one stone centred on (x, y) unless it touches a placed box.
  bool TryPlaceStone(double x, double y);
  // The stone shape, tinted and fitted to one stone, and one outline per stone.
  void BuildStoneGraphic();
  void AddStoneOutline(const TDW_StoneBox& box);
  void AddPolylineOutline(const TDW_StoneBox& box);

  // Draws the stone graphic at every stone (its left edge on the stone's, centred vertically),
  // unless the flags ask for outlines alone (0x400 or 0x800).
  void DrawStones(CDW_DrawContext& context, std::uint32_t flags);
  // Scales uniformly by the factor that departs more from 1 (sy when both depart alike).
  void ResizeUniform(double sx, double sy);

  std::size_t GetStoneCount() const { return boxes_.size(); }
  const std::vector<TDW_StoneBox>& GetStoneBoxes() const { return boxes_; }
  // True when the last build stopped at TDW_StoneLayout::kMaxStones.
  bool IsCapped() const { return capped_; }
  const TDW_RhinestoneSettings& GetSettings() const { return settings_; }
  CDW_KoltObject* GetStoneGraphic() const { return graphic_.get(); }
  void GetGraphicOffset(double& x, double& y) const {
    x = graphicOffsetX_;
    y = graphicOffsetY_;
  }
  CDW_KoltObject* GetRhinestoneSource() const { return source_; }

 private:
  std::vector<TDW_StoneBox> boxes_;
  TDW_RhinestoneSettings settings_;
  double graphicOffsetX_ = 0.0;
  double graphicOffsetY_ = 0.0;
  std::vector<TDW_StoneContour> flattened_;
  double flattenedBounds_[4] = {0, 0, 0, 0};
  std::unique_ptr<CDW_KoltObject, void (*)(CDW_KoltObject*)> graphic_{nullptr, [](CDW_KoltObject* o) {
                                                                          if (o != nullptr) o->DeleteSelf();
                                                                        }};
  CDW_KoltObject* source_ = nullptr;
  std::unique_ptr<CDW_KoltObjectRhinestone, void (*)(CDW_KoltObjectRhinestone*)> polylineCopy_{
      nullptr, [](CDW_KoltObjectRhinestone* o) {
        if (o != nullptr) o->DeleteSelf();
      }};
  TDW_StoneLayout layout_;
  bool capped_ = false;

  bool BuildPolylineCopy();
};

// Tints every child of a stone graphic toward the colour (0x00RRGGBB as the objects keep it): each
// channel becomes (child + colour) / 2; pure white children stay white.
void TintStoneGraphic(CDW_KoltObject& graphic, std::uint32_t colour);

// The stone a settings record stands for: its named stone in catalogue 0, else stone 0 of that
// catalogue; null when there is none.
const TDW_Stone* ResolveStone(const TDW_RhinestoneSettings& settings);

// Registers the object services' rhinestone builders. Called once at start-up.
void RegisterRhinestoneBuilder();
