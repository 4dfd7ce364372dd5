// What the scan-and-cut dialog needs of the main window above this library: the document, the
// window to put alerts over, the canvas's tools and the placing of the straightened picture.
// Main thread only.
#pragma once

#include "windowing/CarbonTypes.h"

class CDW_KoltObject;
class TDW_KoltDocument;

class CDW_KoltScanCutHost {
 public:
  virtual ~CDW_KoltScanCutHost() = default;

  virtual TDW_KoltDocument* GetDocument() = 0;
  virtual WindowRef GetMainWindowRef() = 0;
  // The canvas's tools start over (a tool in the middle of an edit lets go).
  virtual void ResetCanvasTools() = 0;
  // Places the object on the current page, selected, in one undo step; the page owns it from
  // then on. False when it could not be placed (the object stays the caller's).
  virtual bool PlaceObject(CDW_KoltObject* object) = 0;
};
