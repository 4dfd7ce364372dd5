// The program's entry: the application framework's start-up, event loop and shutdown, with the
// cutter families of this program and the workspace window as the main window.
#include <malloc.h>

#include <cstdint>

#include "base/CDW_FilePath.h"
#include "canvas/tools/CDW_KoltObjectShapeFreehandBrush.h"
#include "cutting/ui/CutterFamilies.h"
#include "designtools/CDW_KoltObjectPierce.h"
#include "designtools/CDW_KoltObjectRhinestone.h"
#include "designtools/GradientFactory.h"
#include "designtools/LineFill.h"
#include "document/CDW_KoltObjectImage.h"
#include "document/CDW_KoltObjectShape.h"
#include "engrave/ui/EngraverFamilies.h"
#include "framework/ApplicationStartup.h"
#include "raster/importers/TDW_MediaImporterRegistry.h"
#include "raster/trace/CDW_TraceBitmap4.h"
#include "shapes/CDW_KoltObjectUtilsBoolOp.h"
#include "shapes/CDW_KoltObjectUtilsOffset.h"
#include "shapes/CDW_KoltObjectUtilsPath.h"
#include "shapes/LatticeOutline.h"
#include "shapes/OutputPreparation.h"
#include "workspace/window/CDW_KoltWorkspaceDialog.h"

namespace {
CDW_KoltMainWindow* NewWorkspaceWindow() { return new CDW_KoltWorkspaceDialog(); }

// Once the window is up, large blocks come from the heap again and are kept for reuse, as the
// allocator would have it: a view's back buffer is made for every paint, and a fresh mapping each
// time would fault in and clear its pages again on every frame.
void KeepLargeBlocksForReuse(CDW_KoltMainWindow*) {
  mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
  mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
}
}  // namespace

int main(int argc, char** argv) {
  // While the window is made, blocks of 128 KB and more (the canvas layers, the panels'
  // pictures) come from their own mappings, handed back whole when freed. Left to itself the
  // allocator raises that threshold after the first such block is freed, and the next ones,
  // cleared on the heap, stay resident: the canvas alone re-creates its layers three times while
  // the window settles.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
  SetMainWindowShownHook(KeepLargeBlocksForReuse);
  // Start-up fills the defaults cutter list before the main window exists.
  RegisterCutterFamilies();
  RegisterEngraverFamilies();
  RegisterGradientFactory();
  RegisterImageObjectService();
  RegisterPictureFileService();
  RegisterPathConversionServices();
  RegisterEraseOperation();
  SetStampTracer(TraceInkMask);
  RegisterShadowOutlineBuilder();
  RegisterLatticeBuilder();
  RegisterRhinestoneBuilder();
  RegisterLineFillBuilder();
  RegisterPierceBuilder();
  RegisterOutputPreparationServices();
  SetMainWindowFactory(NewWorkspaceWindow);
  return RunProgram(argc, argv);
}
