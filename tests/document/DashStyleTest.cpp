// Dash styles: the count rule, the built-in styles, custom_strokes.xml, the stream form of a fifth
// pair, and dashed strokes cut along generated outlines.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "base/CDW_BitReader.h"
#include "base/CDW_BitStream.h"
#include "document/CDW_KoltObjectDash.h"
#include "document/CDW_KoltObjectGroup.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/TDW_DashStyle.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "tests/support/TempDir.h"

namespace {

using kolt::test::ReadFileBytes;
using kolt::test::TempDir;
using kolt::test::WriteFileBytes;

TDW_DashStyle DashOf(std::vector<double> lengths) {
  double all[TDW_DashStyle::kLengths] = {};
  for (std::size_t i = 0; i < lengths.size() && i < 10; ++i) all[i] = lengths[i];
  return TDW_DashStyle(all);
}

std::vector<double> UsedLengths(const TDW_DashStyle& style) {
  std::vector<double> out;
  for (int i = 0; i < style.GetCount(); ++i) out.push_back(style.GetLength(i));
  return out;
}

TEST(DashStyle, CountRule) {
  struct Case {
    std::vector<double> given;
    std::vector<double> used;
  };
  const Case cases[] = {
      {{5}, {5, 5}},
      {{6, 3, 2}, {6, 3, 2, 2}},
      {{0, 4, 4}, {}},
      {{6, 6, 0, 9}, {6, 6}},
      {{1, 2, 3, 4, 5, 6, 7, 8, 9}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 9}},
      {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
  };
  for (const Case& c : cases) {
    const TDW_DashStyle style = DashOf(c.given);
    EXPECT_EQ(UsedLengths(style), c.used);
    EXPECT_FALSE(style.custom);
  }
  TDW_DashStyle copy;
  copy.CopyFrom(DashOf({6, 3, 2}));
  EXPECT_TRUE(copy.Equals(DashOf({6, 3, 2, 2})));
  copy.custom = true;
  EXPECT_FALSE(copy.Equals(DashOf({6, 3, 2, 2})));
}

TEST(DashStyle, LengthsAWalkCannotAdvanceOnAreRefused) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  for (const std::vector<double>& bad : std::vector<std::vector<double>>{
           {-1, 2}, {6, -2}, {nan, 2}, {6, inf}, {0.01, 5}, {5, 5, 5, 1e-9}}) {
    EXPECT_FALSE(DashOf(bad).IsUsable());
  }
  EXPECT_TRUE(DashOf({}).IsUsable());
  EXPECT_TRUE(DashOf({TDW_DashStyle::kMinimumLength, 3}).IsUsable());
}

TEST(DashStyleList, BuiltInStylesAtTheirIndices) {
  TDW_DashStyleList& list = TDW_DashStyleList::Instance();
  EXPECT_EQ(FindDashStyleList(0), &list);
  EXPECT_EQ(CreateDashStyleList(0), nullptr);
  const std::vector<std::vector<double>> expected = {{}, {6, 6}, {6, 3}, {5, 2}, {4, 4}, {2, 2}};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const TDW_DashStyle* style = list.GetAt(static_cast<int>(i));
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(UsedLengths(*style), expected[i]);
    EXPECT_FALSE(style->custom);
    EXPECT_EQ(list.IndexOf(style), static_cast<int>(i));
  }
  EXPECT_EQ(list.FindEqual(DashOf({6, 3})), list.GetAt(2));
  EXPECT_EQ(list.IndexOf(nullptr), -1);
  EXPECT_EQ(list.GetAt(-1), nullptr);
}

class DashStyleFile : public testing::Test {
 protected:
  void SetUp() override {
    list_ = FindDashStyleList(kKey);
    if (list_ == nullptr) list_ = CreateDashStyleList(kKey);
    list_->ResetToBuiltIn();
    list_->SetFolder(CDW_FilePath(dir_.path().c_str()));
  }
  static constexpr std::int32_t kKey = 28;
  TempDir dir_;
  TDW_DashStyleList* list_ = nullptr;
};

TEST_F(DashStyleFile, CustomStylesRoundTripThroughTheFile) {
  TDW_DashStyle five = DashOf({1, 2, 3, 4, 5, 6, 7, 8, 9.5, 10.25});
  five.custom = true;
  TDW_DashStyle short_ = DashOf({5});
  short_.custom = true;
  list_->Add(five);
  list_->Add(short_);
  ASSERT_TRUE(list_->Save());
  const std::string path = dir_.File("custom_strokes.xml");
  EXPECT_EQ(ReadFileBytes(path),
            "<xml version=\"1.0\" encoding=\"UTF-8\">\n"
            "<custom_stroke sz=\"10\" p0=\"1\" p1=\"2\" p2=\"3\" p3=\"4\" p4=\"5\" p5=\"6\" p6=\"7\" p7=\"8\" "
            "p8=\"9.5\" p9=\"10.25\" />\n"
            "<custom_stroke sz=\"2\" p0=\"5\" p1=\"5\" p2=\"0\" p3=\"0\" p4=\"0\" p5=\"0\" p6=\"0\" p7=\"0\" "
            "p8=\"0\" p9=\"0\" />\n"
            "\n"
            "</xml>\n");
  EXPECT_EQ(std::system(("xmllint --noout '" + path + "' >/dev/null 2>&1").c_str()), 0);

  list_->ResetToBuiltIn();
  ASSERT_TRUE(list_->Load());
  ASSERT_EQ(list_->GetCount(), 8);
  EXPECT_TRUE(list_->GetAt(6)->Equals(five));
  EXPECT_TRUE(list_->GetAt(7)->Equals(short_));
}

// A style cut down to fewer pairs keeps its old lengths past them; the file must not bring them
// back as part of the pattern.
TEST_F(DashStyleFile, LengthsPastThePatternDoNotComeBack) {
  TDW_DashStyle cut = DashOf({4, 2, 6, 3});
  cut.segmentCount = 1;
  cut.custom = true;
  list_->Add(cut);
  ASSERT_TRUE(list_->Save());
  list_->ResetToBuiltIn();
  ASSERT_TRUE(list_->Load());
  ASSERT_EQ(list_->GetCount(), 7);
  EXPECT_EQ(UsedLengths(*list_->GetAt(6)), (std::vector<double>{4, 2}));
}

TEST_F(DashStyleFile, ReadingRefusesBadLengthsAndDamagedFiles) {
  ASSERT_TRUE(WriteFileBytes(dir_.File("custom_strokes.xml"),
                             "<xml>"
                             "<custom_stroke p0=\"5\"/>"
                             "<custom_stroke sz=\"2\" p0=\"-4\" p1=\"4\"/>"
                             "<custom_stroke p0=\"nan\" p1=\"4\"/>"
                             "<custom_stroke p0=\"3\" p1=\"1e-30\"/>"
                             "<custom_stroke p0=\"inf\"/>"
                             "<other p0=\"7\"/>"
                             "<custom_stroke p0=\"7\" p1=\"abc\"/>"
                             "</xml>"));
  ASSERT_TRUE(list_->Load());
  ASSERT_EQ(list_->GetCount(), 8);
  EXPECT_EQ(UsedLengths(*list_->GetAt(6)), (std::vector<double>{5, 5}));
  EXPECT_TRUE(list_->GetAt(6)->custom);
  EXPECT_EQ(UsedLengths(*list_->GetAt(7)), (std::vector<double>{7, 7}));

  for (const char* damaged : {"", "<xml", "\xff\xfe\x00", "<xml><custom_stroke p0=\"5\"></xml>"}) {
    ASSERT_TRUE(WriteFileBytes(dir_.File("custom_strokes.xml"), damaged));
    list_->ResetToBuiltIn();
    EXPECT_FALSE(list_->Load());
    EXPECT_EQ(list_->GetCount(), 6);
  }
  std::filesystem::remove(dir_.File("custom_strokes.xml"));
  EXPECT_FALSE(list_->Load());
}

// A style's offset is kept beside its lengths only when it is not 0; one that is not finite
// refuses its style.
TEST_F(DashStyleFile, OffsetsRoundTripAndAreOptional) {
  TDW_DashStyle shifted = DashOf({6, 3});
  shifted.custom = true;
  shifted.offset = -2.5;
  TDW_DashStyle plain = DashOf({6, 3});
  plain.custom = true;
  list_->Add(shifted);
  list_->Add(plain);
  ASSERT_TRUE(list_->Save());
  const std::string text = ReadFileBytes(dir_.File("custom_strokes.xml"));
  EXPECT_NE(text.find("p9=\"0\" offset=\"-2.5\" />\n<custom_stroke sz=\"2\" p0=\"6\""), std::string::npos) << text;
  EXPECT_EQ(text.find("offset", text.find("offset") + 1), std::string::npos) << text;
  list_->ResetToBuiltIn();
  ASSERT_TRUE(list_->Load());
  ASSERT_EQ(list_->GetCount(), 8);
  EXPECT_TRUE(list_->GetAt(6)->Equals(shifted));
  EXPECT_TRUE(list_->GetAt(7)->Equals(plain));
  EXPECT_FALSE(shifted.Equals(plain));

  ASSERT_TRUE(WriteFileBytes(dir_.File("custom_strokes.xml"),
                             "<xml><custom_stroke p0=\"5\" offset=\"nan\"/><custom_stroke p0=\"4\" offset=\"inf\"/>"
                             "<custom_stroke p0=\"3\" offset=\"1.5\"/></xml>"));
  list_->ResetToBuiltIn();
  ASSERT_TRUE(list_->Load());
  ASSERT_EQ(list_->GetCount(), 7);
  EXPECT_EQ(list_->GetAt(6)->offset, 1.5);
}

TEST_F(DashStyleFile, FailedSaveKeepsTheOldFile) {
  const std::string path = dir_.File("custom_strokes.xml");
  ASSERT_TRUE(WriteFileBytes(path, "old"));
  TDW_DashStyle style = DashOf({3, 1});
  style.custom = true;
  list_->Add(style);
  list_->SetFolder(CDW_FilePath(dir_.File("missing/folder").c_str()));
  EXPECT_FALSE(list_->Save());
  list_->SetFolder(CDW_FilePath(""));
  EXPECT_FALSE(list_->Save());
  if (::geteuid() != 0) {
    list_->SetFolder(CDW_FilePath(dir_.path().c_str()));
    ASSERT_EQ(::chmod(dir_.path().c_str(), 0500), 0);
    EXPECT_FALSE(list_->Save());
    ::chmod(dir_.path().c_str(), 0700);
  }
  EXPECT_EQ(ReadFileBytes(path), "old");
}

TEST(DashStyleStream, FifthPairSurvivesTheObjectStream) {
  TDW_DashStyle five = DashOf({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  five.custom = true;
  const TDW_DashStyle* listed = TDW_DashStyleList::Instance().FindOrAdd(five);
  CDW_KoltObjectGroup group;
  auto* shape = new CDW_KoltObjectShape;
  shape->GetPathList()->MoveTo(0, 0, 0);
  shape->GetPathList()->LineTo(10, 0);
  shape->GetPathList()->EndPath(0);
  shape->SetCustomStroke(listed, false);
  group.AddChild(shape);
  CDW_BitStreamLittleEndian stream;
  ASSERT_TRUE(group.WriteToStream(stream, 0));
  const auto& data = stream.FlushBits(true, nullptr);
  std::vector<unsigned char> bytes(data.begin(), data.end());
  CDW_BitReaderLittleEndian reader;
  reader.SetBuffer(bytes.data(), static_cast<int>(bytes.size()), CDW_BitReader::kCopyBuffer);
  CDW_KoltObjectGroup read;
  ASSERT_EQ(read.ReadFromStream(reader, 0), StreamResult::kOk);
  ASSERT_EQ(read.GetChildCount(), 1);
  EXPECT_EQ(read.ChildAt(0)->GetCustomStroke(), listed);
}

// ---- dashed strokes -----------------------------------------------------------------------------

struct Piece {
  std::vector<CDW_PointD> points;
};

std::vector<Piece> PiecesOf(const CDW_KoltObjectDash& dash) {
  std::vector<Piece> out;
  for (const CDW_KoltPath* contour : dash.GetPathList()->paths) {
    EXPECT_GE(contour->NodeCount(), 2);  // a gap leaves no lone point
    Piece piece;
    for (const CDW_KoltPathNode* node : contour->nodes) piece.points.push_back({node->x, node->y});
    out.push_back(piece);
  }
  return out;
}

std::unique_ptr<CDW_KoltObjectShape> Polyline(const std::vector<std::vector<CDW_PointD>>& contours,
                                              const TDW_DashStyle* style) {
  auto shape = std::make_unique<CDW_KoltObjectShape>();
  for (const auto& points : contours) {
    shape->GetPathList()->MoveTo(points[0].x, points[0].y, 0);
    for (std::size_t i = 1; i < points.size(); ++i) shape->GetPathList()->LineTo(points[i].x, points[i].y);
  }
  shape->GetPathList()->EndPath(0);
  shape->SetCustomStroke(style, false);
  return shape;
}

TEST(DashedStroke, StraightLineAndCorner) {
  TDW_DashStyleList& list = TDW_DashStyleList::Instance();
  auto line = Polyline({{{0, 0}, {30, 0}}}, list.GetAt(1));
  CDW_KoltObjectDash dash;
  ASSERT_TRUE(dash.Build(line.get()));
  EXPECT_EQ(dash.GetKind(), kKindDash);
  const std::vector<Piece> pieces = PiecesOf(dash);
  ASSERT_EQ(pieces.size(), 3u);
  const double starts[3] = {0, 12, 24};
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(pieces[i].points.size(), 2u);
    EXPECT_NEAR(pieces[i].points.front().x, starts[i], 1e-6);
    EXPECT_NEAR(pieces[i].points.back().x, starts[i] + 6, 1e-6);
  }

  TDW_DashStyle longDash = DashOf({14, 6});
  const TDW_DashStyle* style = list.FindOrAdd(longDash);
  auto corner = Polyline({{{0, 0}, {10, 0}, {10, 10}}}, style);
  CDW_KoltObjectDash cornerDash;
  ASSERT_TRUE(cornerDash.Build(corner.get()));
  // The first dash runs on round the corner as one contour.
  const std::vector<Piece> split = PiecesOf(cornerDash);
  ASSERT_EQ(split.size(), 1u);
  ASSERT_EQ(split[0].points.size(), 3u);
  EXPECT_EQ(split[0].points[1], (CDW_PointD{10, 0}));
  EXPECT_NEAR(split[0].points[2].y, 4, 1e-6);
}

TEST(DashedStroke, EveryContourStartsWithAFullDash) {
  auto shape = Polyline({{{0, 0}, {20, 0}}, {{0, 10}, {20, 10}}}, TDW_DashStyleList::Instance().GetAt(2));
  CDW_KoltObjectDash dash;
  ASSERT_TRUE(dash.Build(shape.get()));
  std::vector<Piece> pieces = PiecesOf(dash);
  ASSERT_GE(pieces.size(), 4u);
  int starts = 0;
  for (const Piece& p : pieces) {
    if (p.points.front().x == 0) {
      ++starts;
      EXPECT_NEAR(p.points.back().x, 6, 1e-6);
    }
  }
  EXPECT_EQ(starts, 2);
}

TEST(DashedStroke, ShortCurveEndsTheDashAndTheGapFollowsInFull) {
  const TDW_DashStyle* style = TDW_DashStyleList::Instance().FindOrAdd(DashOf({10, 6}));
  auto shape = std::make_unique<CDW_KoltObjectShape>();
  CDW_KoltPathList* list = shape->GetPathList();
  list->MoveTo(0, 0, 0);
  list->CurveTo(1, 0, 4, 0, 5, 0);
  list->LineTo(35, 0);
  list->EndPath(0);
  shape->SetCustomStroke(style, false);
  CDW_KoltObjectDash dash;
  ASSERT_TRUE(dash.Build(shape.get()));
  const std::vector<Piece> pieces = PiecesOf(dash);
  ASSERT_GE(pieces.size(), 2u);
  EXPECT_EQ(pieces[0].points.back(), (CDW_PointD{5, 0}));
  EXPECT_NEAR(pieces[1].points.front().x, 11, 1e-4);
  EXPECT_NEAR(pieces[1].points.back().x, 21, 1e-4);
}

TEST(DashedStroke, PiecesLieOnACurveWithThePatternLengths) {
  const TDW_DashStyle* style = TDW_DashStyleList::Instance().FindOrAdd(DashOf({7, 3}));
  auto shape = std::make_unique<CDW_KoltObjectShape>();
  shape->GetPathList()->MoveTo(0, 0, 0);
  shape->GetPathList()->CurveTo(0, 100, 200, 100, 200, 0);
  shape->GetPathList()->EndPath(0);
  shape->SetCustomStroke(style, false);
  CDW_KoltObjectDash dash;
  ASSERT_TRUE(dash.Build(shape.get()));
  const CDW_KoltPathList* pieces = dash.GetPathList();
  int full = 0;
  for (const CDW_KoltPath* piece : pieces->paths) {
    if (piece->NodeCount() < 4) continue;
    std::vector<CDW_PointD> flat;
    const double length = piece->FlattenToList(0.05, 1.0, false, flat);
    if (piece != pieces->paths.back()) {
      EXPECT_NEAR(length, 7.0, 0.05);
      ++full;
    }
    // Every point is on the source curve: its distance to a dense sampling is tiny.
    for (const CDW_PointD& p : flat) {
      double best = 1e9;
      for (int i = 0; i <= 4000; ++i) {
        const double t = i / 4000.0, u = 1 - t;
        const double x = 3 * u * t * t * 200 + t * t * t * 200;
        const double y = 3 * u * u * t * 100 + 3 * u * t * t * 100;
        best = std::min(best, std::hypot(x - p.x, y - p.y));
      }
      EXPECT_LT(best, 0.2);
    }
  }
  EXPECT_GT(full, 10);
}

TEST(DashedStroke, NoSourceStyleOrUsableLengthsBuildsNothing) {
  CDW_KoltObjectDash dash;
  EXPECT_FALSE(dash.Build(nullptr));
  auto plain = Polyline({{{0, 0}, {30, 0}}}, nullptr);
  EXPECT_FALSE(dash.Build(plain.get()));
  auto solid = Polyline({{{0, 0}, {30, 0}}}, TDW_DashStyleList::Instance().GetAt(0));
  EXPECT_FALSE(dash.Build(solid.get()));
  TDW_DashStyle negative = DashOf({6, -3});
  negative.custom = true;
  auto bad = Polyline({{{0, 0}, {30, 0}}}, TDW_DashStyleList::Instance().FindOrAdd(negative));
  EXPECT_FALSE(dash.Build(bad.get()));
  // Damaged coordinates end the walk without pieces from them.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  auto damaged = Polyline({{{0, 0}, {nan, 0}, {30, 0}}}, TDW_DashStyleList::Instance().GetAt(1));
  EXPECT_TRUE(dash.Build(damaged.get()));
}

TEST(DashedStroke, ObjectsRebuildTheirDashObjectWhenTheStyleIsSet) {
  TDW_DashStyleList& list = TDW_DashStyleList::Instance();
  auto line = Polyline({{{0, 0}, {30, 0}}}, nullptr);
  line->SetCustomStroke(list.GetAt(1), false);
  EXPECT_EQ(line->GetDashObject(), nullptr);
  line->SetCustomStroke(list.GetAt(1), true);
  auto* dash = dynamic_cast<CDW_KoltObjectDash*>(line->GetDashObject());
  ASSERT_NE(dash, nullptr);
  EXPECT_EQ(PiecesOf(*dash).size(), 3u);  // 6 on, 6 off along 30
  EXPECT_EQ(dash->GetDashSource(), line.get());
  // A style changed in place and set again with rebuild is cut afresh.
  TDW_DashStyle own = DashOf({10, 6});
  own.custom = true;
  const TDW_DashStyle* custom = list.Add(own);
  line->SetCustomStroke(custom, true);
  ASSERT_EQ(PiecesOf(*dynamic_cast<CDW_KoltObjectDash*>(line->GetDashObject())).size(), 2u);
  TDW_DashStyle finer = DashOf({2, 1.5});
  ASSERT_TRUE(list.Replace(custom, finer));
  EXPECT_TRUE(custom->custom);
  line->SetCustomStroke(custom, true);
  EXPECT_EQ(PiecesOf(*dynamic_cast<CDW_KoltObjectDash*>(line->GetDashObject())).size(), 9u);
  // Built-in styles are not replaced; solid and no style drop the dash object.
  EXPECT_FALSE(list.Replace(list.GetAt(1), finer));
  EXPECT_EQ(list.GetAt(1)->dash[0], 6);
  line->SetCustomStroke(list.GetAt(0), true);
  EXPECT_EQ(line->GetDashObject(), nullptr);
  line->SetCustomStroke(list.GetAt(2), true);
  ASSERT_NE(line->GetDashObject(), nullptr);
  line->SetCustomStroke(nullptr, true);
  EXPECT_EQ(line->GetDashObject(), nullptr);
}

TEST(DashedStroke, CollectingForOutputSkipsWeldedAndOutsideObjects) {
  TDW_DashStyleList& list = TDW_DashStyleList::Instance();
  struct Case {
    const TDW_DashStyle* style;
    bool weld;
    bool outside;
    bool collected;
  };
  const Case cases[] = {{list.GetAt(1), false, false, true}, {list.GetAt(1), true, false, false},
                        {list.GetAt(1), false, true, false}, {list.GetAt(0), false, false, false},
                        {nullptr, false, false, false}};
  for (const Case& c : cases) {
    auto line = Polyline({{{0, 0}, {30, 0}}}, list.GetAt(3));
    line->SetCustomStroke(list.GetAt(3), true);
    ASSERT_NE(line->GetDashObject(), nullptr);
    line->SetCustomStroke(c.style, false);
    line->SetWeld(c.weld);
    line->SetOutsideArea(c.outside);
    std::vector<CDW_KoltObject*> extra;
    EXPECT_EQ(line->CollectDashObjects(&extra), c.collected);
    EXPECT_EQ(line->GetDashObject() != nullptr, c.collected);
    ASSERT_EQ(extra.size(), c.collected ? 1u : 0u);
    for (CDW_KoltObject* second : extra) {
      EXPECT_NE(second, line->GetDashObject());
      EXPECT_EQ(second->GetKind(), kKindDash);
      second->DeleteSelf();
    }
  }
  auto line = Polyline({{{0, 0}, {30, 0}}}, list.GetAt(1));
  EXPECT_TRUE(line->CollectDashObjects(nullptr));
  CDW_KoltObject* attached = line->TakeDashObject(false);
  ASSERT_NE(attached, nullptr);
  EXPECT_EQ(line->GetDashObject(), attached);
  CDW_KoltObject* taken = line->TakeDashObject(true);
  EXPECT_EQ(taken, attached);
  EXPECT_EQ(line->GetDashObject(), nullptr);
  taken->DeleteSelf();
}

}  // namespace
