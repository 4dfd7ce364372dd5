// The Paper pane of the engrave settings dialog: the engraving field and the document's mat.
// Its controls come later; until then it shows its nib window and accepts what it holds.
#pragma once

#include "engrave/ui/CDW_KoltEngraveSettingsPane.h"

class CDW_KoltEngraveSettingsPane_Paper : public CDW_KoltEngraveSettingsPane {
 public:
  using CDW_KoltEngraveSettingsPane::CDW_KoltEngraveSettingsPane;

  // After a model change: true when the document's mat was changed to suit the new model.
  virtual bool CheckModel() { return false; }
};
