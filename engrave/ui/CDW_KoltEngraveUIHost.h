// What the engrave front end needs of the main window beyond the cut front end's needs: the
// runner of the engrave settings dialog. Main thread only.
#pragma once

#include "cutting/ui/CDW_KoltCutHost.h"

class CDW_KoltEngraveUIHost : public CDW_KoltCutHost {
 public:
  ~CDW_KoltEngraveUIHost() override = default;
  // Runs "IDD_ENGRAVE" (2207) modally over the main window, deletes the dialog and hands the
  // answer to the engrave front end's OnSettingsResult; false, nothing run, for a null dialog.
  virtual bool RunEngraveDialog(CDW_Dialog* dialog) = 0;
};
