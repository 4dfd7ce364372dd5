// The text elements in their two forms: the version-2 layout writes no line numbers, justification
// offsets, text attributes or arched forms and reads only its own glyph types; the current form
// brings a text's own effects back.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "base/CDW_FilePath.h"
#include "document/CDW_KoltObjectRoot.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_KoltPageTextServices.h"
#include "document/TDW_LatticeSettings.h"
#include "document/TDW_LineFillSettings.h"
#include "document/TDW_PierceSettings.h"
#include "document/TDW_TextElements.h"
#include "project/CDW_KoltVrunV4.h"
#include "project/VrunEffectElements.h"
#include "project/VrunTextElements.h"
#include "tests/support/TempDir.h"
#include "tests/text/TextTestSupport.h"
#include "tests/undo/UndoTestSupport.h"
#include "text/CDW_KoltObjectGlyph.h"
#include "text/CDW_KoltObjectGroupTextArch.h"
#include "text/TextLayouts.h"
#include "text/TextProjectElements.h"
#include "text/TextServices.h"

namespace {

// Checks how text elements are saved and reloaded in two forms by running files through writers
// and readers and searching the XML between the two. A format subclass hands its text, glyph and
// hilite box hooks to shared functions along with one form description, so the rest of the file is
// still written by the base format. The fixture swaps global service tables in before each test
// and puts the earlier ones back afterwards. Several tests edit the saved XML as a string before
// reading it, so they depend on its exact spelling.
bool TextFormReadMatrix(CDW_KoltVrun&, TDW_Matrix3x3& matrix, const CDW_XmlNode& element) {
  return CDW_KoltVrunV4::ReadMatrix(matrix, element);
}

// The current format with its text elements in the version-2 layout's form.
class TextFormOlderFormat : public CDW_KoltVrunV4 {
 public:
  // Built once on first use and shared by every instance, so a file written by one object and read
  // by another follows the same form.
  static const TDW_VrunTextForm& Form() {
    static const TDW_VrunTextForm form = [] {
      TDW_VrunTextForm f;
      f.currentForm = false;
      f.lineFillAndPierce = false;
      f.gradientFill = false;
      f.registerMissingFonts = false;
      // The two function pointers give the shared readers a way back into format-specific parsing;
      // the matrix one goes through the free function above because the hook also passes the
      // format object, which ReadMatrix does not take.
      f.readEffectChild = &ReadVrunEffectChild;
      f.readMatrix = &TextFormReadMatrix;
      return f;
    }();
    return form;
  }
  // The text and glyph overrides differ from the base class in the form they pass on. Writing and
  // reading must pass the same one, or the reader would look for attributes the writer left out.
  void WriteTextGroup(CDW_KoltObject* object, CDW_XmlWriter& writer) override {
    WriteVrunTextGroup(*this, Form(), object, writer);
  }
  bool ReadTextGroup(CDW_KoltObject* object, const CDW_XmlNode& element) override {
    return ReadVrunTextGroup(*this, Form(), object, element);
  }
  void WriteGlyph(CDW_KoltObject* glyph, CDW_XmlWriter& writer) override { WriteVrunGlyph(*this, Form(), glyph, writer); }
  bool ReadGlyph(CDW_KoltObject* glyph, const CDW_XmlNode& element) override {
    return ReadVrunGlyph(*this, Form(), glyph, element);
  }
  bool ReadHiliteBox(CDW_KoltObject* box, const CDW_XmlNode& element) override {
    return ReadVrunHiliteBox(*this, Form(), box, element);
  }
};

// Prepares the text services and a real font that the tests type with. The service tables are
// global, so whatever a test registers has to be undone in TearDown.
class TextElementFormTest : public kolt::test::UndoEnvironmentTest {
 protected:
  void SetUp() override {
    UndoEnvironmentTest::SetUp();
    // Both tables are copied before the Register calls replace them, and before the possible skip
    // below, because TearDown also runs for a skipped test and restores from these copies.
    savedElements_ = TextElementServices();
    savedServices_ = TextServices();
    RegisterTextElementServices();
    RegisterTextServices();
    RegisterTextLayouts();
    const std::string file = kolt::test::DejaVuSansFile();
    // Without the font there are no outlines to compare, so the test is skipped rather than
    // failed. The empty path is tested first, so SetFileFont is called with a real path.
    if (file.empty() || !font_.SetFileFont(CDW_FilePath(file.c_str()))) GTEST_SKIP() << "DejaVu Sans is not installed";
  }
  void TearDown() override {
    // Layout makers 1 to 3 are cleared rather than restored, as no earlier values were saved for
    // them. The base TearDown comes last, the reverse of SetUp.
    for (int layout = 1; layout <= 3; ++layout) SetTextLayoutMaker(layout, nullptr);
    SetTextServices(savedServices_);
    SetTextElementServices(savedElements_);
    UndoEnvironmentTest::TearDown();
  }

  // A page holding the text (taken over by the page).
  static TDW_KoltPage* PageWith(TDW_KoltDocument& document, CDW_KoltObject* text) {
    auto* page = new TDW_KoltPage(&document);
    document.AddPage(page);
    page->AddObject(text, 1, nullptr);
    return page;
  }

  // Returns the path even when writing fails: ASSERT macros need a void function, so the failure
  // is recorded with EXPECT and the caller's own searches in the text fail next.
  std::string Save(CDW_KoltVrunV4& format, TDW_KoltDocument& document, const std::string& name) {
    const std::string path = folder_.File(name);
    EXPECT_TRUE(format.Write(CDW_FilePath(path.c_str()), &document, kVrunSaveNoPreview));
    return path;
  }

  // Glyph formats point at this font, so it belongs to the fixture and outlives the documents
  // local to each test body.
  CDW_KoltFont font_;
  kolt::test::TempDir folder_;
  TDW_TextElementServices savedElements_;
  TDW_TextServices savedServices_;
};

TEST_F(TextElementFormTest, OlderFormWritesOnlyWhatItKnows) {
  TDW_KoltDocument document;
  // The text is centred, so it has a justification that the current form would write. The line
  // break becomes a glyph of its own, which makes four glyphs from "ab\nc".
  PageWith(document, kolt::test::TypeText(font_, U"ab\nc", 0.5, 1, 0.1));
  TextFormOlderFormat older;
  const std::string text = kolt::test::ReadFileBytes(Save(older, document, "older.vrun4"));
  // Must hold before the searches for absent attributes, which would also succeed on an empty
  // file.
  ASSERT_NE(text.find("<group_text "), std::string::npos);
  // The space before line= keeps the search from matching a longer attribute name that merely ends
  // in "line".
  for (const char* absent : {" line=\"", "justx=", "justy=", "justify=", "lspace=", "<transform_pathr"}) {
    EXPECT_EQ(text.find(absent), std::string::npos) << absent;
  }
  // Characters are stored as decimal code points, so 'a' is 97.
  for (const char* present : {"glyph_id=\"97\"", "glyph_type=\"h\"", "<transform_glypho ", "<hilite_box "}) {
    EXPECT_NE(text.find(present), std::string::npos) << present;
  }

  // Read back in the same form: the characters, their order and their lines.
  TDW_KoltDocument back;
  TextFormOlderFormat reader;
  ASSERT_TRUE(reader.Read(CDW_FilePath(folder_.File("older.vrun4").c_str()), &back, 0));
  EXPECT_EQ(reader.GetLoadContext().readStatus, kVrunReadClean) << reader.GetLoadContext().readProblem;
  ASSERT_EQ(back.PageAt(0)->GetRoot()->GetChildCount(), 1);
  CDW_KoltObject* read = back.PageAt(0)->GetRoot()->ChildAt(0);
  ASSERT_EQ(read->GetChildCount(), 4);
  const char32_t characters[] = {U'a', U'b', U'\n', U'c'};
  const std::int32_t lines[] = {1, 1, 1, 2};
  for (int i = 0; i < 4; ++i) {
    TDW_GlyphFileValues values;
    ASSERT_TRUE(TextElementServices().getGlyph(*read->ChildAt(i), values));
    EXPECT_EQ(values.character, characters[i]) << i;
    EXPECT_EQ(values.line, lines[i]) << i;
  }
}

TEST_F(TextElementFormTest, OlderFormWritesArchedTextAsPlainText) {
  auto* arch = new CDW_KoltObjectGroupTextArch(2.5, 1);
  TDW_KoltDocument document;
  PageWith(document, arch);
  // The literal is wrapped in a u32string because looping over the bare array would also visit its
  // terminating zero and insert a third glyph.
  for (char32_t c : std::u32string(U"Wy")) {
    auto* glyph = new CDW_KoltObjectGlyph;
    TDW_GlyphFormat format;
    format.character = c;
    format.font = &font_;
    format.size = 0.4;
    // Type 3 is the arched one: the current form writes it as "a", and the version-2 layout has no
    // letter for it.
    format.glyphType = 3;
    ASSERT_TRUE(glyph->LoadGlyph(format));
    ASSERT_TRUE(arch->InsertCharacter(glyph, nullptr));
  }
  TextFormOlderFormat older;
  const std::string text = kolt::test::ReadFileBytes(Save(older, document, "arch.vrun4"));
  // The space after the name matters: "<group_text_arch " does not contain this string, so a match
  // proves that a plain text element was written.
  EXPECT_NE(text.find("<group_text "), std::string::npos);
  EXPECT_EQ(text.find("group_text_arch"), std::string::npos);
  EXPECT_EQ(text.find("arch_tp"), std::string::npos);
  EXPECT_NE(text.find("glyph_type=\"\""), std::string::npos) << "the arched type has no letter in this form";
  EXPECT_EQ(text.find("<transform_pathr"), std::string::npos);

  // Saves the same document again in the current form. Finding the arched markup here shows that
  // the older save left it out of its file without changing the objects.
  CDW_KoltVrunV4 current;
  const std::string full = kolt::test::ReadFileBytes(Save(current, document, "arch4.vrun4"));
  EXPECT_NE(full.find("<group_text_arch "), std::string::npos);
  EXPECT_NE(full.find("glyph_type=\"a\""), std::string::npos);
  EXPECT_NE(full.find("<transform_pathr"), std::string::npos);
}

TEST_F(TextElementFormTest, GlyphTypeLettersFollowTheForm) {
  TDW_KoltDocument document;
  PageWith(document, kolt::test::TypeText(font_, U"v", 0.5));
  CDW_KoltVrunV4 current;
  const std::string text = kolt::test::ReadFileBytes(Save(current, document, "types.vrun4"));
  // Also guards the replace below, since std::string::replace throws when it is given the npos of
  // a failed search.
  ASSERT_NE(text.find("glyph_type=\"h\""), std::string::npos);
  struct Case {
    const char* letter;
    std::int32_t current;  // type read by the current form
    std::int32_t older;    // and by the version-2 layout's
  };
  // A letter a form does not know leaves the type as it was (0 for a new glyph).
  const Case cases[] = {{"h", 0, 0}, {"v", 1, 1}, {"p", 2, 2}, {"a", 3, 0}, {"A", 0, 0}, {"", 0, 0}};
  // Unknown letters cover three situations: "a" is known to the current form alone, "A" shows that
  // case matters, and "" is what the older form writes for arched glyphs, which therefore come
  // back as type 0.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.letter);
    std::string changed = text;
    // 14 is the length of glyph_type="h": eleven characters up to the equals sign and three for
    // the quoted letter. The text has a single glyph, so the first match is the one to change.
    changed.replace(changed.find("glyph_type=\"h\""), 14, std::string("glyph_type=\"") + c.letter + "\"");
    const std::string path = folder_.File("type.vrun4");
    // The stream is a temporary, closed at the end of this statement, so the whole file is on disk
    // before the readers open it. Each case overwrites the previous one.
    std::ofstream(path, std::ios::binary) << changed;
    // The same bytes are read twice, first by the current form and then by the older one, each
    // time into a new document.
    for (int older = 0; older < 2; ++older) {
      std::unique_ptr<CDW_KoltVrunV4> reader(older != 0 ? new TextFormOlderFormat : new CDW_KoltVrunV4);
      TDW_KoltDocument back;
      ASSERT_TRUE(reader->Read(CDW_FilePath(path.c_str()), &back, 0));
      ASSERT_EQ(back.PageAt(0)->GetRoot()->GetChildCount(), 1);
      ASSERT_EQ(back.PageAt(0)->GetRoot()->ChildAt(0)->GetChildCount(), 1);
      TDW_GlyphFileValues values;
      ASSERT_TRUE(TextElementServices().getGlyph(*back.PageAt(0)->GetRoot()->ChildAt(0)->ChildAt(0), values));
      EXPECT_EQ(values.glyphType, older != 0 ? c.older : c.current) << (older != 0 ? "older form" : "current form");
    }
  }
}

TEST_F(TextElementFormTest, EffectsOnTheTextElementReachItsGlyphs) {
  // A text hands its effects to its glyphs; a file that names one on the text element alone
  // still gives every glyph the text's effect.
  TDW_KoltDocument document;
  PageWith(document, kolt::test::TypeText(font_, U"fx", 0.5));
  CDW_KoltVrunV4 writer;
  const std::string clean = kolt::test::ReadFileBytes(Save(writer, document, "plain.vrun4"));
  // The plain file must not already carry an effect, or the glyphs could have it without the
  // inserted element.
  ASSERT_EQ(clean.find("<lattice"), std::string::npos);
  // Just before the first glyph is still inside the text element, so markup inserted here becomes
  // a child of the text and not of a glyph.
  const std::size_t glyph = clean.find("<glyph ");
  ASSERT_NE(glyph, std::string::npos);
  struct Case {
    const char* element;
    const char* markup;
    // Tells whether a glyph has the effect with the values from the markup. The settings pointer
    // is tested first, and the fractions are exact in binary, so == is enough.
    std::function<bool(const CDW_KoltObject&)> carries;
  };
  const Case cases[] = {
      {"lattice", "<lattice line=\"h\" w=\"0.25\" g=\"0.5\" a=\"30\" r=\"0\" i=\"false\" />\n",
       [](const CDW_KoltObject& g) {
         const TDW_LatticeSettings* s = AsLatticeSettings(g.GetLatticeSettings());
         return s != nullptr && s->lineWidth == 0.25 && s->lines == TDW_LatticeSettings::kLinesRows;
       }},
      {"pierce", "<pierce s=\"0.125\" />\n",
       [](const CDW_KoltObject& g) {
         const TDW_PierceSettings* s = AsPierceSettings(g.GetPierceSettings());
         return s != nullptr && s->size == 0.125;
       }},
      {"linefill", "<linefill s=\"0.5\" a=\"45\" h=\"2\" k=\"true\" d=\"false\" />\n",
       [](const CDW_KoltObject& g) {
         const TDW_LineFillSettings* s = AsLineFillSettings(g.GetLineFillSettings());
         return s != nullptr && s->spacing == 0.5 && s->angle == 45 && s->extraDirections == 2;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.element);
    std::string text = clean;
    // Each case starts from a new copy of the clean file, so the offset found there stays valid.
    text.insert(glyph, c.markup);
    const std::string path = folder_.File("effects.vrun4");
    std::ofstream(path, std::ios::binary) << text;
    TDW_KoltDocument back;
    CDW_KoltVrunV4 reader;
    ASSERT_TRUE(reader.Read(CDW_FilePath(path.c_str()), &back, 0));
    EXPECT_EQ(reader.GetLoadContext().readStatus, kVrunReadClean) << reader.GetLoadContext().readProblem;
    ASSERT_EQ(back.PageAt(0)->GetRoot()->GetChildCount(), 1);
    CDW_KoltObject* read = back.PageAt(0)->GetRoot()->ChildAt(0);
    ASSERT_EQ(read->GetKind(), kKindText);
    ASSERT_EQ(read->GetChildCount(), 2);
    for (const CDW_KoltObject* child : read->GetChildren()) EXPECT_TRUE(c.carries(*child));

    // Saved again, the glyphs carry it themselves.
    CDW_KoltVrunV4 again;
    const std::string written = kolt::test::ReadFileBytes(Save(again, back, "effects-again.vrun4"));
    // The trailing space keeps the search from counting elements whose names only begin with this
    // one.
    const std::string tag = std::string("<") + c.element + " ";
    std::size_t count = 0;
    for (std::size_t at = written.find(tag); at != std::string::npos; at = written.find(tag, at + 1)) ++count;
    // One element for each of the two glyphs. If the text element wrote the effect as well, the
    // count would be three.
    EXPECT_EQ(count, 2u);
  }
}

}  // namespace
