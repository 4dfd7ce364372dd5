/*
 * Checks that the machine pictures behind the cut preview load at their expected sizes and that
 * whole cutter drawings can be built from them. Each test first installs a function that reads SVG
 * data from memory as the artwork importer, then calls the preview classes. The importer is shared
 * state, so the scope object that sets it has to outlive every load in the test.
 */
#include <gtest/gtest.h>

#include <memory>

#include "document/CDW_KoltObject.h"
#include "document/TDW_KoltDocument.h"
#include "formats/svg/CDW_KoltObjectImporterSvg.h"
#include "printcut/ui/CDW_KoltControlCutPreview_Cutter.h"

namespace {

CDW_KoltObject* ImportArtwork(const unsigned char* data, std::size_t size, std::uint32_t flags) {
  CDW_KoltObjectImporterSvg importer;
  return importer.ImportFromMemory(reinterpret_cast<const char*>(data), size, flags);
}

// The destructor sets the importer to null, not back to an earlier one, so two scopes must not
// overlap: the end of the inner would leave the outer without an importer.
class ArtworkImporterScope {
 public:
  ArtworkImporterScope() { SetMachineArtworkImporter(ImportArtwork); }
  ~ArtworkImporterScope() { SetMachineArtworkImporter(nullptr); }
};

// The shipped machine pictures read through the SVG importer at their drawn sizes (inches).
TEST(MachineArtwork, ShippedPartsImportAtTheirSize) {
  ArtworkImporterScope scope;
  struct Case {
    const char* file;
    double width, height;
  };
  // The double in 43.0 / 72 matters: it gives about 0.597, where 43 / 72 in integers would give 0.
  const Case cases[] = {
      {"qel_left.svg", 2, 4},          {"qel_right.svg", 2, 4},          {"qel_top.svg", 12, 2.5},
      {"qel_bottom.svg", 12, 1},       {"qel_buttons.svg", 1.5, 43.0 / 72},
      {"qelengraver_left.svg", 1.5, 8}, {"qelengraver_right.svg", 2, 8}, {"qelengraver_top.svg", 16, 2},
      {"qelengraver_bottom.svg", 12, 8}, {"qelengraver_buttons.svg", 1, 2},
      {"vantor_left.svg", 1.5, 3},     {"vantor_right.svg", 1.5, 3},     {"vantor_top.svg", 12, 2},
      {"vantor_bottom.svg", 12, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::unique_ptr<CDW_KoltObject> part = CDW_KoltControlCutPreview_Cutter::LoadArtworkFile(c.file);
    ASSERT_NE(part, nullptr);
    // Strokes reach past the outline; the size is that of the drawn outline.
    EXPECT_NEAR(part->GetWidth(), c.width, 0.05);
    EXPECT_NEAR(part->GetHeight(), c.height, 0.05);
  }
}

TEST(MachineArtwork, CutterPicturesBuildFromTheShippedParts) {
  ArtworkImporterScope scope;
  TDW_KoltDocument document;
  document.orientation = 1;
  CDW_KoltControlCutPreview_Qel qel;
  ASSERT_TRUE(qel.Build(&document, 12, 12));
  ASSERT_NE(qel.Top(), nullptr);
  EXPECT_NEAR(qel.Top()->GetWidth(), 13, 1e-6);  // a 12-inch mat gets a 13-inch body
  CDW_KoltControlCutPreview_Vantor vantor;
  ASSERT_TRUE(vantor.Build(&document, 12, 12));
  EXPECT_NE(vantor.Top(), nullptr);
}

}  // namespace
