// The program's resources come through one lookup: from the build tree as the build leaves the
// program, and from whatever folder the resource variable names (an installed copy).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

#include "base/CDW_FilePath.h"
#include "designtools/DesignToolsStartup.h"
#include "designtools/TDW_StoneCatalogue.h"
#include "platform/CoreFoundation.h"
#include "tests/support/TempDir.h"

namespace {

// Sets the resource variable for one test and puts the old value back.
class ResourceVariable {
 public:
  explicit ResourceVariable(const char* value) {
    if (const char* old = std::getenv("KOLT_RESOURCE_DIR")) saved_ = old, had_ = true;
    if (value != nullptr)
      setenv("KOLT_RESOURCE_DIR", value, 1);
    else
      unsetenv("KOLT_RESOURCE_DIR");
  }
  ~ResourceVariable() {
    if (had_)
      setenv("KOLT_RESOURCE_DIR", saved_.c_str(), 1);
    else
      unsetenv("KOLT_RESOURCE_DIR");
  }

 private:
  std::string saved_;
  bool had_ = false;
};

int StonesFromTheResources() {
  ClearStoneCatalogues();
  InitStoneCatalogue(CDW_FilePath());
  const TDW_StoneCatalogue* catalogue = FindStoneCatalogue(0);
  const int count = catalogue != nullptr ? catalogue->GetStoneCount() : -1;
  ClearStoneCatalogues();
  return count;
}

bool IsFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

TEST(ProgramResources, TheBuiltProgramFindsEveryShippedResourceWithoutHelp) {
  // No variable: the lookup a program in the build folder makes.
  ResourceVariable none(nullptr);
  const std::string folder = KoltResourcesPath();
  for (const char* item : {"English.lproj/Localizable.strings", "English.lproj/main.nib/IDD_WORKSPACE4.xml",
                           "Rhinestones/round.svg", "Pens/Standard.pens", "Hints/Hints/index.html", "tb_new.icns"}) {
    SCOPED_TRACE(item);
    EXPECT_TRUE(IsFile(folder + "/" + item)) << folder;
    CDW_FilePath found;
    EXPECT_TRUE(found.SetToBundleResource(item));
  }
  // Every stone of the shipped folder, none of them beside the test program.
  EXPECT_EQ(StonesFromTheResources(), 4);
}

// A key given twice shows one of its texts where the other was meant, without a word.
TEST(ProgramResources, TheStringTableGivesEachKeyOnce) {
  ResourceVariable none(nullptr);
  std::ifstream table(KoltResourcesPath() + "/English.lproj/Localizable.strings");
  ASSERT_TRUE(table.is_open());
  std::map<std::string, int> lines;
  std::string line;
  int number = 0, keys = 0;
  while (std::getline(table, line)) {
    ++number;
    if (line.size() < 2 || line[0] != '"') continue;
    const std::size_t end = line.find('"', 1);
    if (end == std::string::npos) continue;
    const std::string key = line.substr(1, end - 1);
    ++keys;
    const auto [at, added] = lines.emplace(key, number);
    EXPECT_TRUE(added) << "key \"" << key << "\" on lines " << at->second << " and " << number;
  }
  EXPECT_GT(keys, 100);
}

TEST(ProgramResources, AnotherResourcesFolderIsTheOneRead) {
  kolt::test::TempDir installed;
  ASSERT_EQ(mkdir(installed.File("English.lproj").c_str(), 0700), 0);
  ASSERT_EQ(mkdir(installed.File("Rhinestones").c_str(), 0700), 0);
  ASSERT_TRUE(kolt::test::WriteFileBytes(
      installed.File("Rhinestones/drop.svg"),
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"><circle cx=\"5\" cy=\"5\" r=\"4\"/></svg>"));
  ResourceVariable variable(installed.path().c_str());
  EXPECT_EQ(KoltResourcesPath(), installed.path());
  CDW_FilePath stones;
  ASSERT_TRUE(stones.SetToBundleResource("Rhinestones"));
  EXPECT_EQ(stones.GetPosixText().rfind(installed.File("Rhinestones"), 0), 0u) << stones.GetPosixText();
  EXPECT_EQ(StonesFromTheResources(), 1);
  // A resource the folder lacks is not looked for anywhere else.
  CDW_FilePath pens;
  EXPECT_FALSE(pens.SetToBundleResource("Pens"));
}
