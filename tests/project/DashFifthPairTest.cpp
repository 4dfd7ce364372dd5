// A custom line style's fifth dash and gap pair in project files: written only when it is used,
// read back whole; lengths a pattern walk cannot advance on leave the object without a dash.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "document/TDW_DashStyle.h"
#include "document/TDW_KoltDocument.h"
#include "tests/project/ProjectTestSupport.h"
#include "tests/support/TempDir.h"

namespace {

TEST(DashFifthPair, SurvivesSaveAndOpen) {
  kolt::test::TempDir folder;
  const double lengths[TDW_DashStyle::kLengths] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10.5};
  TDW_DashStyle five(lengths);
  five.custom = true;
  const TDW_DashStyle* listed = TDW_DashStyleList::Instance().FindOrAdd(five);
  const std::string text = projecttest::SaveDashedRectangle(listed, folder.File("five.vrun4"));
  EXPECT_NE(text.find("stroke_d5=\"9\""), std::string::npos);
  EXPECT_NE(text.find("stroke_g5=\"10.5\""), std::string::npos);
  TDW_KoltDocument document;
  const TDW_DashStyle* back = projecttest::ReadBackDash(folder.File("five.vrun4"), document);
  ASSERT_NE(back, nullptr);
  EXPECT_TRUE(back->Equals(five));

  // Four pairs or fewer write no fifth pair.
  const double four[TDW_DashStyle::kLengths] = {3, 1, 2, 1};
  TDW_DashStyle short_(four);
  short_.custom = true;
  const std::string plain =
      projecttest::SaveDashedRectangle(TDW_DashStyleList::Instance().FindOrAdd(short_), folder.File("four.vrun4"));
  EXPECT_EQ(plain.find("stroke_d5"), std::string::npos);
  EXPECT_NE(plain.find("stroke_d4"), std::string::npos);
}

TEST(DashFifthPair, BadLengthsLeaveNoDash) {
  kolt::test::TempDir folder;
  const double good[TDW_DashStyle::kLengths] = {4, 4, 4, 4, 4, 4, 4, 4, 4, 4.25};
  TDW_DashStyle style(good);
  style.custom = true;
  std::string text = projecttest::SaveDashedRectangle(TDW_DashStyleList::Instance().FindOrAdd(style), folder.File("a.vrun4"));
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
    EXPECT_EQ(projecttest::ReadBackDash(file, document), nullptr);
  }
}

}  // namespace
