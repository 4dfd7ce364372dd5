// Gradient preset files, preset lists and preset saving with hostile names.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <filesystem>
#include <string>
#include <vector>

#include "base/image/CDW_Image.h"
#include "designtools/CDW_KoltGradientRecord.h"
#include "designtools/GradientPresetRows.h"
#include "designtools/TDW_GradientPresetList.h"
#include "draw/CDW_DrawContext.h"
#include "draw/TDW_Rect.h"
#include "tests/support/TempDir.h"

namespace {

using kolt::test::ReadFileBytes;
using kolt::test::TempDir;
using kolt::test::WriteFileBytes;

// Plain copy of one stop's three values, so the tests below can compare them by field without
// reaching into the record.
struct StopValues {
  float position;
  std::uint32_t colour;
  float opacity;
};

// Copies the stops in the order the record holds them, so index 0 is expected to be the stop with
// the lowest position.
std::vector<StopValues> StopsOf(const CDW_KoltGradientRecord& g) {
  std::vector<StopValues> out;
  for (const TDW_KoltGradientStop& s : g.GetStops()) out.push_back({s.position, s.colour, s.opacity});
  return out;
}

// Hands the file to an outside XML parser as a second opinion next to our own reader. The path
// goes through the shell in single quotes, so it must hold no single quote itself. Only exit
// status 0 counts as accepted, so on a machine without xmllint the checks fail; they are not
// skipped.
bool XmllintAccepts(const std::string& path) {
  const std::string command = "xmllint --noout '" + path + "' >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

TEST(GradientFile, WritesTheDocumentedTextAndReadsItBack) {
  TempDir dir;
  CDW_KoltGradientRecord g;
  // The name holds an ampersand, quotes and angle brackets, so the attribute breaks unless each of
  // them is escaped on writing and turned back on reading.
  g.SetName("Sun & \"Sky\" <1>");
  g.SetKind(CDW_KoltGradient::kRadial);
  g.SetStop(0.5f, 0xFF0080FFu, 0.25f);
  const CDW_FilePath path(dir.File("sun.grad").c_str());
  ASSERT_TRUE(g.WriteFile(&path));
  EXPECT_EQ(g.GetFilePath().GetPosixText(), path.GetPosixText());
  // The comparison is byte for byte. Colours are written as the decimal form of the whole 32-bit
  // value: 0xFF000000 is 4278190080, and adding 0x80FF (33023) gives 4278223103 for the middle
  // stop. The first line has no question marks, so it opens an ordinary root element, which is why
  // the text ends with a closing tag for it.
  EXPECT_EQ(ReadFileBytes(path.GetPosixText()),
            "<xml version=\"1.0\" encoding=\"UTF-8\">\n"
            "<gradient name=\"Sun &amp; &quot;Sky&quot; &lt;1&gt;\" type=\"radial\" >\n"
            "<stop offset=\"0\" color=\"4278190080\" opacity=\"1\" />\n"
            "<stop offset=\"0.5\" color=\"4278223103\" opacity=\"0.25\" />\n"
            "<stop offset=\"1\" color=\"4294967295\" opacity=\"1\" />\n"
            "</gradient>\n"
            "\n"
            "</xml>\n");
  EXPECT_TRUE(XmllintAccepts(path.GetPosixText()));
  // No temporary is left beside the file.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 1);

  CDW_KoltGradientRecord back;
  ASSERT_TRUE(back.ReadFile(path));
  EXPECT_EQ(back.GetName().ToStdString(), "Sun & \"Sky\" <1>");
  EXPECT_EQ(back.GetKind(), CDW_KoltGradient::kRadial);
  EXPECT_TRUE(back.Equals(g));
}

TEST(GradientFile, ReadsKindsDefaultsAndSeveralGradientElements) {
  TempDir dir;
  // Four stop elements over two gradients merge into one record with three stops. The junk element
  // adds nothing although it has an offset, the capital in "Radial" does not matter, and the
  // second gradient, which has no name, leaves the name "a" in place.
  const std::string text =
      "<xml version=\"1.0\" encoding=\"UTF-8\">\n"
      "<gradient name=\"a\" type=\"Radial\"><stop offset=\"0.25\" color=\"255\" /></gradient>\n"
      "<other/>\n"
      "<gradient type=\"spiral\"><stop opacity=\"0.5\"/><junk offset=\"0.7\"/>"
      "<stop offset=\"nan\" color=\"7\" opacity=\"inf\"/><stop offset=\"3\" color=\"9\"/></gradient>\n"
      "</xml>\n";
  ASSERT_TRUE(WriteFileBytes(dir.File("two.grad"), text));
  CDW_KoltGradientRecord g;
  ASSERT_TRUE(g.ReadFile(CDW_FilePath(dir.File("two.grad").c_str())));
  EXPECT_EQ(g.GetKind(), CDW_KoltGradient::kRadial);  // "spiral" keeps the kind
  EXPECT_EQ(g.GetName().ToStdString(), "a");
  const std::vector<StopValues> stops = StopsOf(g);
  ASSERT_EQ(stops.size(), 3u);
  // A damaged offset or opacity becomes its default; offsets are kept within 0..1.
  EXPECT_EQ(stops[0].position, 0.0f);
  // Two stops land on offset 0: the one without an offset and the one whose offset is "nan". The
  // later one replaces the earlier, hence colour 7, and opacity 1 where the first had 0.5.
  EXPECT_EQ(stops[0].colour, 7u);
  EXPECT_EQ(stops[0].opacity, 1.0f);
  EXPECT_EQ(stops[1].position, 0.25f);
  EXPECT_EQ(stops[1].colour, 255u);
  EXPECT_EQ(stops[2].position, 1.0f);
  EXPECT_EQ(stops[2].colour, 9u);
}

TEST(GradientFile, DamagedFilesLeaveTheGradientUnchanged) {
  TempDir dir;
  // Nothing at all, a tag cut short, bytes that are no text, a closing tag that does not match,
  // and text without any element.
  const std::vector<std::string> damaged = {"", "<xml", "\x01\x02\xff", "<xml><gradient></xml>", "just text"};
  for (std::size_t i = 0; i < damaged.size(); ++i) {
    SCOPED_TRACE(i);
    const std::string path = dir.File("bad" + std::to_string(i) + ".grad");
    ASSERT_TRUE(WriteFileBytes(path, damaged[i]));
    CDW_KoltGradientRecord g;
    // A third stop marks the record as changed from its two default stops. A reader that cleared
    // or reset the record before it knew the file was good would show up in the count below.
    g.SetStop(0.5f, 0xFF123456u, 1.0f);
    EXPECT_FALSE(g.ReadFile(CDW_FilePath(path.c_str())));
    EXPECT_EQ(g.GetStopCount(), 3);
    // The path is taken over only by a successful read; otherwise a later save could go to the
    // damaged file.
    EXPECT_TRUE(g.GetFilePath().GetPosixText().empty());
  }
  CDW_KoltGradientRecord g;
  EXPECT_FALSE(g.ReadFile(CDW_FilePath(dir.File("missing.grad").c_str())));
}

TEST(GradientFile, FailedWriteKeepsTheOldFile) {
  TempDir dir;
  const std::string target = dir.File("keep.grad");
  ASSERT_TRUE(WriteFileBytes(target, "old"));
  CDW_KoltGradientRecord g;
  // A file path without a writable folder, and no path at all.
  const CDW_FilePath nowhere(dir.File("no/such/folder/x.grad").c_str());
  EXPECT_FALSE(g.WriteFile(&nowhere));
  CDW_KoltGradientRecord pathless;
  EXPECT_FALSE(pathless.WriteFile(nullptr));
  // Root may write into a folder whatever its mode, so the read-only case proves nothing for root
  // and is left out.
  if (::geteuid() != 0) {
    // Mode 0500 still lets the folder be read and entered, but no entry can be created or renamed
    // in it. The old file itself stays writable, so the refusal below shows that saving needs a
    // new entry in the folder and does not overwrite the old file in place.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0500), 0);
    const CDW_FilePath keep(target.c_str());
    EXPECT_FALSE(g.WriteFile(&keep));
    ::chmod(dir.path().c_str(), 0700);
    EXPECT_EQ(ReadFileBytes(target), "old");
  }
}

TEST(GradientFile, InterpolatedStopAtAnExistingPositionIsThatStop) {
  CDW_KoltGradientRecord g;
  g.SetStop(0.5f, 0xFF0000FFu, 0.5f);
  for (float at : {0.0f, 0.5f, 1.0f}) {
    SCOPED_TRACE(at);
    // The returned index must name the stop already at that position, and the count must stay at
    // 3. The three positions are exact in binary, so plain equality works here.
    const int index = g.AddInterpolatedStop(at);
    EXPECT_EQ(g.GetStopCount(), 3);
    EXPECT_EQ(g.GetStops()[static_cast<std::size_t>(index)].position, at);
  }
  EXPECT_EQ(g.GetStops()[1].opacity, 0.5f);  // the existing stop is not touched
}

TEST(GradientPresets, ListsRegistryBuiltInsAndFolder) {
  // The lists are shared by the whole process. Clearing them here and again at the end keeps
  // presets of one test out of the next.
  ClearGradientPresetLists();
  TDW_GradientPresetList* list = CreateGradientPresetList(0);
  ASSERT_NE(list, nullptr);
  // A number already in use gives null; it neither replaces the list nor returns the existing one,
  // which callers get through the find function.
  EXPECT_EQ(CreateGradientPresetList(0), nullptr);
  EXPECT_EQ(FindGradientPresetList(0), list);
  EXPECT_EQ(FindGradientPresetList(1), nullptr);
  list->Reset();
  ASSERT_EQ(list->GetCount(), 2);
  EXPECT_EQ(list->GetAt(0)->GetName().ToStdString(), "BW Linear");
  EXPECT_EQ(list->GetAt(1)->GetName().ToStdString(), "BW Radial");
  EXPECT_EQ(list->GetAt(1)->GetKind(), CDW_KoltGradient::kRadial);
  EXPECT_EQ(list->GetSelected(), list->GetAt(0));
  EXPECT_EQ(list->GetAt(2), nullptr);
  EXPECT_EQ(list->GetAt(-1), nullptr);
  // Built-in names do not block a user preset of that name.
  EXPECT_TRUE(list->IsNameFree("bw linear"));

  TempDir dir;
  CDW_KoltGradientRecord user;
  user.SetName("Dawn");
  // The capital extension is deliberate: files are picked by extension without regard to case.
  const CDW_FilePath upper(dir.File("Dawn.GRAD").c_str());
  ASSERT_TRUE(user.WriteFile(&upper));
  ASSERT_TRUE(WriteFileBytes(dir.File("broken.grad"), "<xml"));
  // This one is well formed and would load as a gradient, so only its extension keeps it out. With
  // the broken file skipped as well, the count goes from 2 to 3.
  ASSERT_TRUE(WriteFileBytes(dir.File("note.txt"), "<xml><gradient name=\"no\"/></xml>"));
  EXPECT_TRUE(list->LoadFolder(CDW_FilePath(dir.path().c_str())));
  ASSERT_EQ(list->GetCount(), 3);
  EXPECT_EQ(list->GetAt(2)->GetName().ToStdString(), "Dawn");
  EXPECT_EQ(list->GetAt(2)->GetBuiltIn(), 0);
  EXPECT_FALSE(list->IsNameFree("DAWN"));
  // A folder that does not exist counts as an empty one, not as a failure.
  EXPECT_TRUE(list->LoadFolder(CDW_FilePath(dir.File("missing").c_str())));

  // The id is read before the removal, because afterwards index 0 belongs to another preset.
  // Removing the selected preset leaves nothing selected; the selection does not move on to a
  // neighbour.
  const std::int32_t selectedId = list->GetAt(0)->GetId();
  EXPECT_TRUE(list->RemoveById(selectedId));
  EXPECT_EQ(list->GetSelected(), nullptr);
  EXPECT_FALSE(list->RemoveById(selectedId));
  EXPECT_FALSE(list->Add(nullptr));
  ClearGradientPresetLists();
}

TEST(GradientPresets, SavingRefusesNamesThatAreNotOneFileNameComponent) {
  struct Case {
    const char* name;
    const char* file;  // empty: refused
  };
  // What follows the last dot is replaced by the extension, so "a.b.c" becomes "a.b.grad". A dot
  // at the very start does not count as one that begins an extension, so ".hidden" keeps its whole
  // name. Any slash, and the two dot names, are refused.
  const Case cases[] = {
      {"Dawn", "Dawn.grad"}, {"sky.v2", "sky.grad"}, {"a.b.c", "a.b.grad"}, {".hidden", ".hidden.grad"},
      {"", ""},          {".", ""},             {"..", ""},            {"../up", ""},
      {"a/b", ""},       {"/abs", ""},          {"../", ""},
  };
  TempDir dir;
  const CDW_FilePath folder(dir.path().c_str());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(GradientPresetFileName(c.name), c.file);
    CDW_KoltGradientRecord preset;
    preset.SetName(c.name);
    const TDW_PresetSaveResult result = SaveGradientPreset(preset, folder);
    if (*c.file == '\0') {
      EXPECT_EQ(result, TDW_PresetSaveResult::kBadName);
    } else {
      EXPECT_EQ(result, TDW_PresetSaveResult::kSaved);
      EXPECT_TRUE(std::filesystem::exists(dir.File(c.file)));
      EXPECT_TRUE(XmllintAccepts(dir.File(c.file)));
    }
  }
  // The length is given because a plain literal would end at the zero byte and arrive as the valid
  // name "a".
  EXPECT_EQ(GradientPresetFileName(std::string("a\0b", 3)), "");
  // Nothing was written outside the folder, and only the accepted files inside it.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(dir.path()).parent_path() / "up.grad"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 4);
  CDW_KoltGradientRecord preset;
  preset.SetName("x");
  // The name is fine here and the folder is missing, which must be told apart from a bad name.
  EXPECT_EQ(SaveGradientPreset(preset, CDW_FilePath(dir.File("gone/deeper").c_str())),
            TDW_PresetSaveResult::kWriteFailed);
}

TEST(GradientFile, DrawInRectFitsForTheDrawingOnly) {
  CDW_KoltGradientRecord g;
  // Points unrelated to the rectangle below, so a fit that leaked into the stored geometry would
  // change them.
  g.SetLinearGeometry(5, 6, 7, 8);
  TDW_Matrix3x3 third;
  third.SetIdentity();
  TDW_KoltGradientGeometry before;
  g.GetStoredGeometry(before);
  CDW_DrawContext context;
  ASSERT_TRUE(context.Create(40, 10, CDW_DrawContext::kKindImage));
  // A green ground can pass for neither end of the gradient: its green byte would fail the dark
  // check on the left, its red byte the light check on the right.
  context.FillAll(0xFF00FF00u);
  const TDW_Rect rect{0, 0, 40, 10};
  g.DrawInRect(context, rect, true);
  TDW_KoltGradientGeometry after;
  g.GetStoredGeometry(after);
  EXPECT_EQ(std::memcmp(before.points, after.points, sizeof before.points), 0);
  // Black on the left, white on the right: the fit spread the stops across the rectangle.
  std::unique_ptr<CDW_Image> image(context.ToImage());
  ASSERT_NE(image, nullptr);
  // Row 5, column 1 of a picture 40 pixels wide with four bytes each: byte 804. The right sample
  // is column 38 of the same row.
  const unsigned char* left = image->GetPixels() + (5 * 40 + 1) * 4;
  const unsigned char* right = image->GetPixels() + (5 * 40 + 38) * 4;
  EXPECT_LT(left[0], 0x20);
  EXPECT_LT(left[1], 0x20);
  EXPECT_GT(right[0], 0xE0);
  EXPECT_GT(right[1], 0xE0);
}

}  // namespace

namespace {

TEST(GradientPresetRows, VisibleRowsAndPicking) {
  struct Rows {
    double height;
    int rows;
  };
  // Rows are 32 high. An exact multiple gives all its rows, 96 giving 3, while 100 gives 2 and 65
  // gives 1. Zero, negative and NaN heights give 0.
  for (const Rows& c : {Rows{100, 2}, Rows{96, 3}, Rows{32, 1}, Rows{31, 0}, Rows{0, 0}, Rows{-5, 0},
                        Rows{std::nan(""), 0}, Rows{65, 1}}) {
    EXPECT_EQ(GradientPresetVisibleRows(c.height), c.rows) << c.height;
  }
  struct Pick {
    double y;
    int first, count, index;
  };
  // The index is the first visible row plus the whole rows above y: 40 lies in the second row, so
  // with first row 3 it gives 4. At 320 the index would be 10, one past the last of 10. The value
  // 1e300 does not fit an integer, so the range has to be checked before any conversion.
  for (const Pick& c : {Pick{0, 0, 10, 0}, Pick{31.9, 0, 10, 0}, Pick{32, 0, 10, 1}, Pick{40, 3, 10, 4},
                        Pick{320, 0, 10, -1}, Pick{10, 0, 0, -1}, Pick{-1, 0, 10, -1}, Pick{std::nan(""), 0, 10, -1},
                        Pick{1e300, 0, 10, -1}}) {
    EXPECT_EQ(GradientPresetIndexAt(c.y, c.first, c.count), c.index) << c.y << " " << c.first;
  }
}

TEST(GradientPresetRows, RendersRowsSwatchesAndTheHighlight) {
  ClearGradientPresetLists();
  TDW_GradientPresetList* list = CreateGradientPresetList(0);
  CDW_DrawContext context;
  ASSERT_TRUE(context.Create(120, 100, CDW_DrawContext::kKindImage));
  RenderGradientPresetRows(context, list, 0, 120, 100, 0);
  std::unique_ptr<CDW_Image> empty(context.ToImage());
  for (int i = 0; i < 120 * 100; ++i) ASSERT_EQ(empty->GetPixels()[i * 4], 0xFF);  // all white

  list->Reset();
  RenderGradientPresetRows(context, list, 0, 120, 100, list->GetAt(1)->GetId());
  std::unique_ptr<CDW_Image> image(context.ToImage());
  // Row 0 covers y 0 to 31 and row 1 covers 32 to 63, so 16 and 48 are their middles.
  auto pixel = [&](int x, int y) { return image->GetPixels() + (y * 120 + x) * 4; };
  // Row 0 plain white beside its text, row 1 highlighted (0x00BBGGRR 0xFFD5B5: red B5, blue FF).
  EXPECT_EQ(pixel(110, 16)[0], 0xFF);
  EXPECT_EQ(pixel(110, 16)[2], 0xFF);
  EXPECT_EQ(pixel(110, 48)[0], 0xB5);
  EXPECT_EQ(pixel(110, 48)[2], 0xFF);
  // The linear swatch runs dark to light; the black frame closes it.
  EXPECT_LT(pixel(6, 16)[0], 0x40);
  EXPECT_GT(pixel(26, 16)[0], 0xC0);
  EXPECT_EQ(pixel(4, 16)[0], 0x00);
  ClearGradientPresetLists();
}

}  // namespace

#include "designtools/DesignToolsStartup.h"
#include "designtools/TDW_StoneCatalogue.h"
#include "document/TDW_DashStyle.h"

namespace {

// Each start function runs twice on the same folder, and the second run must add nothing. All
// three share one folder, so each must also pick out only its own kind of file.
TEST(DesignToolsStartup, FillsTheListsOnceFromTheirFolders) {
  ClearGradientPresetLists();
  ClearStoneCatalogues();
  TempDir dir;
  CDW_KoltGradientRecord user;
  user.SetName("Mine");
  const CDW_FilePath file(dir.File("mine.grad").c_str());
  ASSERT_TRUE(user.WriteFile(&file));
  ASSERT_TRUE(WriteFileBytes(dir.File("stone.svg"),
                             "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\">"
                             "<rect width=\"4\" height=\"4\"/></svg>"));
  ASSERT_TRUE(WriteFileBytes(dir.File("custom_strokes.xml"), "<xml><custom_stroke p0=\"7.5\" p1=\"2.5\"/></xml>"));
  const CDW_FilePath folder(dir.path().c_str());

  InitGradientPresets(folder);
  InitGradientPresets(folder);
  ASSERT_NE(FindGradientPresetList(0), nullptr);
  // Two built-in presets and the one from the folder; loading the folder twice would make 4.
  EXPECT_EQ(FindGradientPresetList(0)->GetCount(), 3);

  InitStoneCatalogue(folder);
  InitStoneCatalogue(folder);
  ASSERT_NE(FindStoneCatalogue(0), nullptr);
  EXPECT_EQ(FindStoneCatalogue(0)->GetStoneCount(), 1);

  // The dash list is not cleared by this test, so the check is relative to its earlier count. That
  // count is also the index of the style appended next.
  const int before = TDW_DashStyleList::Instance().GetCount();
  InitDashStyles(folder);
  InitDashStyles(folder);
  EXPECT_EQ(TDW_DashStyleList::Instance().GetCount(), before + 1);
  const TDW_DashStyle* added = TDW_DashStyleList::Instance().GetAt(before);
  ASSERT_NE(added, nullptr);
  EXPECT_TRUE(added->custom);
  EXPECT_EQ(added->GetLength(0), 7.5);
  ClearGradientPresetLists();
  ClearStoneCatalogues();
}

}  // namespace
