// The Raster pane of the engrave settings dialog: the halftone settings of raster engraving.
// Its controls come later; until then it shows its nib window and accepts what it holds.
#pragma once

#include "engrave/ui/CDW_KoltEngraveSettingsPane.h"

class CDW_KoltEngraveSettingsPane_Raster : public CDW_KoltEngraveSettingsPane {
 public:
  using CDW_KoltEngraveSettingsPane::CDW_KoltEngraveSettingsPane;
};
