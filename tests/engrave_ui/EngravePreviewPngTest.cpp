// The engrave preview as the settings dialog shows it, compared with reference pictures under
// data/: a design of two black shapes (engraved as raster) and a stroked frame (cut as a vector,
// outlined in red) on a 4 x 3 in mat, mirrored, and inverted inside a border, on a vertical and on a
// horizontal mat. The rulers (the only text) are left out, so no font enters the picture.
#include <gtest/gtest.h>

#include <cairo.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "document/CDW_KoltObjectShape.h"
#include "document/TDW_KoltDocument.h"
#include "engrave/settings/CDW_KoltEngravePreset.h"
#include "engrave/ui/CDW_KoltControlEngravePreview.h"
#include "framework/CDW_Dialog.h"
#include "framework/InterfaceBundle.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "printcut/ui/CDW_KoltControlCutPreviewData.h"
#include "printcut/ui/CDW_KoltControlCutPreview_Cutter.h"
#include "tests/draw/GoldenImage.h"
#include "tests/support/InterfaceBundleFixture.h"
#include "windowing/QtApplication.h"
#include "windowing/QtTestHooks.h"

namespace {

using kolt::test::CompareWithGolden;
using kolt::test::GoldenTolerance;

// The preview and its scroll view hosted in the colour-job window, which has both.
class EngravePngHost : public CDW_Dialog {
 public:
  explicit EngravePngHost(TDW_KoltDocument* document) : preview(document) {}
  bool OnInitDialog() override {
    BindControl(FourCC("uPrs"), scroll);
    BindControl(FourCC("uPrv"), preview);
    preview.SetScrollView(&scroll);
    preview.SetMachinePicture(nullptr);
    preview.SetData(&data, false);
    return true;
  }
  void Run(const std::function<void()>& body) {
    TestQueueModalAnswer([this, body](WindowRef) {
      body();
      EndDialog(kDialogResultOk);
    });
    DoModal(GetMainNibRef(), "IDD_CUT_COLOR_JOB", nullptr, 2918);
  }
  CDW_KoltControlCutEngravePreview preview;
  CDW_KoltControlCutPreviewScrollView scroll;
  CDW_KoltControlCutEngravePreviewData data;
};

class EngravePreviewPng : public kolt::test::InterfaceBundleFixture {
 protected:
  // A closed polygon of inch corners, filled black or stroked grey.
  CDW_KoltObject* AddShape(const std::vector<std::pair<double, double>>& corners, bool filled) {
    auto shape = std::make_unique<CDW_KoltObjectShape>();
    auto* contour = new CDW_KoltPath();
    contour->MoveTo(corners[0].first * 96, corners[0].second * 96);
    for (std::size_t i = 1; i < corners.size(); ++i) contour->LineTo(corners[i].first * 96, corners[i].second * 96);
    contour->LineTo(corners[0].first * 96, corners[0].second * 96);
    contour->closed = 1;
    shape->GetPathList()->AppendPath(contour);
    if (filled) {
      shape->SetStrokeType(kStrokeNone);
      shape->SetFillType(kFillColor);
      shape->SetFillColor(0x000000);
    } else {
      shape->SetFillType(kFillNone);
      shape->SetStrokeType(kStrokeColor);
      shape->SetStrokeColor(0x808080);
    }
    shape->UpdateBoundsFromPaths();
    objects.push_back(std::move(shape));
    return objects.back().get();
  }
  // The preview's picture without the rulers along its top and left edges.
  static cairo_surface_t* WithoutRulers(const CDW_DrawContext& offscreen, int ruler) {
    cairo_surface_t* source = offscreen.GetSurface();
    const int width = cairo_image_surface_get_width(source) - ruler;
    const int height = cairo_image_surface_get_height(source) - ruler;
    cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* context = cairo_create(copy);
    cairo_set_source_surface(context, source, -ruler, -ruler);
    cairo_paint(context);
    cairo_destroy(context);
    return copy;
  }

  std::vector<std::unique_ptr<CDW_KoltObjectShape>> objects;
};

TEST_F(EngravePreviewPng, MirrorAndInvertWithBorderMatchTheirReferencesInBothOrientations) {
  struct PictureCase {
    const char* name;
    int orientation;
    bool mirror, invert;
  };
  const PictureCase cases[] = {
      {"engrave-mirror-vertical", 1, true, false},
      {"engrave-mirror-horizontal", 0, true, false},
      {"engrave-invert-border-vertical", 1, false, true},
      {"engrave-invert-border-horizontal", 0, false, true},
  };
  // A right triangle and a square apart from it (raster), and a red frame (vector) below them.
  std::vector<CDW_KoltObject*> design = {
      AddShape({{0.25, 0.25}, {1.25, 0.25}, {0.25, 1.0}}, true),
      AddShape({{2.0, 0.5}, {2.5, 0.5}, {2.5, 1.0}, {2.0, 1.0}}, true),
      AddShape({{0.5, 1.5}, {2.5, 1.5}, {2.5, 2.5}, {0.5, 2.5}}, false),
  };
  for (const PictureCase& c : cases) {
    SCOPED_TRACE(c.name);
    TDW_KoltDocument document;
    document.SetMatSizeThousandths(4000, 3000);
    document.orientation = c.orientation;
    CDW_KoltEngravePreset settings("png", nullptr);
    settings.MIRROR = c.mirror;
    settings.INVERT = c.invert;
    settings.BORDER_CHECK = c.invert;
    settings.BORDER_HORIZONTAL_MARGIN = 0.25;
    settings.BORDER_VERTICAL_MARGIN = 0.125;
    EngravePngHost host(&document);
    host.data.AddObjects(design);
    std::string failure = "not drawn";
    host.Run([&] {
      host.preview.Refresh(CDW_KoltControlCutPreview::kRefreshRebuild);
      host.preview.BuildEngravePreview(&settings, true);
      // Both passes took their objects: the raster ones are inverted or mirrored, the frame is red.
      ASSERT_EQ(host.preview.GetRasterBoxes().size(), 2u);
      cairo_surface_t* picture = WithoutRulers(host.preview.GetOffscreen(), 16);
      failure = CompareWithGolden(picture, c.name, GoldenTolerance{2, 0});
      cairo_surface_destroy(picture);
    });
    EXPECT_EQ(failure, "");
    TestDisposeAllWindows();
  }
}

}  // namespace
