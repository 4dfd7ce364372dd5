// A line style's dash offset in project files: an optional attribute, written only when the
// offset is not 0, so files of styles without one stay as they were and read back with none; an
// offset that is not finite leaves the object without a dash.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "document/TDW_DashStyle.h"
#include "document/TDW_KoltDocument.h"
#include "tests/project/ProjectTestSupport.h"
#include "tests/support/TempDir.h"

namespace {

TEST(DashOffsetFile, WrittenOnlyWhenSetAndReadBack) {
  kolt::test::TempDir folder;
  const double lengths[TDW_DashStyle::kLengths] = {19.2, 9.6};
  struct Case {
    double offset;
    const char* written;  // the attribute, or null when none may be written
  } cases[] = {{0, nullptr}, {4.8, "stroke_offset=\"4.8\""}, {-14.4, "stroke_offset=\"-14.4\""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offset);
    TDW_DashStyle style(lengths);
    style.custom = true;
    style.offset = c.offset;
    const std::string file = folder.File("offset.vrun4");
    const std::string text = projecttest::SaveDashedRectangle(TDW_DashStyleList::Instance().FindOrAdd(style), file);
    if (c.written == nullptr) {
      EXPECT_EQ(text.find("stroke_offset"), std::string::npos);
    } else {
      EXPECT_NE(text.find(c.written), std::string::npos);
    }
    TDW_KoltDocument document;
    const TDW_DashStyle* back = projecttest::ReadBackDash(file, document);
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->Equals(style));
    EXPECT_EQ(back->offset, c.offset);
  }
}

TEST(DashOffsetFile, OffsetsThatAreNotFiniteLeaveNoDash) {
  kolt::test::TempDir folder;
  const double lengths[TDW_DashStyle::kLengths] = {6, 3};
  TDW_DashStyle style(lengths);
  style.custom = true;
  style.offset = 2.5;
  const std::string text =
      projecttest::SaveDashedRectangle(TDW_DashStyleList::Instance().FindOrAdd(style), folder.File("good.vrun4"));
  const std::string needle = "stroke_offset=\"2.5\"";
  const std::size_t at = text.find(needle);
  ASSERT_NE(at, std::string::npos);
  for (const char* bad : {"nan", "inf", "-inf"}) {
    SCOPED_TRACE(bad);
    std::string damaged = text;
    damaged.replace(at, needle.size(), std::string("stroke_offset=\"") + bad + "\"");
    const std::string file = folder.File("bad.vrun4");
    std::ofstream(file, std::ios::binary) << damaged;
    TDW_KoltDocument document;
    EXPECT_EQ(projecttest::ReadBackDash(file, document), nullptr);
  }
}

}  // namespace
