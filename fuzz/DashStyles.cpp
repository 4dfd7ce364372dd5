// The user's dash styles file ("custom_strokes.xml"): every style read is usable (solid, or each
// length in use finite and not below the minimum), and what is read writes back and reads to the
// same styles (a second write gives the same bytes).
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

#include "base/CDW_FilePath.h"
#include "document/TDW_DashStyle.h"
#include "fuzz/FuzzSupport.h"

namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Loads the styles file of folder into a new list and writes them into saveFolder; the bytes
// written, with the count of styles read.
std::string LoadAndSave(const std::string& folder, const std::string& saveFolder, int& count) {
  TDW_DashStyleList list(7);
  list.SetFolder(CDW_FilePath(folder.c_str()));
  count = -1;
  if (!list.Load()) return {};
  count = list.GetCount();
  for (int i = 0; i < count; ++i) {
    const TDW_DashStyle* style = list.GetAt(i);
    kolt::fuzz::Require(style->custom && style->IsUsable(), "every style read is usable");
    kolt::fuzz::Require(style->segmentCount >= 0 && style->segmentCount <= TDW_DashStyle::kPairs,
                        "pairs in range");
  }
  list.SetFolder(CDW_FilePath(saveFolder.c_str()));
  kolt::fuzz::Require(list.Save(), "the styles read can be written");
  return ReadAll(saveFolder + "/custom_strokes.xml");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string folder = kolt::fuzz::FreshFolder("styles");
  {
    std::ofstream out(folder + "/custom_strokes.xml", std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) return 0;
  }
  const std::string first = kolt::fuzz::FreshFolder("first");
  int count = 0;
  const std::string written = LoadAndSave(folder, first, count);
  if (count < 0) return 0;
  int again = 0;
  const std::string rewritten = LoadAndSave(first, kolt::fuzz::FreshFolder("second"), again);
  kolt::fuzz::Require(again == count, "every style written reads back");
  kolt::fuzz::Require(rewritten == written, "a second write gives the same file");
  return 0;
}
