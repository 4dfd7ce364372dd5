// The Stamp pane of the engrave settings dialog: the stamp shoulder and pitch.
// Its controls come later; until then it shows its nib window and accepts what it holds.
#pragma once

#include "engrave/ui/CDW_KoltEngraveSettingsPane.h"

class CDW_KoltEngraveSettingsPane_Stamp : public CDW_KoltEngraveSettingsPane {
 public:
  using CDW_KoltEngraveSettingsPane::CDW_KoltEngraveSettingsPane;
};
