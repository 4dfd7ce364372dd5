// What the library window and its panes ask of the main window that owns them. The main window
// implements it; the library sees nothing else of it, so the library builds below the main
// window. Main thread only.
#pragma once

#include <cstdint>

#include "windowing/CarbonTypes.h"

class CDW_FilePath;
class CDW_KoltObject;
struct TDW_DigiKeyStore;

class CDW_KoltLibraryWindowOwner {
 public:
  virtual ~CDW_KoltLibraryWindowOwner() = default;

  // Places a design object on the current page as one add-object undo step and selects it.
  // Placement flags as the main window's AddObject: 64 digital designs and inserted objects, 65
  // SVG entries and patterns, 1 projects. With bit 0x1 a copy is placed and the caller keeps the
  // object; without it the page takes the object, which is deleted when nothing could take it
  // (no document).
  virtual bool AddLibraryObject(CDW_KoltObject* object, std::uint32_t placementFlags) = 0;
  // Opens a project file as a document through the document action that first asks whether to
  // save a modified document; false when the user cancelled or the file could not be opened.
  virtual bool OpenProjectAskingToSave(const CDW_FilePath& path) = 0;
  // Shows a local HTML page (the instructions of a design) in the help page window and brings it
  // to the front; false when the page cannot be shown.
  virtual bool ShowHelpPage(const CDW_FilePath& page) = 0;
  // The reading context handed to digital-file reads.
  virtual const TDW_DigiKeyStore* GetDigiKeyStore() = 0;
  // The main window itself (a parent for sheets); may be null.
  virtual WindowRef GetOwnerWindow() = 0;
};
