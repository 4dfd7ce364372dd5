// What the controller dialogs need of the window that opens them. The main window lies above the
// device dialogs, so they reach it only through this interface. Main thread only.
#pragma once

#include "windowing/CarbonTypes.h"

class TDW_KoltDocument;
class TDW_KoltPage;

class CDW_KoltControllerOwner {
 public:
  virtual ~CDW_KoltControllerOwner() = default;
  virtual TDW_KoltDocument* GetDocument() = 0;
  virtual TDW_KoltPage* GetCurrentPage() = 0;
  virtual WindowRef GetMainWindowRef() = 0;
};
