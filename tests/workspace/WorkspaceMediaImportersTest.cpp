/*
 * Registers the workspace's media importers with disableQuicktime off and then on, and checks how
 * many importers there are and which one, if any, is found for a .pdf path.
 */
#include <gtest/gtest.h>

#include "base/CDW_FilePath.h"
#include "framework/TDW_AppSettings.h"
#include "raster/importers/TDW_MediaImporterRegistry.h"
#include "workspace/window/CDW_KoltWorkspaceUI.h"

namespace {

TEST(WorkspaceMediaImporters, TheMediaFrameworkComesFirstUnlessTurnedOff) {
  const bool saved = GetAppSettings().disableQuicktime;
  struct Case {
    bool disabled;
    int pdfKind;  // 0: no importer for the extension
    int importers;
  };
  for (const Case c : {Case{false, CDW_MediaImporter::kKindQuickTime, 6}, Case{true, 0, 5}}) {
    SCOPED_TRACE(c.disabled);
    // Destroying the registries before each round keeps the importers of the round before out of
    // the count.
    DestroyMediaImporterRegistries();
    GetAppSettings().disableQuicktime = c.disabled;
    CDW_KoltWorkspaceUI::RegisterMediaImporters();
    const TDW_MediaImporterRegistry* registry = FindMediaImporterRegistry(nullptr);
    ASSERT_NE(registry, nullptr);
    EXPECT_EQ(registry->GetImporterCount(), c.importers);
    const CDW_MediaImporter* pdf = registry->FindByExtension(CDW_FilePath("/tmp/drawing.pdf"), false, 1);
    EXPECT_EQ(pdf ? pdf->GetKind() : 0, c.pdfKind);
    EXPECT_EQ(registry->FindByExtension(CDW_FilePath("/tmp/drawing.pdf"), false, 0), nullptr);
  }
  // The registries and the setting outlive the test, so both are put back for the tests that
  // follow.
  DestroyMediaImporterRegistries();
  GetAppSettings().disableQuicktime = saved;
}

}  // namespace
