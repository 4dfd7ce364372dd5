// SVG library entries: the kolt_meta element read into the entry and written back into the file
// with everything else in the document kept, checked by xmllint and by rendering with rsvg-convert;
// hostile and unusable files; the imported drawing behind previews and icons.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/image/CDW_Image.h"
#include "draw/CDW_DrawContext.h"
#include "draw/TDW_Icon.h"
#include "library/entries/CDW_KoltFileEntrySvg.h"
#include "tests/support/TempDir.h"

namespace {

using kolt::test::ReadFileBytes;
using kolt::test::TempDir;
using kolt::test::WriteFileBytes;

// A drawing with everything a hand-edited SVG may hold around our element.
const char* const kRichSvg = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE svg [
  <!ENTITY brand "Tarn">
]>
<!-- drawn by hand -->
<svg xmlns="http://www.w3.org/2000/svg" width="120" height="60" viewBox="0 0 120 60">
  <style type="text/css"><![CDATA[ .a { fill: #0000ff; } rect > .b { stroke: red } ]]></style>
  <title>&brand; flower</title>
  <rect class="a" x="10" y="10" width="100" height="40" fill="#0000ff"/>
  <text x="5" y="58" font-size="8">A &amp; B &lt; C</text>
  <kolt_meta title="Old title" artist="Someone" extra="kept out"><keywords><kw val="old"/></keywords></kolt_meta>
</svg>
)";

// The search resumes one character after each hit, so overlapping matches count too: "aa" occurs
// twice in "aaa".
std::size_t CountOf(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// The shell's own lookup is used, with its output discarded, so only the exit status tells whether
// the tool is on the path.
bool ToolAvailable(const char* tool) {
  return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// The quotes keep a path with spaces together as one shell argument.
std::string Quoted(const std::string& path) { return "'" + path + "'"; }

std::vector<std::string> FolderNames(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& item : std::filesystem::directory_iterator(folder))
    names.push_back(item.path().filename());
  // A directory iterator gives no defined order, so the names are sorted to make them comparable
  // with a fixed list.
  std::sort(names.begin(), names.end());
  return names;
}

// GoogleTest builds a new fixture object for each test, so each one starts with its own TempDir
// and may reuse file names.
class SvgEntry : public testing::Test {
 protected:
  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = temp.File(name);
    // An ASSERT macro cannot be used in a function that returns a value, so a failed write is
    // recorded and the test runs on.
    EXPECT_TRUE(WriteFileBytes(path, text));
    return path;
  }
  // The flags decide what happens at once: kReadMetadata reads the element, kImportNow imports the
  // drawing, and 0 leaves both to later calls. In each case the title starts as the file name
  // without its extension.
  static std::unique_ptr<CDW_KoltFileEntrySvg> EntryFor(const std::string& path, std::int32_t flags) {
    auto entry = std::make_unique<CDW_KoltFileEntrySvg>();
    entry->SetFromPath(CDW_FilePath(path.c_str()), flags);
    return entry;
  }
  static std::vector<std::string> Keywords(const CDW_KoltFileEntry& entry) {
    std::vector<std::string> words;
    for (int i = 0; i < entry.GetKeywordCount(); ++i) words.push_back(entry.GetKeyword(i)->GetText());
    return words;
  }
  TempDir temp;
};

TEST_F(SvgEntry, ReadingTakesTheElementsTextsAndKeywordsAndSkipsWhatItDoesNotKnow) {
  struct Case {
    const char* what;
    const char* body;  // inside <svg>
    const char* title;
    const char* artist;
    std::vector<std::string> keywords;
  };
  // "Leaf" is expected wherever the element gives no title, because the title taken from the file
  // name then stays. An element that is not directly under the root counts as absent, and a kw
  // with an empty or missing val adds no keyword.
  const Case cases[] = {
      {"no element", R"(<rect width="1" height="1"/>)", "Leaf", "", {}},
      {"all texts",
       R"(<kolt_meta title="Big Leaf" artist="Ann" category="Nature" description="Green"/>)",
       "Big Leaf",
       "Ann",
       {}},
      {"keywords in order",
       R"(<kolt_meta title="T"><keywords><kw val="one"/><kw val="two"/><kw val="three"/></keywords></kolt_meta>)",
       "T",
       "",
       {"one", "two", "three"}},
      {"empty, missing and foreign keyword elements",
       R"(<kolt_meta><keywords><kw val=""/><kw/><word val="no"/><kw val="yes"/></keywords><other/></kolt_meta>)",
       "Leaf",
       "",
       {"yes"}},
      {"not a direct child of the root", R"(<g><kolt_meta title="Deep"/></g>)", "Leaf", "", {}},
      {"markup in values", R"(<kolt_meta title="&lt;a&gt; &amp; &quot;b&quot;"/>)", "<a> & \"b\"", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case overwrites the same Leaf.svg, which keeps the fallback title equal for all rows.
    const std::string path =
        Write("Leaf.svg", std::string(R"(<svg xmlns="http://www.w3.org/2000/svg">)") + c.body + "</svg>");
    auto entry = EntryFor(path, CDW_KoltFileEntrySvg::kReadMetadata);
    EXPECT_STREQ(entry->GetTitle().GetText(), c.title);
    EXPECT_STREQ(entry->GetArtist().GetText(), c.artist);
    EXPECT_EQ(Keywords(*entry), c.keywords);
  }
}

TEST_F(SvgEntry, ReadingAgainReplacesTheKeywords) {
  const std::string path =
      Write("k.svg", R"(<svg><kolt_meta><keywords><kw val="a"/><kw val="b"/></keywords></kolt_meta></svg>)");
  auto entry = EntryFor(path, CDW_KoltFileEntrySvg::kReadMetadata);
  // This keyword exists only in memory. Reading replaces the whole list instead of adding to it,
  // so "typed" disappears and the second read does not yield a, b, a, b.
  entry->AddKeyword(new CDW_String("typed"));
  EXPECT_TRUE(entry->ReadMetadata());
  EXPECT_TRUE(entry->ReadMetadata());
  EXPECT_EQ(Keywords(*entry), (std::vector<std::string>{"a", "b"}));
}

TEST_F(SvgEntry, SavingTwiceKeepsOneElementAndEverythingElseInTheDocument) {
  const std::string path = Write("rich.svg", kRichSvg);
  auto entry = EntryFor(path, CDW_KoltFileEntrySvg::kReadMetadata);
  EXPECT_STREQ(entry->GetTitle().GetText(), "Old title");
  ASSERT_TRUE(entry->SetTitle("Rose & \"Thorn\" <1>"));
  ASSERT_TRUE(entry->SetCategory("Flowers"));
  // The read brought in "old" from the file, and without this call it would be saved ahead of the
  // new keywords.
  entry->ClearKeywords();
  entry->AddKeyword(new CDW_String("red"));
  entry->AddKeyword(new CDW_String("spring time"));
  ASSERT_TRUE(entry->SaveMetadata(CDW_FilePath(path.c_str())));
  // The second save meets the element written by the first, which shows that it is replaced and
  // not added again.
  ASSERT_TRUE(entry->SaveMetadata(CDW_FilePath(path.c_str())));

  const std::string saved = ReadFileBytes(path);
  EXPECT_EQ(CountOf(saved, "<kolt_meta"), 1u);
  // The pieces are looked up as raw source text, so an expanded &brand; or a CDATA section
  // rewritten as escaped text would fail here even though it means the same to a parser.
  for (const char* kept : {"<!DOCTYPE svg", "<!ENTITY brand \"Tarn\">", "<!-- drawn by hand -->",
                           "<![CDATA[ .a { fill: #0000ff; } rect > .b { stroke: red } ]]>", "&brand; flower",
                           "A &amp; B &lt; C", "viewBox=\"0 0 120 60\""})
    EXPECT_NE(saved.find(kept), std::string::npos) << kept;
  // The element is rebuilt from the entry's own fields, so an attribute the entry does not know is
  // not carried over.
  EXPECT_EQ(saved.find("extra="), std::string::npos);
  EXPECT_EQ(FolderNames(temp.path()), (std::vector<std::string>{"rich.svg"}));  // no temporary file left

  // A new entry has to get its values from the file, so this checks what was written and not what
  // the first entry still holds. The artist was never set in this test and must survive the round
  // trip.
  auto reread = EntryFor(path, CDW_KoltFileEntrySvg::kReadMetadata);
  EXPECT_STREQ(reread->GetTitle().GetText(), "Rose & \"Thorn\" <1>");
  EXPECT_STREQ(reread->GetArtist().GetText(), "Someone");
  EXPECT_STREQ(reread->GetCategory().GetText(), "Flowers");
  EXPECT_STREQ(reread->GetDescription().GetText(), "");
  EXPECT_EQ(Keywords(*reread), (std::vector<std::string>{"red", "spring time"}));

  // Without keywords an empty keywords element is written.
  reread->ClearKeywords();
  ASSERT_TRUE(reread->SaveMetadata(CDW_FilePath(path.c_str())));
  const std::string empty = ReadFileBytes(path);
  EXPECT_EQ(CountOf(empty, "<kw "), 0u);
  // The prefix without a closing bracket matches both an open and a self-closed element, but not
  // the end tag.
  EXPECT_EQ(CountOf(empty, "<keywords"), 1u);
}

TEST_F(SvgEntry, TheSavedFilePassesXmllintAndRendersAsBefore) {
  if (!ToolAvailable("xmllint") || !ToolAvailable("rsvg-convert"))
    GTEST_SKIP() << "xmllint or rsvg-convert missing";
  const std::string path = Write("render.svg", kRichSvg);
  const std::string before = temp.File("before.png"), after = temp.File("after.png");
  // This rendering must come before the first save, which overwrites the same file.
  ASSERT_EQ(std::system(("rsvg-convert -o " + Quoted(before) + " " + Quoted(path)).c_str()), 0);
  auto entry = EntryFor(path, CDW_KoltFileEntrySvg::kReadMetadata);
  entry->AddKeyword(new CDW_String("x"));
  ASSERT_TRUE(entry->SaveMetadata(CDW_FilePath(path.c_str())));
  ASSERT_TRUE(entry->SaveMetadata(CDW_FilePath(path.c_str())));
  // With --noout the tool prints no document, and exit status 0 means the file parsed as
  // well-formed XML.
  EXPECT_EQ(std::system(("xmllint --noout " + Quoted(path)).c_str()), 0);
  ASSERT_EQ(std::system(("rsvg-convert -o " + Quoted(after) + " " + Quoted(path)).c_str()), 0);
  const std::string a = ReadFileBytes(before), b = ReadFileBytes(after);
  // Two empty results would compare equal, so the first image must hold data for the comparison to
  // mean anything.
  EXPECT_FALSE(a.empty());
  // Comparing inside EXPECT_TRUE keeps a failure from printing the bytes of both PNG files.
  EXPECT_TRUE(a == b) << "the rendering changed";
}

TEST_F(SvgEntry, AnExternalEntityIsNeitherLoadedNorCopiedIntoTheFile) {
  // The file lies beside the SVG, where the relative SYSTEM name points. Were it absent, a missing
  // text would prove nothing about loading.
  Write("secret.txt", "TOPSECRET");
  const std::string path = Write("ext.svg", R"(<?xml version="1.0"?>
<!DOCTYPE svg [ <!ENTITY secret SYSTEM "secret.txt"> ]>
<svg xmlns="http://www.w3.org/2000/svg"><desc>&secret;</desc><kolt_meta title="Outside"/></svg>
)");
  auto entry = EntryFor(path, CDW_KoltFileEntrySvg::kReadMetadata);
  EXPECT_STREQ(entry->GetTitle().GetText(), "Outside");
  ASSERT_TRUE(entry->SaveMetadata(CDW_FilePath(path.c_str())));
  const std::string saved = ReadFileBytes(path);
  EXPECT_EQ(saved.find("TOPSECRET"), std::string::npos);
  // The reference itself has to stay unexpanded in the saved document.
  EXPECT_NE(saved.find("<desc>&secret;</desc>"), std::string::npos);
}

TEST_F(SvgEntry, FilesThatCannotBeReadOrWrittenLeaveEverythingAsItWas) {
  const std::string good = Write("good.svg", "<svg><rect width=\"1\" height=\"1\"/></svg>");
  const std::string broken = Write("broken.svg", "<svg><rect width=\"1\"");
  // A compressed file is not parsed, so it is never written back uncompressed.
  const std::string compressed = temp.File("packed.svgz");
  {
    gzFile out = gzopen(compressed.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    const std::string text = "<svg><kolt_meta title=\"Packed\"/></svg>";
    gzwrite(out, text.data(), static_cast<unsigned>(text.size()));
    gzclose(out);
  }
  const std::string folderTarget = temp.File("a folder.svg");
  ASSERT_EQ(mkdir(folderTarget.c_str(), 0700), 0);
  struct Case {
    const char* what;
    std::string source;
    std::string target;
    bool reads;
  };
  // In the first three rows the source cannot be read, so saving must fail even though the path
  // may be writable. In the last two the source reads well and only the target stands in the way.
  const Case cases[] = {
      {"missing source", temp.File("gone.svg"), temp.File("gone.svg"), false},
      {"not well formed", broken, broken, false},
      {"compressed", compressed, compressed, false},
      {"target folder missing", good, temp.File("no/such/folder/x.svg"), true},
      {"target is a folder", good, folderTarget, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string sourceBefore = ReadFileBytes(c.source);
    // With flags 0 nothing has been read yet, so the answer of the explicit ReadMetadata call is
    // the one being tested.
    auto entry = EntryFor(c.source, 0);
    EXPECT_EQ(entry->ReadMetadata(), c.reads);
    // The changed title makes a save that wrongly went through visible in the source's bytes.
    entry->SetTitle("Changed");
    EXPECT_FALSE(entry->SaveMetadata(CDW_FilePath(c.target.c_str())));
    EXPECT_EQ(ReadFileBytes(c.source), sourceBefore);
  }
  EXPECT_TRUE(std::filesystem::is_directory(folderTarget));
  // The list also shows that no gone.svg, no "no" folder and no temporary file was created by the
  // failed saves.
  EXPECT_EQ(FolderNames(temp.path()),
            (std::vector<std::string>{"a folder.svg", "broken.svg", "good.svg", "packed.svgz"}));
}

TEST_F(SvgEntry, TheDrawingIsImportedOnDemandForPreviewsAndIcons) {
  const std::string path = Write("Box.svg", kRichSvg);
  auto entry = EntryFor(path, 0);
  EXPECT_STREQ(entry->GetTitle().GetText(), "Box");
  EXPECT_EQ(entry->GetKind(), kKoltEntrySvg);
  EXPECT_FALSE(entry->IsLoaded());
  EXPECT_EQ(entry->GetObject(nullptr), nullptr);  // no context: nothing is loaded

  CDW_DrawContext context;
  ASSERT_TRUE(context.Create(120, 120, CDW_DrawContext::kKindImage));
  // On a white ground, any other colour must come from the drawing.
  context.FillAll(0xFFFFFF);
  TDW_Rect rect;
  rect.right = rect.bottom = 120;
  // The entry is not loaded yet, so drawing with a real context has to trigger the import itself.
  EXPECT_TRUE(entry->DrawPreview(context, rect));
  EXPECT_TRUE(entry->IsLoaded());
  CDW_Image* image = context.ToImage();
  ASSERT_NE(image, nullptr);
  // The image returned by ToImage belongs to the caller, and the unique_ptr frees it even if a
  // later check ends the test early.
  std::unique_ptr<CDW_Image> owned(image);
  bool drawn = false;
  for (int y = 0; y < 120 && !drawn; ++y)
    for (int x = 0; x < 120 && !drawn; ++x) {
      // The mask used below drops the top byte, so 0xFFFFFFFF and 0x00FFFFFF both count as white.
      std::uint32_t colour = 0;
      // Any pixel that is not white: the blue box.
      if (owned->GetPixel(x, y, colour) && (colour & 0xFFFFFF) != 0xFFFFFF) drawn = true;
    }
  EXPECT_TRUE(drawn);

  // Unloading first means CreateIcon cannot use the drawing left by the preview and must import it
  // again.
  EXPECT_TRUE(entry->Unload());
  EXPECT_FALSE(entry->IsLoaded());
  std::unique_ptr<TDW_Icon> icon(entry->CreateIcon(32));
  ASSERT_NE(icon, nullptr);
  EXPECT_TRUE(entry->IsLoaded());

  // Import at once with flag 2; a file that does not import draws nothing and still answers true.
  auto now = EntryFor(path, CDW_KoltFileEntrySvg::kImportNow);
  EXPECT_TRUE(now->IsLoaded());
  // The failed import leaves the entry usable but not loaded. DrawPreview's true therefore does
  // not tell a caller that something was drawn; IsLoaded does.
  auto broken = EntryFor(Write("bad.svg", "not svg at all"), CDW_KoltFileEntrySvg::kImportNow | 1);
  EXPECT_FALSE(broken->IsLoaded());
  EXPECT_TRUE(broken->DrawPreview(context, rect));
  EXPECT_FALSE(broken->Load(nullptr));
}

}  // namespace
