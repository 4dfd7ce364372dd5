// FCM round trips: a file exported, imported and exported again is the same file, and the pieces
// keep their edges where the design had them (to the format's 1/100 mm).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/CDW_FilePath.h"
#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "formats/fcm/CDW_KoltObjectExporterFcm.h"
#include "formats/fcm/CDW_KoltObjectImporterFcm.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "geometry/CDW_KoltPathNode.h"
#include "shapes/OutputPreparation.h"
#include "tests/support/TempDir.h"

namespace {

using kolt::test::TempDir;

struct RoundTripDeleter {
  void operator()(CDW_KoltObject* object) const {
    if (object != nullptr) object->DeleteSelf();
  }
};
using RoundTripObject = std::unique_ptr<CDW_KoltObject, RoundTripDeleter>;

// Document units are 1/96 inch; the format's unit is 1/100 mm.
constexpr double kUnitsPerHundredthMm = 96.0 / 2540.0;

CDW_KoltObjectShape* RoundTripPolygon(const std::vector<std::pair<double, double>>& points) {
  auto* shape = new CDW_KoltObjectShape();
  CDW_KoltPathList* list = shape->GetPathList();
  list->MoveTo(points[0].first, points[0].second, 0);
  for (std::size_t i = 1; i < points.size(); ++i) list->LineTo(points[i].first, points[i].second);
  list->EndPath(CDW_KoltPathList::kEndClose);
  shape->UpdateBoundsFromPaths();
  return shape;
}

// Left, top, right and bottom of a shape's anchors.
std::vector<double> RoundTripEdges(const CDW_KoltObject* shape) {
  std::vector<double> edges = {1e300, 1e300, -1e300, -1e300};
  for (const CDW_KoltPath* contour : shape->GetPathList()->paths)
    for (const CDW_KoltPathNode* node : contour->nodes) {
      edges[0] = std::min(edges[0], node->x);
      edges[1] = std::min(edges[1], node->y);
      edges[2] = std::max(edges[2], node->x);
      edges[3] = std::max(edges[3], node->y);
    }
  return edges;
}

class FcmRoundTripTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterOutputPreparationServices(); }

  // Exports the shapes as one page to <folder>/design.fcm (the same title every time) and gives
  // the file's bytes.
  static std::string ExportShapes(std::vector<CDW_KoltObject*> shapes, const std::string& folder) {
    TDW_KoltDocument document;
    document.UpdateCutterOffsets();
    auto* page = new TDW_KoltPage(&document);
    document.AddPage(page);
    for (CDW_KoltObject* shape : shapes) page->AddObject(shape, 0, nullptr);
    CDW_KoltObjectExporterFcm exporter;
    TDW_ExportOptions options;
    const std::string path = folder + "/design.fcm";
    if (!exporter.Export(&document, page, CDW_FilePath(path.c_str()), &options)) return {};
    return kolt::test::ReadFileBytes(path);
  }
  static RoundTripObject Import(const std::string& folder) {
    CDW_KoltObjectImporterFcm importer;
    return RoundTripObject(importer.Import(CDW_FilePath((folder + "/design.fcm").c_str()), 0));
  }
  static std::vector<CDW_KoltObject*> TakeChildren(CDW_KoltObject* root) {
    std::vector<CDW_KoltObject*> children(root->GetChildren().begin(), root->GetChildren().end());
    for (CDW_KoltObject* child : children) child->RemoveFromParent();
    return children;
  }
};

TEST_F(FcmRoundTripTest, ExportImportExportGivesTheSameBytesAndKeepsEveryEdge) {
  // Edges that fall between units, on both sides of each piece's centre, and pieces of odd sizes.
  const std::vector<std::vector<std::pair<double, double>>> designs = {
      {{96.37, 101.113}, {203.9, 101.113}, {203.9, 250.61}, {96.37, 250.61}},
      {{300.01, 120.49}, {411.77, 133.3}, {350.55, 219.999}},
      {{500.123, 333.333}, {517.5, 333.333}, {517.5, 341.071}, {510.2, 360.9}, {500.123, 341.071}},
  };
  TempDir first, second, third;
  std::vector<CDW_KoltObject*> shapes;
  std::vector<std::vector<double>> designEdges;
  for (const auto& points : designs) {
    shapes.push_back(RoundTripPolygon(points));
    designEdges.push_back(RoundTripEdges(shapes.back()));
  }
  const std::string bytes = ExportShapes(shapes, first.path());
  ASSERT_FALSE(bytes.empty());

  RoundTripObject imported = Import(first.path());
  ASSERT_NE(nullptr, imported);
  ASSERT_EQ(designs.size(), imported->GetChildren().size());
  for (std::size_t i = 0; i < designs.size(); ++i) {
    SCOPED_TRACE(i);
    const std::vector<double> edges = RoundTripEdges(imported->GetChildren()[i]);
    // Within half a unit of the format, each edge where the design had it.
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(designEdges[i][k], edges[k], 0.5 * kUnitsPerHundredthMm + 1e-9) << k;
  }

  const std::string again = ExportShapes(TakeChildren(imported.get()), second.path());
  RoundTripObject reimported = Import(second.path());
  ASSERT_NE(nullptr, reimported);
  const std::string third_bytes = ExportShapes(TakeChildren(reimported.get()), third.path());

  // The thumbnail (a BMP after the title) is drawn from the design: edges that moved by under
  // 1/200 mm may shade a pixel differently. Everything else is the same bytes, and from the
  // first import on the file no longer changes at all.
  ASSERT_EQ(bytes.size(), again.size());
  const std::size_t thumbnailAt = 25 + 2 * 6 + 12;  // title "design"
  ASSERT_EQ("BM", bytes.substr(thumbnailAt, 2));
  const std::size_t thumbnailEnd = thumbnailAt + 54 + 92 * 3 * 100;
  EXPECT_TRUE(bytes.substr(0, thumbnailAt) == again.substr(0, thumbnailAt));
  EXPECT_TRUE(bytes.substr(thumbnailEnd) == again.substr(thumbnailEnd)) << "the pieces moved";
  int shade = 0;
  for (std::size_t i = thumbnailAt; i < thumbnailEnd; ++i)
    shade = std::max(shade, std::abs(static_cast<unsigned char>(bytes[i]) - static_cast<unsigned char>(again[i])));
  EXPECT_LE(shade, 8);
  EXPECT_TRUE(again == third_bytes) << "the second round trip changed the file";
}

}  // namespace
