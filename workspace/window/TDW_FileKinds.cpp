#include "workspace/window/TDW_FileKinds.h"

#include <strings.h>

#include "base/CDW_FilePath.h"

namespace {

using K = TDW_FileKind;

struct FileKindsRow {
  const char* extension;
  TDW_FileKind import, open, drop;
};

// One row per extension; a column holds kNone where that road leaves the file alone. Drops open
// no first-generation projects and read no WPC files; a dropped cut file is
// recognised and left alone. Opening by name reads neither GSD nor cut files, nor pictures other
// than PNG, and an MDS file answers nothing there. Archives and order files come only by a drop.
constexpr FileKindsRow kFileKinds[] = {
    // extension      Import                 Open                   Drop
    {"vrun4",         K::kProject,           K::kProject,           K::kProject},
    {"vrun3",         K::kProject,           K::kProject,           K::kProject},
    {"vrun2",         K::kProject,           K::kProject,           K::kProject},
    {"vrun",          K::kProject,           K::kProject,           K::kNone},
    {"pdf",           K::kPdf,               K::kPdf,               K::kPdf},
    {"wpc",           K::kWpc,               K::kWpc,               K::kNone},
    {"svg",           K::kSvg,               K::kSvg,               K::kSvg},
    {"svgz",          K::kSvg,               K::kSvg,               K::kSvg},
    {"ai",            K::kIllustrator,       K::kIllustrator,       K::kIllustrator},
    {"eps",           K::kPostScript,        K::kPostScript,        K::kPostScript},
    {"png",           K::kTracedPicture,     K::kTracedPicture,     K::kPicture},
    {"jpg",           K::kPicture,           K::kNone,              K::kPicture},
    {"jpeg",          K::kPicture,           K::kNone,              K::kPicture},
    {"gif",           K::kPicture,           K::kNone,              K::kPicture},
    {"bmp",           K::kPicture,           K::kNone,              K::kPicture},
    {"tif",           K::kPicture,           K::kNone,              K::kPicture},
    {"tiff",          K::kPicture,           K::kNone,              K::kPicture},
    {"kolt",          K::kDigitalDesign,     K::kDigitalDesign,     K::kDigitalDesign},
    {"mds",           K::kNone,              K::kMds,               K::kNone},
    {"gsd",           K::kGsd,               K::kNone,              K::kGsd},
    {"fcm",           K::kFcm,               K::kNone,              K::kNone},
    {"zip",           K::kNone,              K::kNone,              K::kZip},
    {"koltorder",     K::kNone,              K::kNone,              K::kDownloadOrder},
};

}  // namespace

TDW_FileKind FileKindOfExtension(const std::string& extension, TDW_FileRoad road) {
  if (extension.empty()) return TDW_FileKind::kNone;
  for (const FileKindsRow& row : kFileKinds) {
    if (strcasecmp(extension.c_str(), row.extension) != 0) continue;
    switch (road) {
      case TDW_FileRoad::kImport: return row.import;
      case TDW_FileRoad::kOpen: return row.open;
      case TDW_FileRoad::kDrop: return row.drop;
    }
  }
  return TDW_FileKind::kNone;
}

TDW_FileKind FileKindOfPath(const CDW_FilePath& path, TDW_FileRoad road) {
  return FileKindOfExtension(path.GetExtensionText(false), road);
}
