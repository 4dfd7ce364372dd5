// The one table of file kinds that File > Import, opening by name and a drop read.
#include <gtest/gtest.h>

#include <string>

#include "base/CDW_FilePath.h"
#include "workspace/window/TDW_FileKinds.h"

namespace {

using K = TDW_FileKind;

struct FileKindsCase {
  const char* extension;
  TDW_FileKind import, open, drop;
};

}  // namespace

TEST(FileKinds, EachRoadReadsTheKindsItsTableGivesIgnoringCase) {
  const FileKindsCase cases[] = {
      // Projects: a drop opens the three later generations only.
      {"vrun4", K::kProject, K::kProject, K::kProject},
      {"VRUN3", K::kProject, K::kProject, K::kProject},
      {"vrun2", K::kProject, K::kProject, K::kProject},
      {"vrun", K::kProject, K::kProject, K::kNone},
      {"Pdf", K::kPdf, K::kPdf, K::kPdf},
      {"wpc", K::kWpc, K::kWpc, K::kNone},
      {"svg", K::kSvg, K::kSvg, K::kSvg},
      {"SVGZ", K::kSvg, K::kSvg, K::kSvg},
      {"ai", K::kIllustrator, K::kIllustrator, K::kIllustrator},
      {"eps", K::kPostScript, K::kPostScript, K::kPostScript},
      // A PNG is traced for print and cut when imported or opened, placed as it is when dropped.
      {"png", K::kTracedPicture, K::kTracedPicture, K::kPicture},
      {"jpg", K::kPicture, K::kNone, K::kPicture},
      {"JPEG", K::kPicture, K::kNone, K::kPicture},
      {"gif", K::kPicture, K::kNone, K::kPicture},
      {"bmp", K::kPicture, K::kNone, K::kPicture},
      {"tif", K::kPicture, K::kNone, K::kPicture},
      {"tiff", K::kPicture, K::kNone, K::kPicture},
      {"kolt", K::kDigitalDesign, K::kDigitalDesign, K::kDigitalDesign},
      {"mds", K::kNone, K::kMds, K::kNone},
      {"gsd", K::kGsd, K::kNone, K::kGsd},
      {"fcm", K::kFcm, K::kNone, K::kNone},
      {"zip", K::kNone, K::kNone, K::kZip},
      {"koltorder", K::kNone, K::kNone, K::kDownloadOrder},
      // Kinds nobody reads, and no extension at all.
      {"plt", K::kNone, K::kNone, K::kNone},
      {"txt", K::kNone, K::kNone, K::kNone},
      {"ps", K::kNone, K::kNone, K::kNone},
      {"", K::kNone, K::kNone, K::kNone},
  };
  for (const FileKindsCase& c : cases) {
    SCOPED_TRACE(c.extension);
    EXPECT_EQ(FileKindOfExtension(c.extension, TDW_FileRoad::kImport), c.import);
    EXPECT_EQ(FileKindOfExtension(c.extension, TDW_FileRoad::kOpen), c.open);
    EXPECT_EQ(FileKindOfExtension(c.extension, TDW_FileRoad::kDrop), c.drop);
  }
}

TEST(FileKinds, APathIsReadByItsLastExtension) {
  const struct {
    const char* path;
    TDW_FileKind import;
  } cases[] = {
      {"/tmp/a folder.svg/drawing.eps", K::kPostScript},
      {"/tmp/archive.svg.zip", K::kNone},
      {"/tmp/README", K::kNone},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(FileKindOfPath(CDW_FilePath(c.path), TDW_FileRoad::kImport), c.import);
  }
}
