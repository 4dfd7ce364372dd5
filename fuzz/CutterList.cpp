// The cutter list file the installer leaves ("Init_Cutter.xml"), applied once at start-up to the
// configured cutter list: only families of the defaults list join it, the current cutter is one
// of its members, and the file is gone afterwards whether it could be read or not.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/CDW_FilePath.h"
#include "cutting/models/CDW_KoltCutter_Qel.h"
#include "cutting/models/CDW_KoltCutter_QelVantor.h"
#include "engrave/models/CDW_KoltCutter_QelEngraver.h"
#include "framework/TDW_CutterList.h"
#include "fuzz/FuzzSupport.h"

namespace {

TDW_CutterList& Configured() {
  static TDW_CutterList* configured = [] {
    TDW_CutterList* defaults = CreateCutterList(kDefaultCutterList);
    defaults->InsertSorted(new CDW_KoltCutter_Qel());
    defaults->InsertSorted(new CDW_KoltCutter_QelVantor());
    defaults->InsertSorted(new CDW_KoltCutter_QelEngraver());
    // As the program does at quit: the defaults list owns its families.
    std::atexit([] {
      FindCutterList(kDefaultCutterList)->Clear(true);
      DeleteCutterLists();
    });
    return CreateCutterList(kConfiguredCutterList);
  }();
  return *configured;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TDW_CutterList& configured = Configured();
  configured.Clear(false);
  const std::string path = kolt::fuzz::WriteInputFile("Init_Cutter.xml", data, size);
  if (path.empty()) return 0;
  configured.LoadFile(CDW_FilePath(path.c_str()));
  kolt::fuzz::Require(!std::filesystem::exists(path), "the cutter list file is applied once");
  const TDW_CutterList* defaults = FindCutterList(kDefaultCutterList);
  for (int i = 0; i < configured.GetCount(); ++i) {
    kolt::fuzz::Require(defaults->Contains(configured.GetAt(i)), "only offered families join the list");
    for (int j = 0; j < i; ++j)
      kolt::fuzz::Require(configured.GetAt(i) != configured.GetAt(j), "a family joins the list once");
  }
  kolt::fuzz::Require(configured.GetCurrent() == nullptr || configured.Contains(configured.GetCurrent()),
                      "the current cutter is a member");
  return 0;
}
