// The Pens pane of the engrave settings dialog: the laser pens of the preset (power, speed and passes per
// colour). Its controls come later; until then it shows its nib window and accepts what it holds.
#pragma once

#include "engrave/ui/CDW_KoltEngraveSettingsPane.h"

class CDW_KoltEngraveSettingsPane_Pens : public CDW_KoltEngraveSettingsPane {
 public:
  using CDW_KoltEngraveSettingsPane::CDW_KoltEngraveSettingsPane;
};
