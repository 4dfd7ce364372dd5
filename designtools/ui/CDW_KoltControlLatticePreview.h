// The lattice dialog's preview: bar shapes drawn at one pixel per document unit, centred in the
// control with a margin of 5 % of its width, dark blue bars on white or, inverse, white bars on
// dark blue. The shapes belong to the dialog and must outlive the next ShowObjects or Clear.
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/CDW_ControlBuffered.h"

class CDW_KoltObject;

class CDW_KoltControlLatticePreview : public CDW_ControlBuffered {
 public:
  // Drawing-context colours (red in the lowest byte).
  static constexpr std::uint32_t kWhite = 0x00FFFFFFu;
  static constexpr std::uint32_t kDarkBlue = 0x00880000u;

  CDW_KoltControlLatticePreview() : CDW_ControlBuffered(kWhite) {}

  // Shows the shapes (none for an empty list) and redraws.
  void ShowObjects(const std::vector<CDW_KoltObject*>& shapes, bool inverse);
  // White, nothing drawn.
  void Clear();
  // Size (inches) of the shapes' union of bounds, a zero extent counting as 1; and its top left.
  void GetObjectsSize(double& width, double& height) const;
  void GetObjectsOrigin(double& x, double& y) const;

  const std::vector<CDW_KoltObject*>& GetShownObjects() const { return shapes_; }
  bool IsInverse() const { return inverse_; }

 private:
  void Render();

  std::vector<CDW_KoltObject*> shapes_;  // not owned
  bool inverse_ = false;
};
