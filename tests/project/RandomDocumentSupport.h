// The seeded pieces the random document tests build from, and the save-and-reopen step they
// share: written as a project file, checked by xmllint when it is installed, read back cleanly.
#pragma once

#include <cmath>
#include <cstdlib>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "base/CDW_FilePath.h"
#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectRoot.h"
#include "document/TDW_DashStyle.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_KoltTiling.h"
#include "document/TDW_LatticeSettings.h"
#include "geometry/CDW_KoltPathList.h"
#include "project/CDW_KoltVrunReader.h"
#include "project/CDW_KoltVrunWriter.h"
#include "project/TDW_VrunLoadContext.h"
#include "tests/support/JpegFixture.h"

namespace projecttest {

// How far a random contour reaches: its start within ±start, each segment within ±step, and the
// curve handles within ±handle of their ends.
struct RandomContourRanges {
  double start;
  int segmentsLow, segmentsHigh;
  double step;
  double handle;
};

class RandomDocumentSource {
 protected:
  explicit RandomDocumentSource(unsigned seed) : random_(seed) {}

  int Int(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  double Real(double low, double high) { return std::uniform_real_distribution<double>(low, high)(random_); }

  // A turn within ±angle radians, a scale between the bounds and a move within ±move.
  TDW_Matrix3x3 Affine(double angle, double scaleLow, double scaleHigh, double move) {
    TDW_Matrix3x3 m;
    const double turn = Real(-angle, angle), scale = Real(scaleLow, scaleHigh);
    m.SetAffine(scale * std::cos(turn), scale * std::sin(turn), -scale * std::sin(turn), scale * std::cos(turn),
                Real(-move, move), Real(-move, move));
    return m;
  }

  // One contour of lines and curves appended to `list`; closed always, or by chance when it may
  // stay open.
  void Contour(CDW_KoltPathList* list, const RandomContourRanges& r, bool mayStayOpen) {
    const double x0 = Real(-r.start, r.start), y0 = Real(-r.start, r.start);
    list->MoveTo(x0, y0, 0);
    double x = x0, y = y0;
    for (int s = Int(r.segmentsLow, r.segmentsHigh); s > 0; --s) {
      const double nx = x + Real(-r.step, r.step), ny = y + Real(-r.step, r.step);
      if (Int(0, 1) == 0)
        list->LineTo(nx, ny);
      else
        list->CurveTo(x + Real(-r.handle, r.handle), y + Real(-r.handle, r.handle), nx + Real(-r.handle, r.handle),
                      ny + Real(-r.handle, r.handle), nx, ny);
      x = nx;
      y = ny;
    }
    const bool closed = !mayStayOpen || Int(0, 1) == 1;
    if (closed) list->LineTo(x0, y0);
    list->EndPath(closed ? CDW_KoltPathList::kEndClose : 0);
  }

  TDW_LatticeSettings Lattice() {
    TDW_LatticeSettings lattice;
    lattice.lineWidth = Int(1, 10) * 0.05;
    lattice.gap = Int(2, 10) * 0.1;
    lattice.angle = Int(0, 89);
    lattice.inverse = Int(0, 1) == 1;
    lattice.lines = Int(1, 3);
    return lattice;
  }

  // A one-segment custom dash, shared through the dash list.
  void Dash(CDW_KoltObject* object) {
    TDW_DashStyle dash;
    dash.dash[0] = Int(1, 8) * 0.5;
    dash.gap[0] = Int(1, 8) * 0.25;
    dash.segmentCount = 1;
    dash.custom = true;
    object->SetCustomStroke(TDW_DashStyleList::Instance().FindOrAdd(dash), false);
  }

  // A JPEG file of random colours as libjpeg writes it.
  bool JpegFile(const std::string& path, int w, int h, int qualityLow) {
    kolt::test::JpegRecipe recipe(w, h, 3, JCS_RGB, {});
    for (int i = 0; i < w * h * 3; ++i) recipe.pixels.push_back(static_cast<unsigned char>(Int(0, 255)));
    recipe.quality = Int(qualityLow, 95);
    return kolt::test::WriteFileBytes(path, kolt::test::MakeJpeg(recipe));
  }

  // Tiles up to `most` a side on half the pages.
  void Tiling(TDW_KoltPage* page, int most) {
    if (Int(0, 1) == 1) {
      TDW_KoltTiling& tiling = page->GetTiling();
      tiling.SetColumnCount(Int(1, most));
      tiling.SetRowCount(Int(1, most));
    }
  }

  // Some visible, unlocked top-level objects.
  void Selection(TDW_KoltPage* page) {
    for (CDW_KoltObject* child : page->GetRoot()->GetChildren())
      if (Int(0, 2) == 0 && child->IsVisible() && !child->IsLocked()) page->GetSelection().Add(child, false, false);
  }

 private:
  std::mt19937 random_;
};

// Writes `original` to `file`, checks it with xmllint when installed, and reads it into `reopened`
// through `reader`, whose load context must be clean.
inline void SaveAndReopen(TDW_KoltDocument& original, const std::string& file, CDW_KoltVrunReader& reader,
                          TDW_KoltDocument& reopened) {
  static const bool lint = std::system("command -v xmllint >/dev/null 2>&1") == 0;
  CDW_KoltVrunWriter writer;
  ASSERT_TRUE(writer.Write(CDW_FilePath(file.c_str()), &original, kVrunSaveNoPreview))
      << writer.GetFormat()->GetStatus();
  if (lint) {
    EXPECT_EQ(std::system(("xmllint --huge --noout '" + file + "'").c_str()), 0);
  }
  ASSERT_TRUE(reader.Read(CDW_FilePath(file.c_str()), &reopened, 0)) << reader.GetFormat()->GetStatus();
  const TDW_VrunLoadContext& context = reader.GetFormat()->GetLoadContext();
  EXPECT_EQ(context.readStatus, kVrunReadClean) << context.readProblem;
}

}  // namespace projecttest
