// CDW_KoltObjectPattern (kind 13, as image objects): the companion that a design object with a
// pattern fill keeps as its pattern fill object. It holds a copy of the fill record and the filled
// object (its owner, not owned), and its outline is one tile of the fill. It is never part of the
// object tree and is never cut. The tiling itself is drawn by TDW_PatternFill::Draw.
//
// TDW_PatternCatalog: a small process-wide list of catalogue records keyed by id.
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "document/CDW_KoltObjectShape.h"
#include "document/TDW_PatternFill.h"

class CDW_DrawContext;
class CDW_Image;

class CDW_KoltObjectPattern : public CDW_KoltObjectShape {
 public:
  CDW_KoltObjectPattern();
  ~CDW_KoltObjectPattern() override;

  bool CanBeCut() const override { return false; }
  CDW_KoltObject* NewSameKind() const override;

  // Copies the fill, stores the owner and makes the outline one tile (tile width by tile height,
  // at 96 units per inch) from (0, 0). True.
  bool SetPattern(const TDW_PatternFill& fill, CDW_KoltObject* owner);
  const TDW_PatternFill& GetFill() const { return fill_; }
  CDW_KoltObject* GetOwner() const { return owner_; }
  // Companions made from a record alone know no owner until the object that keeps them says so.
  void SetOwner(CDW_KoltObject* owner) { owner_ = owner; }

  // The tiling for the owner (1 x 1 inch without one) at the output resolution, as a 32-bit image
  // of the tiling area whose top left is the owner's top left. The stored copy of the picture is
  // used, the working picture when there is none. False, image left empty, when it cannot be drawn.
  bool RenderToImage(CDW_Image& image);
  // Paints the tiling for the owner (the owner given here when it has none yet) with its top left
  // at the owner's top left, through the context's transform and clip, scaled by alpha. Tiles are
  // drawn at the density the transform gives an inch, so every output gets tiles of its own
  // resolution; only their repeating cell is drawn into a surface, kept for the next paint at
  // the same density. False, nothing painted, when the tiling cannot be drawn.
  bool PaintTiling(CDW_DrawContext& context, CDW_KoltObject& owner, double alpha);
  // The pixels per inch of the last RenderToImage.
  double GetRenderedResolutionX() const { return renderedX_; }
  double GetRenderedResolutionY() const { return renderedY_; }

 private:
  TDW_PatternFill fill_;
  CDW_KoltObject* owner_ = nullptr;
  double renderedX_ = 96.0;
  double renderedY_ = 96.0;
  // The repeating cell of the last paint and the density it was drawn at. Laser bands are drawn
  // on the send worker while the window may paint the canvas, so the fill and the cell are locked.
  std::mutex paintLock_;
  std::unique_ptr<CDW_DrawContext> cell_;
  double cellX_ = 0;
  double cellY_ = 0;
  bool cellStale_ = true;
};

// Fills the pattern-fill members of ObjectServices() (the companion object, its record and the
// record's stream form); called once at start-up.
void RegisterPatternFillServices();

struct TDW_PatternCatalog {
  std::int32_t id = 0;
  std::vector<CDW_String> items;  // nothing fills it yet
};

// A new record with this id, or null when one exists already.
TDW_PatternCatalog* RegisterPatternCatalog(std::int32_t id);
TDW_PatternCatalog* FindPatternCatalog(std::int32_t id);
