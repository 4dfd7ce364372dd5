// The Qel driver's mark sensing with a real optical mark set: the marks are built around the
// current page when the job starts, and the commands carry the spans of the built rectangle.
#include <gtest/gtest.h>

#include <string>

#include "devices/drivers/CDW_KoltDeviceQel.h"
#include "devices/drivers/CDW_KoltRegMarks_AutoScanQel.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/TDW_KoltPage.h"
#include "geometry/CDW_KoltPathList.h"
#include "tests/devices/HpglParse.h"
#include "tests/support/TempDir.h"

namespace {

using namespace kolt::test;

using SensingQel = RecordingDriver<CDW_KoltDeviceQel, &CDW_KoltDeviceQel::qelHolder>;
using RegMarkSensing = DriverJobTest;

// The same marks object serves both passes. SendJob builds the marks from the job's current page,
// so the second pass also shows that a used set is rebuilt for a new document.
TEST_F(RegMarkSensing, QelDriverSendsTheSpansOfTheMarksItBuilds) {
  CDW_KoltRegMarks_AutoScanQel marks(&cutter);
  marks.Reset();
  cutter.settings.marks = &marks;
  for (int orientation : {0, 1}) {
    SCOPED_TRACE(orientation == 1 ? "vertical" : "horizontal");
    CutJob job(Shape::kSquare);
    auto* page = new TDW_KoltPage(&job.document);
    job.document.AddPage(page);
    job.document.SetCurrentPage(page);
    job.document.orientation = orientation;
    auto* square = new CDW_KoltObjectShape;
    // Design units are 96 to the inch, so 192 to 288 is one inch across and 192 to 384 is two
    // inches down.
    const double rect[4] = {192, 192, 288, 384};  // 1 x 2 inches at (2, 2)
    square->GetPathList()->AddRect(rect);
    square->GetPathList()->UpdateBounds();
    page->AddObject(square, 0, nullptr);
    job.Request(cutter.settings);

    SensingQel driver;
    driver.SetRegMarkMode(true);
    CDW_FilePath path(dir.File(orientation ? "vertical" : "horizontal").c_str());
    driver.SetOutputFile(&path);
    ASSERT_TRUE(driver.SendJob(&cutter.settings, nullptr)) << driver.error;
    ASSERT_TRUE(marks.HasMarks()) << "built for the job's current page";

    // The marks stand 20 mm outside the design on each side. Across, (1 + 1.5748) * 1000 is cut to
    // 2574; down, (2 + 1.5748) * 1500 is cut to 5362.
    const double inset = 20 / 25.4;
    const int dx = static_cast<int>((1 + 2 * inset) * 1000);  // 1000 units per inch across
    const int dy = static_cast<int>((2 + 2 * inset) * 1500);  // 1500 down
    EXPECT_EQ(static_cast<int>(marks.horizontalSpan), dx);
    EXPECT_EQ(static_cast<int>(marks.verticalSpan), dy);
    // A vertical mat swaps the order of the spans: D1;5362;2574 there, D1;2574;5362 on a
    // horizontal one.
    const int a = orientation == 1 ? dy : dx;
    const int b = orientation == 1 ? dx : dy;
    const std::string want = "\x1B.D4;0;0;590:\x1B.D1;" + std::to_string(a) + ";" + std::to_string(b) + ":";
    const std::string bytes = ReadFileBytes(dir.File(orientation ? "vertical.plt" : "horizontal.plt"));
    // Only the start of the file is compared, so the cutting commands that follow may change
    // freely.
    EXPECT_EQ(bytes.compare(0, want.size(), want), 0) << bytes.substr(0, 40);
  }
  // The cutter belongs to the fixture and outlives the local marks, so its pointer must be cleared
  // here.
  cutter.settings.marks = nullptr;
}

}  // namespace
