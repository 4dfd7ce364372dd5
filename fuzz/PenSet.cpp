// A pen set file (".pens"), as the pen library loads the built-in and the user's sets: what is read
// writes back, and that file reads to the same set (the same pens, colours and names, in the same
// order, and a second write gives the same bytes).
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

#include "base/CDW_FilePath.h"
#include "document/TDW_Pen.h"
#include "engrave/pens/TDW_PenSet.h"
#include "fuzz/FuzzSupport.h"

namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input = kolt::fuzz::WriteInputFile("input.pens", data, size);
  if (input.empty()) return 0;
  TDW_PenSet set;
  if (!set.Load(CDW_FilePath(input.c_str()))) {
    kolt::fuzz::Require(set.pens.empty() && set.name.IsEmpty(), "a refused file leaves the set alone");
    return 0;
  }
  const std::string first = kolt::fuzz::ScratchFolder() + "/first.pens";
  const std::string second = kolt::fuzz::ScratchFolder() + "/second.pens";
  const CDW_FilePath firstPath(first.c_str()), secondPath(second.c_str());
  kolt::fuzz::Require(set.Save(&firstPath), "a set that was read can be written");
  TDW_PenSet again;
  kolt::fuzz::Require(again.Load(firstPath), "a written set can be read");
  kolt::fuzz::Require(
      again.PenCount() == set.PenCount() && again.name == set.name && again.locked == set.locked,
      "the set reads back");
  for (std::int32_t i = 0; i < set.PenCount(); ++i) {
    const TDW_Pen& pen = *set.GetPen(i);
    kolt::fuzz::Require((pen.color >> 24) == 0xFF, "a pen read is opaque");
    const TDW_Pen& reread = *again.GetPen(i);
    kolt::fuzz::Require(pen.color == reread.color && pen.name == reread.name,
                        "every pen reads back the same");
  }
  kolt::fuzz::Require(again.Save(&secondPath), "written again");
  kolt::fuzz::Require(ReadAll(first) == ReadAll(second), "a second write gives the same file");
  return 0;
}
