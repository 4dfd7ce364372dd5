// A custom line style's fifth dash and gap pair in project files: written only when it is used,
// read back whole; lengths a pattern walk cannot advance on leave the object without a dash.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "base/CDW_FilePath.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/TDW_DashStyle.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "geometry/CDW_KoltPathList.h"
#include "project/CDW_KoltVrunV4.h"
#include "tests/project/ProjectTestSupport.h"
#include "tests/support/TempDir.h"

namespace {

std::string DashFifthSaveWithStyle(const TDW_DashStyle* style, const std::string& file) {
  TDW_KoltDocument document;
  auto* page = new TDW_KoltPage(&document);
  document.AddPage(page);
  auto* shape = new CDW_KoltObjectShape;
  const double rect[4] = {0, 0, 96, 48};
  shape->GetPathList()->AddRect(rect);
  shape->SetCustomStroke(style, false);
  page->AddObject(shape, 1, nullptr);
  projecttest::SaveCurrentVersion(document, file);
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

const TDW_DashStyle* DashFifthReadBack(const std::string& file, TDW_KoltDocument& document) {
  CDW_KoltVrunV4 reader;
  EXPECT_TRUE(reader.Read(CDW_FilePath(file.c_str()), &document, 0));
  CDW_KoltObject* object = projecttest::FirstTopObject(document);
  return object != nullptr ? object->GetCustomStroke() : nullptr;
}

TEST(DashFifthPair, SurvivesSaveAndOpen) {
  kolt::test::TempDir folder;
  const double lengths[TDW_DashStyle::kLengths] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10.5};
  TDW_DashStyle five(lengths);
  five.custom = true;
  const TDW_DashStyle* listed = TDW_DashStyleList::Instance().FindOrAdd(five);
  const std::string text = DashFifthSaveWithStyle(listed, folder.File("five.vrun4"));
  EXPECT_NE(text.find("stroke_d5=\"9\""), std::string::npos);
  EXPECT_NE(text.find("stroke_g5=\"10.5\""), std::string::npos);
  TDW_KoltDocument document;
  const TDW_DashStyle* back = DashFifthReadBack(folder.File("five.vrun4"), document);
  ASSERT_NE(back, nullptr);
  EXPECT_TRUE(back->Equals(five));

  // Four pairs or fewer write no fifth pair.
  const double four[TDW_DashStyle::kLengths] = {3, 1, 2, 1};
  TDW_DashStyle short_(four);
  short_.custom = true;
  const std::string plain =
      DashFifthSaveWithStyle(TDW_DashStyleList::Instance().FindOrAdd(short_), folder.File("four.vrun4"));
  EXPECT_EQ(plain.find("stroke_d5"), std::string::npos);
  EXPECT_NE(plain.find("stroke_d4"), std::string::npos);
}

TEST(DashFifthPair, BadLengthsLeaveNoDash) {
  kolt::test::TempDir folder;
  const double good[TDW_DashStyle::kLengths] = {4, 4, 4, 4, 4, 4, 4, 4, 4, 4.25};
  TDW_DashStyle style(good);
  style.custom = true;
  std::string text = DashFifthSaveWithStyle(TDW_DashStyleList::Instance().FindOrAdd(style), folder.File("a.vrun4"));
  for (const char* bad : {"-1", "nan", "inf", "0.001"}) {
    SCOPED_TRACE(bad);
    const std::string needle = "stroke_g5=\"4.25\"";
    const std::size_t at = text.find(needle);
    ASSERT_NE(at, std::string::npos);
    std::string damaged = text;
    damaged.replace(at, needle.size(), std::string("stroke_g5=\"") + bad + "\"");
    const std::string file = folder.File("bad.vrun4");
    std::ofstream(file, std::ios::binary) << damaged;
    TDW_KoltDocument document;
    EXPECT_EQ(DashFifthReadBack(file, document), nullptr);
  }
}

}  // namespace
