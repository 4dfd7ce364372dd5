/*
 * Fallback for exporters without their own Export: it reports failure.
 */
#include "formats/CDW_KoltObjectExporter.h"

bool CDW_KoltObjectExporter::Export(TDW_KoltDocument*, TDW_KoltPage*, const CDW_FilePath&, TDW_ExportOptions*) {
  return false;
}
