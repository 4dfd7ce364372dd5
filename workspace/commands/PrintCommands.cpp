// The main window's print commands: print the current page ('prnt') and page setup ('page').
// The print-outlines switch ('mPrO') and the preview options ('mPro') are with the view and
// preview commands.
#include "printcut/TDW_PrintPages.h"
#include "printcut/ui/CDW_Printer.h"
#include "workspace/window/CDW_KoltWorkspaceDialog.h"

CDW_Printer& CDW_KoltWorkspaceDialog::GetPrinter() {
  if (printer_ == nullptr) printer_ = std::make_unique<CDW_Printer>();
  if (printerTakesDefault_) {
    printerTakesDefault_ = false;
    printer_->RefreshFromDefaultPrinter();
  }
  return *printer_;
}

void CDW_KoltWorkspaceDialog::ShowPageSetup() { GetPrinter().PageSetup(GetWindow()); }

void CDW_KoltWorkspaceDialog::PrintDesign(std::int32_t flags) { PrintDesign(GetDocument(), flags | kPrintFlagRender); }

bool CDW_KoltWorkspaceDialog::Print(TDW_KoltDocument* document) { return PrintDesign(document, kPrintFlagRender); }

bool CDW_KoltWorkspaceDialog::PrintDesign(TDW_KoltDocument* document, std::int32_t flags) {
  if (document == nullptr) document = GetDocument();
  return ::PrintDesign(GetPrinter(), document, flags, GetWindow());
}
