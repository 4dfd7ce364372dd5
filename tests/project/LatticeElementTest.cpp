// The lattice element: an object's lattice settings written as one element after its outline and
// read back into the object's record; keywords, defaults and damaged values as the format says.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <memory>
#include <string>

#include "document/CDW_KoltObjectRoot.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/ObjectServices.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_LatticeSettings.h"
#include "geometry/CDW_KoltPathList.h"
#include "project/CDW_KoltVrunV4.h"
#include "tests/project/ProjectTestSupport.h"
#include "tests/support/TempDir.h"

namespace {

// The lattice element lines of a file.
std::string LatticeLines(const std::string& text) {
  std::string lines;
  for (std::size_t at = text.find("<lattice"); at != std::string::npos; at = text.find("<lattice", at + 1))
    lines += text.substr(at, text.find('\n', at) - at + 1);
  return lines;
}

std::string LatticeWrap(const std::string& children) {
  return "<xml version=\"1.0\" encoding=\"UTF-8\">\n<koltwerk version_major=\"1\" version_minor=\"11\">\n"
         "<kolt4_data mat_wu=\"12000\" mat_hu=\"12000\"><pages><page id=\"1\" name=\"P\"><objects>\n"
         "<shape id=\"7\" name=\"s\"><transform a=\"1\" b=\"0\" c=\"0\" d=\"0\" e=\"1\" f=\"0\" g=\"0\" "
         "h=\"0\" "
         "i=\"1\" /><path_list></path_list>" +
         children + "</shape></objects></page></pages></kolt4_data>\n</koltwerk>\n</xml>\n";
}

class LatticeElement : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = ObjectServices();
    // The outline builder lives above the project files: records only here.
    ObjectServices().buildLattice = nullptr;
  }
  void TearDown() override { ObjectServices() = saved_; }

  // Writes a one-shape document whose shape carries the settings (none: no lattice); the text.
  std::string WriteShape(const TDW_LatticeSettings* settings, const std::string& name) {
    TDW_KoltDocument document;
    CDW_KoltObjectShape* shape = projecttest::AddRectangleShape(document);
    if (settings != nullptr) {
      EXPECT_TRUE(shape->SetLatticeSettings(settings, true));
    }
    return projecttest::SaveCurrentVersion(document, folder_.File(name));
  }

  // Reads a file; the first object's lattice record (null without one).
  const TDW_LatticeSettings* ReadShape(const std::string& file, TDW_KoltDocument& document) {
    CDW_KoltVrunV4 reader;
    EXPECT_TRUE(reader.Read(CDW_FilePath(file.c_str()), &document, 0));
    const CDW_KoltObject* first = projecttest::FirstTopObject(document);
    return first == nullptr ? nullptr : AsLatticeSettings(first->GetLatticeSettings());
  }

  const TDW_LatticeSettings* ReadText(const std::string& children, TDW_KoltDocument& document) {
    const std::string file = folder_.File("hand.vrun4");
    std::ofstream(file, std::ios::binary) << LatticeWrap(children);
    return ReadShape(file, document);
  }

  kolt::test::TempDir folder_;
  TDW_ObjectServices saved_;
};

TEST_F(LatticeElement, RecordsSaveAndReopenEqual) {
  struct Case {
    const char* name;
    double width, gap, angle, rotation;
    bool inverse;
    std::int32_t lines;
    const char* line;
  };
  const Case cases[] = {
      {"defaults", 0.1, 0.3, 30, 0, false, 3,
       "<lattice line=\"a\" w=\"0.1\" g=\"0.3\" a=\"30\" r=\"0\" i=\"false\" />\n"},
      {"rows only", 0.25, 0.5, -45, 12.5, true, 1,
       "<lattice line=\"h\" w=\"0.25\" g=\"0.5\" a=\"-45\" r=\"12.5\" i=\"true\" />\n"},
      {"columns only", 0.125, 1, 90, 180, false, 2,
       "<lattice line=\"v\" w=\"0.125\" g=\"1\" a=\"90\" r=\"180\" i=\"false\" />\n"},
      {"neither", 0.1, 0.3, 30, 0, false, 0,
       "<lattice line=\"\" w=\"0.1\" g=\"0.3\" a=\"30\" r=\"0\" i=\"false\" />\n"},
  };
  for (const Case& c : cases) {
    TDW_LatticeSettings s;
    s.lineWidth = c.width, s.gap = c.gap, s.angle = c.angle, s.rotation = c.rotation;
    s.inverse = c.inverse, s.lines = c.lines;
    const std::string file = WriteShape(&s, std::string(c.name) + ".vrun4");
    const std::string text = kolt::test::ReadFileBytes(file);
    EXPECT_EQ(c.line, LatticeLines(text)) << c.name;
    // Where the element stands: after the outline, before the fills.
    EXPECT_LT(text.find("</path_list>"), text.find("<lattice")) << c.name;
    TDW_KoltDocument back;
    const TDW_LatticeSettings* read = ReadShape(file, back);
    ASSERT_NE(nullptr, read) << c.name;
    EXPECT_FALSE(read->Differs(s)) << c.name;
    // Written again, the file says the same.
    const std::string again = folder_.File(std::string(c.name) + "-again.vrun4");
    CDW_KoltVrunV4 writer;
    ASSERT_TRUE(writer.Write(CDW_FilePath(again.c_str()), &back, 0));
    EXPECT_EQ(c.line, LatticeLines(kolt::test::ReadFileBytes(again))) << c.name;
  }
}

TEST_F(LatticeElement, AShapeWithoutALatticeWritesNone) {
  const std::string file = WriteShape(nullptr, "plain.vrun4");
  EXPECT_EQ("", LatticeLines(kolt::test::ReadFileBytes(file)));
  TDW_KoltDocument back;
  EXPECT_EQ(nullptr, ReadShape(file, back));
}

// Present attributes are stored, absent ones keep the defaults; keywords are case-sensitive and
// flags "true" in any letter case.
TEST_F(LatticeElement, AttributesReadAsTheFormatSays) {
  struct Case {
    const char* name;
    const char* element;
    double width, gap, angle, rotation;
    bool inverse;
    std::int32_t lines;
  };
  const Case cases[] = {
      {"no attributes", "<lattice />", 0.1, 0.3, 30, 0, false, 3},
      {"capital A keeps the default", "<lattice line=\"A\" />", 0.1, 0.3, 30, 0, false, 3},
      {"capital H keeps the default", "<lattice line=\"H\" w=\"0.2\" />", 0.2, 0.3, 30, 0, false, 3},
      {"rows", "<lattice line=\"h\" />", 0.1, 0.3, 30, 0, false, 1},
      {"columns and some numbers", "<lattice line=\"v\" g=\"0.05\" r=\"-10\" />", 0.1, 0.05, 30, -10, false,
       2},
      {"flag in capitals", "<lattice i=\"TRUE\" a=\"0\" />", 0.1, 0.3, 0, 0, true, 3},
      {"flag not true", "<lattice i=\"yes\" />", 0.1, 0.3, 30, 0, false, 3},
  };
  for (const Case& c : cases) {
    TDW_KoltDocument document;
    const TDW_LatticeSettings* read = ReadText(c.element, document);
    ASSERT_NE(nullptr, read) << c.name;
    EXPECT_EQ(c.width, read->lineWidth) << c.name;
    EXPECT_EQ(c.gap, read->gap) << c.name;
    EXPECT_EQ(c.angle, read->angle) << c.name;
    EXPECT_EQ(c.rotation, read->rotation) << c.name;
    EXPECT_EQ(c.inverse, read->inverse) << c.name;
    EXPECT_EQ(c.lines, read->lines) << c.name;
  }
}

// A width or gap the builder cannot use takes its default (angles are kept as read: the outline
// builder refuses them) and the rest of the file is read; nothing else changes about the object.
TEST_F(LatticeElement, DamagedValuesReadWithoutHarm) {
  TDW_KoltDocument document;
  const TDW_LatticeSettings* read =
      ReadText("<lattice line=\"a\" w=\"nan\" g=\"-1e308\" a=\"inf\" r=\"1e400\" />", document);
  ASSERT_NE(nullptr, read);
  EXPECT_EQ(0.1, read->lineWidth);
  EXPECT_EQ(0.3, read->gap);
  EXPECT_FALSE(std::isfinite(read->angle));
  EXPECT_EQ(nullptr, document.PageAt(0)->GetRoot()->ChildAt(0)->GetLatticeObject());
  EXPECT_EQ(std::string("s"), document.PageAt(0)->GetRoot()->ChildAt(0)->GetName().GetText());
}

}  // namespace
