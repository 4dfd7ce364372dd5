// The colour-job window as the user sees it, compared with a reference picture under data/: the
// swatch in the job's colour, the cut preview of the job on its mat and the zoom buttons. The
// texts (the caption, the button titles and the rulers' numbers) are painted over before the
// comparison, so no font enters the picture.
#include <gtest/gtest.h>

#include <cairo.h>

#include <QImage>
#include <QPainter>
#include <memory>
#include <string>

#include "base/LanguageBundles.h"
#include "devices/drivers/TDW_CutColorJob.h"
#include "framework/InterfaceBundle.h"
#include "printcut/ui/CDW_KoltCutColorJobDialog.h"
#include "tests/draw/GoldenImage.h"
#include "tests/printcut_ui/PreviewTestSupport.h"
#include "tests/support/TempDir.h"
#include "windowing/QtApplication.h"
#include "windowing/QtTestHooks.h"

namespace {

using kolt::test::CompareWithGolden;
using kolt::test::CurrentCutterScope;
using kolt::test::GoldenTolerance;
using kolt::test::InchRect;
using kolt::test::MakerCutter;
using kolt::test::SetMat;

// Where the window shows text, in its content coordinates: the caption and the three buttons,
// and the top and left rulers of the preview (the scroll view lies at 20, 60).
const QRect kColorJobTextAreas[] = {{62, 18, 394, 32}, {20, 60, 420, 16}, {20, 60, 16, 280}};

TEST(CutColorJobPng, TheWindowOfAJobMatchesItsReference) {
  ASSERT_TRUE(EnsureQtApplication());
  ASSERT_TRUE(OpenInterfaceBundle());
  MakerCutter cutter{99};
  CurrentCutterScope scope(&cutter);
  TDW_KoltDocument document;
  SetMat(document, 6, 4, 1);
  TDW_CutJobList jobs;
  for (int i = 0; i < 3; ++i) jobs.Add(new TDW_CutColorJob());
  // The second job: a filled square and a wide rectangle beside it, in one colour.
  std::unique_ptr<CDW_KoltObject> square = InchRect(0.5, 0.5, 1, 1);
  std::unique_ptr<CDW_KoltObject> bar = InchRect(2, 0.75, 1.5, 0.5);
  for (CDW_KoltObject* object : {square.get(), bar.get()}) {
    object->SetFillType(kFillColor);
    object->SetFillColor(0x2080E0);
    jobs.At(1)->objects.push_back(object);
  }
  cutter.settings.cutMode = 0;
  kolt::test::TempDir temp;
  const std::string png = temp.File("colorjob.png");
  CDW_KoltCutColorJobDialog dialog(&document, nullptr, &jobs, 1, &cutter.settings);
  TestQueueModalAnswer([&](WindowRef w) {
    EXPECT_TRUE(TestGrabWindowToPng(w, png));
    dialog.Cancel();
  });
  EXPECT_EQ(dialog.DoModal(GetMainNibRef(), "IDD_CUT_COLOR_JOB", nullptr, CDW_KoltCutColorJobDialog::kDialogId),
            kDialogResultCancel);

  QImage image(QString::fromStdString(png));
  ASSERT_FALSE(image.isNull());
  image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  {
    QPainter painter(&image);
    for (const QRect& area : kColorJobTextAreas) painter.fillRect(area, QColor(255, 0, 255));
  }
  // QImage's premultiplied ARGB32 is cairo's ARGB32 word for word.
  cairo_surface_t* surface = cairo_image_surface_create_for_data(image.bits(), CAIRO_FORMAT_ARGB32, image.width(),
                                                                 image.height(), int(image.bytesPerLine()));
  EXPECT_EQ(CompareWithGolden(surface, "colorjob-dialog", GoldenTolerance{2, 0}), "");
  cairo_surface_destroy(surface);

  TestClearModalAnswers();
  TestDisposeAllWindows();
  CloseInterfaceBundle();
  ReleaseLanguageBundles();
}

}  // namespace
