// Canvas bundle files as library folders: one child per canvas part in part order, dated with the
// bundle file, header-only parts naming the folder, empty part tables, the canvas library's "mat"
// files in any case, and truncated or hostile bundles refused without an entry.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utime.h>

#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "library/entries/CDW_KoltFileEntryKoltCanvas.h"
#include "library/managers/CDW_KoltMyLibraryManager_Canvas.h"
#include "online/CDW_KoltDigiFile.h"
#include "tests/online/DigiTestDesigns.h"
#include "tests/support/TempDir.h"

namespace {

using BundleBytes = std::vector<std::uint8_t>;

// One key store for the whole file: the ReadBundle and Load calls below take its address, so it
// has to outlive the folders and parts that the tests build.
const TDW_DigiKeyStore kBundleFolderKeys{};

// Builds a complete canvas file in memory. The number of squares comes back as the child count of
// the loaded design, so giving parts different ids and square counts lets a test tell which part
// it has loaded.
BundleBytes BundleFolderCanvas(const char* title, std::uint32_t id, int squares) {
  CDW_KoltDigiFileWriter writer;
  writer.canvas = true;
  writer.header.designId = id;
  writer.header.title = title;
  writer.header.artist = "Mat Maker";
  writer.design = kolt::test::SquaresDesignBytes(squares);
  return writer.Build();
}

// A digital file with a header and no contents.
BundleBytes BundleFolderHeaderOnly(const char* title) {
  CDW_KoltDigiFileWriter writer;
  writer.canvas = true;
  // The title is the one header field set, and the design bytes stay unset. That is what makes a
  // part without contents.
  writer.header.title = title;
  return writer.Build();
}

// Overwrites four bytes in place, lowest byte first: 0xFFFFFFF0 is stored as F0 FF FF FF. Nothing
// checks the range, so the caller must keep at + 4 within the size of the bytes.
void BundleFolderPutU32(BundleBytes& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint32_t BundleFolderU32(const BundleBytes& bytes, std::size_t at) {
  // The top byte is widened to unsigned before its shift. A plain byte is promoted to int, and
  // 0x80 or more shifted by 24 would reach the sign bit; the lower three bytes fit without the
  // cast.
  return bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) | (static_cast<std::uint32_t>(bytes[at + 3]) << 24);
}

// Keeps the order of GetFiles, so one comparison with a list of titles checks the number of
// children, their names and their order.
std::vector<std::string> BundleFolderTitles(const CDW_KoltFileEntry& folder) {
  std::vector<std::string> titles;
  for (CDW_KoltFileEntry* child : folder.GetFiles()) titles.emplace_back(child->GetTitle().GetText());
  return titles;
}

// GoogleTest builds a new fixture for each test, so files saved under the same name in two tests
// do not meet.
class CanvasBundleFolder : public testing::Test {
 protected:
  std::string Save(const char* name, const BundleBytes& bytes) {
    const std::string path = temp.File(name);
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and cannot stand in
    // a function that returns a path.
    EXPECT_TRUE(kolt::test::WriteFileBytes(path, std::string(bytes.begin(), bytes.end())));
    return path;
  }
  kolt::test::TempDir temp;
};

TEST_F(CanvasBundleFolder, ThreeCanvasesGiveThreeChildrenInPartOrderWithTheFilesDate) {
  const BundleBytes bytes = CDW_KoltDigiFileWriter::BuildBundle(
      {BundleFolderCanvas("Cutting", 1, 1), BundleFolderCanvas("Cake", 2, 2), BundleFolderCanvas("Card", 3, 3)},
      CDW_KoltDigiBundle::kCanvas);
  const std::string path = Save("three.mat", bytes);
  // Noon of a known day, so that the date holds in any time zone.
  std::tm day{};
  // tm_year counts from 1900 and tm_mon from 0, so 119, 10 and 7 give 2019-11-07, the text
  // expected below.
  day.tm_year = 2019 - 1900;
  day.tm_mon = 10;
  day.tm_mday = 7;
  day.tm_hour = 12;
  const utimbuf times{std::mktime(&day), std::mktime(&day)};
  // The date is set after Save, since writing the file would stamp it with the present time, and
  // before ReadBundle, which takes the date from the file.
  ASSERT_EQ(utime(path.c_str(), &times), 0);

  CDW_KoltFileEntryFolderKoltBundleCanvas folder;
  EXPECT_EQ(folder.GetFolderType(), kKoltFolderKoltBundleCanvas);
  EXPECT_EQ(folder.GetKind(), 2);
  ASSERT_TRUE(folder.ReadBundle(CDW_FilePath(path.c_str()), 1, &kBundleFolderKeys));
  EXPECT_EQ(BundleFolderTitles(folder), (std::vector<std::string>{"Cutting", "Cake", "Card"}));
  // No part here is header-only, so the folder falls back to the name of the file as its title.
  EXPECT_STREQ(folder.GetTitle().GetText(), "three.mat");
  EXPECT_STREQ(folder.GetDate().GetText(), "2019-11-07");
  ASSERT_EQ(folder.GetBundle().GetParts().size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    auto* part = dynamic_cast<CDW_KoltFileEntryKoltBundleCanvasPart*>(folder.GetFiles()[i]);
    ASSERT_NE(part, nullptr);
    EXPECT_STREQ(part->GetDate().GetText(), "2019-11-07");
    EXPECT_EQ(part->GetPartOffset(), folder.GetBundle().GetParts()[i].offset);
    EXPECT_EQ(part->GetPartLength(), folder.GetBundle().GetParts()[i].length);
    // Ids and square counts were both given as 1, 2 and 3 in part order, so part i must have id i
    // + 1 and, once loaded, i + 1 children.
    EXPECT_EQ(part->GetDesignId(), i + 1);
    EXPECT_EQ(part->GetParent(), &folder);
    ASSERT_TRUE(part->Load(&kBundleFolderKeys));
    EXPECT_EQ(part->GetDesign()->GetChildCount(), static_cast<int>(i + 1));
  }
}

TEST_F(CanvasBundleFolder, PartsWithoutContentsNameTheFolderAndGiveNoChild) {
  struct Case {
    const char* what;
    std::vector<BundleBytes> parts;
    std::vector<std::string> children;
    const char* title;
  };
  // A part list with no readable mat can still be a valid bundle: the header-only and empty cases
  // return true with no children. The title comes from the header-only part where there is one,
  // otherwise from the file name.
  const Case cases[] = {
      {"a header-only first part",
       {BundleFolderHeaderOnly("Autumn Mats"), BundleFolderCanvas("Leaf", 5, 1)},
       {"Leaf"},
       "Autumn Mats"},
      {"only header-only parts", {BundleFolderHeaderOnly("Nothing Inside")}, {}, "Nothing Inside"},
      {"an empty part table", {}, {}, "set.mat"},
      // A part that is no digital file is left out; its neighbours still show.
      {"a damaged part between two mats",
       {BundleFolderCanvas("One", 1, 1), BundleBytes(48, 0x5A), BundleFolderCanvas("Two", 2, 1)},
       {"One", "Two"},
       "set.mat"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = Save("set.mat", CDW_KoltDigiFileWriter::BuildBundle(c.parts, CDW_KoltDigiBundle::kCanvas));
    CDW_KoltFileEntryFolderKoltBundleCanvas folder;
    EXPECT_TRUE(folder.ReadBundle(CDW_FilePath(path.c_str()), 1, &kBundleFolderKeys));
    EXPECT_EQ(BundleFolderTitles(folder), c.children);
    EXPECT_STREQ(folder.GetTitle().GetText(), c.title);
  }
}

TEST_F(CanvasBundleFolder, ReadFlagsChooseTheModeAndEveryModeReadsTheParts) {
  const std::string path = Save(
      "modes.mat", CDW_KoltDigiFileWriter::BuildBundle({BundleFolderCanvas("Mat", 8, 2)}, CDW_KoltDigiBundle::kCanvas));
  // The values 0 to 3 cover every combination of the two lowest flag bits.
  for (std::int32_t flags : {0, 1, 2, 3}) {
    SCOPED_TRACE(flags);
    CDW_KoltFileEntryFolderKoltBundleCanvas folder;
    ASSERT_TRUE(folder.ReadBundle(CDW_FilePath(path.c_str()), flags, &kBundleFolderKeys));
    EXPECT_EQ(BundleFolderTitles(folder), std::vector<std::string>{"Mat"});
  }
}

TEST_F(CanvasBundleFolder, TruncatedOrHostileFilesGiveFalseAndNoEntry) {
  const BundleBytes good = CDW_KoltDigiFileWriter::BuildBundle(
      {BundleFolderCanvas("A", 1, 2), BundleFolderCanvas("B", 2, 1)}, CDW_KoltDigiBundle::kCanvas);
  // The bundle's only tag is the part table: kind, count, then offset and length per part.
  const std::size_t body = BundleFolderU32(good, 13 + 4);
  // Kind and count take four bytes each, so the entries start 8 bytes into the table. Each entry
  // is 8 bytes long: the second part's offset is at firstPart + 8 and its length at firstPart +
  // 12.
  const std::size_t firstPart = body + 8;
  const std::uint32_t firstOffset = BundleFolderU32(good, firstPart);
  const std::uint32_t secondOffset = BundleFolderU32(good, firstPart + 8);
  struct Patch {
    const char* what;
    std::size_t at;
    std::uint32_t value;
  };
  // Each patch changes a single word. For the overlap, the first length becomes the distance
  // between the two offsets plus one, so the first part ends one byte inside the second. For the
  // wrapping length, offset plus length is 0x100000001, which is 1 in 32 bits, so an end computed
  // in 32 bits would look small enough to pass.
  const Patch patches[] = {
      {"a design bundle", body, CDW_KoltDigiBundle::kDesigns},
      {"unknown kind", body, 9},
      {"huge part count", body + 4, 0xFFFFFFFFu},
      {"count past the table", body + 4, 5},
      {"length past the end", firstPart + 4, static_cast<std::uint32_t>(good.size())},
      {"offset wraps", firstPart + 8, 0xFFFFFFF0u},
      {"overlapping parts", firstPart + 4, secondOffset - firstOffset + 1},
      {"length wraps", firstPart + 12, 0xFFFFFFFFu - secondOffset + 2},
      {"part inside the table", firstPart, 8},
  };
  std::vector<std::pair<std::string, BundleBytes>> files;
  for (const Patch& p : patches) {
    // Every patch starts from a fresh copy, so a refusal can be put down to that one word.
    BundleBytes bytes = good;
    BundleFolderPutU32(bytes, p.at, p.value);
    files.emplace_back(p.what, bytes);
  }
  // Cut anywhere, the bundle no longer holds its parts.
  for (std::size_t size : {std::size_t{0}, std::size_t{4}, std::size_t{12}, body + 6, good.size() / 2, good.size() - 1})
    files.emplace_back("truncated to " + std::to_string(size), BundleBytes(good.begin(), good.begin() + size));
  files.emplace_back("a single mat", BundleFolderCanvas("A", 1, 1));
  // The part table itself is well formed here, but no part is a digital file. Unlike an empty
  // table, which reads as true, this must be refused.
  files.emplace_back("only damaged parts",
                     CDW_KoltDigiFileWriter::BuildBundle({BundleBytes(40, 0x07), BundleBytes(9, 0)}, CDW_KoltDigiBundle::kCanvas));

  CDW_KoltMyLibraryManager_Canvas library(nullptr, nullptr);
  for (const auto& [what, bytes] : files) {
    SCOPED_TRACE(what);
    const std::string path = Save("hostile.mat", bytes);
    CDW_KoltFileEntryFolderKoltBundleCanvas folder;
    EXPECT_FALSE(folder.ReadBundle(CDW_FilePath(path.c_str()), 1, &kBundleFolderKeys));
    // A refused bundle must not leave behind children read before the fault was found.
    EXPECT_TRUE(folder.GetFiles().empty());
    EXPECT_EQ(library.CreateFileEntry(CDW_FilePath(path.c_str()), 0), nullptr);
  }
  CDW_KoltFileEntryFolderKoltBundleCanvas missing;
  EXPECT_FALSE(missing.ReadBundle(CDW_FilePath(temp.File("none.mat").c_str()), 1, &kBundleFolderKeys));
  EXPECT_EQ(library.CreateFileEntry(CDW_FilePath(temp.File("none.mat").c_str()), 0), nullptr);
}

TEST_F(CanvasBundleFolder, TheCanvasLibraryTakesMatFilesInAnyCase) {
  const BundleBytes bytes =
      CDW_KoltDigiFileWriter::BuildBundle({BundleFolderCanvas("Big Mat", 4, 1)}, CDW_KoltDigiBundle::kCanvas);
  CDW_KoltMyLibraryManager_Canvas library(nullptr, nullptr);
  for (const char* name : {"mats.mat", "MATS.MAT", "Mats.Mat"}) {
    SCOPED_TRACE(name);
    // CreateFileEntry hands over ownership of the entry, so the test has to delete it.
    std::unique_ptr<CDW_KoltFileEntry> entry(library.CreateFileEntry(CDW_FilePath(Save(name, bytes).c_str()), 0));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->GetFolderType(), kKoltFolderKoltBundleCanvas);
    EXPECT_EQ(BundleFolderTitles(*entry), std::vector<std::string>{"Big Mat"});
  }
  // The same valid bytes under another extension give no entry, so the library goes by the file
  // name as well as the contents.
  EXPECT_EQ(library.CreateFileEntry(CDW_FilePath(Save("mats.koltmat", bytes).c_str()), 0), nullptr);
}

}  // namespace
