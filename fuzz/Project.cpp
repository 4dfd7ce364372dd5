// The project file reader: the document, the preview and the help pages of one file.
#include <cstdint>

#include "base/CDW_FilePath.h"
#include "base/image/CDW_ImagePng.h"
#include "document/CDW_KoltObjectImage.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltDocumentProjectNotes.h"
#include "fuzz/FuzzStartup.h"
#include "fuzz/FuzzSupport.h"
#include "project/CDW_KoltVrunReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kolt::fuzz::RegisterStartupServices();
  // Images read from the input write their working files here.
  static const bool assets = [] {
    CDW_KoltObjectImage::SetAssetsFolder(CDW_FilePath(kolt::fuzz::FreshFolder("project-assets").c_str()));
    return true;
  }();
  (void)assets;
  const std::string path = kolt::fuzz::WriteInputFile("in.vrun4", data, size);
  if (path.empty()) return 0;
  const CDW_FilePath file(path.c_str());
  {
    TDW_KoltDocument document;
    CDW_KoltVrunReader reader;
    reader.Read(file, &document, 0);
  }
  {
    CDW_KoltVrunReader reader;
    CDW_ImagePng preview;
    reader.ReadPreview(file, preview);
  }
  {
    CDW_KoltVrunReader reader;
    CDW_KoltProjectNotes notes;
    const std::string pages = kolt::fuzz::FreshFolder("help");
    reader.ReadHelp(file, CDW_FilePath(pages.c_str()), notes);
  }
  return 0;
}
