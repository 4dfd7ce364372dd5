// The Advanced pane of the engrave settings dialog: placement, borders, scaling and the rotary attachment.
// Its controls come later; until then it shows its nib window and accepts what it holds.
#pragma once

#include "engrave/ui/CDW_KoltEngraveSettingsPane.h"

class CDW_KoltEngraveSettingsPane_Advanced : public CDW_KoltEngraveSettingsPane {
 public:
  using CDW_KoltEngraveSettingsPane::CDW_KoltEngraveSettingsPane;
};
