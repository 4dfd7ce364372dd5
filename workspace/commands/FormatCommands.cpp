// The main window's commands of the vector file formats that run a dialog of their own.
#include "base/CDW_FilePath.h"
#include "canvas/CDW_KoltControlMatUI.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "formats/CDW_KoltObjectExporter.h"
#include "formats/plt/CDW_KoltObjectExporterPlt.h"
#include "formats/ui/CDW_KoltBatchFcmDialog.h"
#include "formats/ui/CDW_KoltExportPltOptionsDialog.h"
#include "framework/InterfaceBundle.h"
#include "framework/TDW_AppSettings.h"
#include "workspace/window/CDW_KoltWorkspaceUI.h"

// Runs the batch dialog from the heap and deletes it once the modal run returns, so nothing may
// hold on to it afterwards. The canvas tools are reset first, before the dialog takes over.
void CDW_KoltWorkspaceUI::ShowBatchFcm() {
  if (CDW_KoltControlMatUI* canvas = GetCanvas()) canvas->ResetTools();
  auto* dialog = new CDW_KoltBatchFcmDialog();
  RunDialogModal(*dialog, "IDD_BATCH_FCM", CDW_KoltBatchFcmDialog::kDialogId, GetWindow());
  delete dialog;
}

// Starts from a fresh struct, so values left from an earlier export do not carry over.
// RunPltExportOptions and WritePltExport work on the same type.
void CDW_KoltWorkspaceUI::InitPltExportOptions(TDW_ExportOptions& options) {
  options = TDW_ExportOptions();
  // As the SVG export: svg_dpi 1 is 90 dots per inch, every other index 72.
  options.resolution = GetAppSettings().svgDpi == 1 ? 90.0 : 72.0;
}

// The dialog gets a pointer to the caller's struct, which must stay alive through the run. Only an
// OK result gives true.
bool CDW_KoltWorkspaceUI::RunPltExportOptions(TDW_ExportOptions& options) {
  CDW_KoltExportPltOptionsDialog dialog(&options);
  return dialog.DoModal(GetMainNibRef(), CDW_KoltExportPltOptionsDialog::kWindowName, GetWindow(),
                        CDW_KoltExportPltOptionsDialog::kDialogId) == kDialogResultOk;
}

// Needs both a document and a current page, and without either gives false before an exporter is
// made.
bool CDW_KoltWorkspaceUI::WritePltExport(const CDW_FilePath& path, TDW_ExportOptions& options) {
  TDW_KoltDocument* document = GetDocument();
  TDW_KoltPage* page = GetCurrentPage();
  if (document == nullptr || page == nullptr) return false;
  CDW_KoltObjectExporterPlt exporter;
  return exporter.Export(document, page, path, &options);
}
