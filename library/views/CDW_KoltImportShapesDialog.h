// The modal import-shapes dialog "IDD_IMPORT_SHAPES" (dialog id 2932) that the design view's
// button menu runs over the library window. Main thread only.
#pragma once

#include <cstdint>

#include "framework/CDW_Dialog.h"

class CDW_KoltMyLibraryHost;

class CDW_KoltImportShapesDialog : public CDW_Dialog {
 public:
  static constexpr std::int32_t kDialogId = 2932;
  static constexpr const char* kWindowName = "IDD_IMPORT_SHAPES";

  // mainWindow borrowed (may be null).
  explicit CDW_KoltImportShapesDialog(CDW_KoltMyLibraryHost* mainWindow) : mainWindow_(mainWindow) {}

  bool OnCommand(std::uint32_t id, EventRef* event) override;
  CDW_KoltMyLibraryHost* GetMainWindow() const { return mainWindow_; }

 private:
  CDW_KoltMyLibraryHost* mainWindow_;
};
