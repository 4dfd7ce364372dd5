// What the design library reads of the files it lists: the metadata element of an SVG file (read,
// written back into a copy of the file and read again: the same texts and keywords must come back)
// and the project notes and preview of a project file. The input is read as both.
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

#include "base/CDW_FilePath.h"
#include "base/CDW_String.h"
#include "fuzz/FuzzSupport.h"
#include "library/entries/CDW_KoltFileEntrySvg.h"
#include "library/entries/CDW_KoltFileEntryVrun.h"

namespace {

std::string Text(const CDW_String& text) { return text.GetText() != nullptr ? text.GetText() : ""; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string svg = kolt::fuzz::WriteInputFile("in.svg", data, size);
  if (svg.empty()) return 0;
  {
    CDW_KoltFileEntrySvg entry;
    entry.SetFromPath(CDW_FilePath(svg.c_str()), CDW_KoltFileEntrySvg::kReadMetadata);
    const std::string copy = kolt::fuzz::FreshFolder("library-copy") + "/copy.svg";
    std::error_code error;
    std::filesystem::copy_file(svg, copy, error);
    if (!error && entry.SaveMetadata(CDW_FilePath(copy.c_str()))) {
      CDW_KoltFileEntrySvg again;
      again.SetFromPath(CDW_FilePath(copy.c_str()), CDW_KoltFileEntrySvg::kReadMetadata);
      CDW_String before, after;
      entry.GetKeywordsText(before);
      again.GetKeywordsText(after);
      kolt::fuzz::Require(again.GetKeywordCount() == entry.GetKeywordCount() && Text(before) == Text(after),
                          "saved keywords read back");
    }
  }
  const std::string project = kolt::fuzz::WriteInputFile("in.vrun4", data, size);
  if (project.empty()) return 0;
  {
    CDW_KoltFileEntryVrun entry;
    entry.SetFromPath(CDW_FilePath(project.c_str()), CDW_KoltFileEntryVrun::kReadNotes);
    entry.HasHelp();
  }
  {
    CDW_KoltFileEntryVrun entry;
    if (entry.SetFromPath(CDW_FilePath(project.c_str()), 0)) entry.LoadThumbnail(nullptr);
  }
  return 0;
}
