// The engrave preview of the engrave settings dialog: the cut preview whose design is what the
// laser will do with the current settings. The objects engraved as raster are drawn into the
// engrave surface (the machine's frame, 96 pixels per inch, mirrored when the settings ask),
// brightened, turned into black and white dots by the grayscale filter with the settings' dither
// and optionally inverted inside their boxes; the objects cut as vectors are outlined in red on top.
//
// Ownership: the settings record is borrowed and must outlive the next build or render; the
// raster and dot images are owned. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/TDW_Matrix3x3.h"
#include "document/CDW_KoltObject.h"
#include "draw/CDW_DrawContext.h"
#include "printcut/ui/CDW_KoltControlCutPreview.h"

class CDW_Image;
class CDW_KoltEngravePreset;

class CDW_KoltControlCutEngravePreview : public CDW_KoltControlCutPreview {
 public:
  static constexpr std::uint32_t kEngraveDesignFlags = 6151;
  static constexpr std::uint32_t kEngraveVectorFlags = 6165;
  static constexpr std::uint32_t kEngraveRasterColour = 0x00ff0000;
  // Red outlines (red in the lowest byte); the alpha byte is ignored.
  static constexpr std::uint32_t kEngraveVectorColour = 0xff0000ff;

  explicit CDW_KoltControlCutEngravePreview(TDW_KoltDocument* document);
  ~CDW_KoltControlCutEngravePreview() override;

  // (Re)creates the engrave surface, (96 a) x (96 b) pixels, cleared.
  void SetupDesignSurface(double a, double b) override;
  // The engrave surface, turned back by -90 degrees unless the mat is vertical.
  void DrawDesign(CDW_DrawContext& context) override;
  std::uint32_t GetDesignDrawFlags() const override { return kEngraveDesignFlags; }
  // No inch grid on the engrave preview.
  void DrawGrid(CDW_DrawContext& context, const TDW_Rect& matRect) override;
  void Relayout() override;

  // Rebuilds the engrave surface from the preview data with the settings; with redraw, renders
  // and invalidates. Nothing without settings.
  void BuildEngravePreview(CDW_KoltEngravePreset* settings, bool redraw);

  const CDW_DrawContext& GetEngraveSurface() const { return surface_; }
  const CDW_Image* GetDotImage() const { return dots_.get(); }
  const CDW_Image* GetRasterImage() const { return raster_.get(); }
  // The merged raster boxes of the last build, in engrave-image pixels (left, top, right, bottom).
  const std::vector<TDW_ObjectRect>& GetRasterBoxes() const { return boxes_; }
  // The box that the last build inverted (engrave-image pixels); empty when none.
  const TDW_ObjectRect& GetInvertedBox() const { return inverted_; }

  // Merges overlapping or touching boxes in one pass, in list order.
  static void MergeBoxes(std::vector<TDW_ObjectRect>& boxes);

 private:
  // The machine transform on the surface, recorded in machine_.
  void ApplyMachineTransform(const double bounds[4], double a, double b);
  void InvertDots(const CDW_KoltEngravePreset& settings);

  CDW_DrawContext surface_;
  CDW_KoltEngravePreset* settings_ = nullptr;  // not owned
  std::unique_ptr<CDW_Image> raster_;
  std::unique_ptr<CDW_Image> dots_;
  TDW_Matrix3x3 machine_;
  std::vector<TDW_ObjectRect> boxes_;
  TDW_ObjectRect inverted_;
};
