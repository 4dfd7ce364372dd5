// The trace dialog end to end: a trace laid over the selected placed image and a file traced at
// its physical size, each added in one undo step; mode values held to their ranges, empty boxes,
// the crop, the palette flags, break apart, keep image and Save as SVG.
#include <algorithm>
#include <cstdlib>

#include "document/CDW_KoltObjectImage.h"
#include "document/undo/CDW_UndoManager_Kolt.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "raster/trace/TDW_TraceParams.h"
#include "tests/raster_ui/Autotrace4TestSupport.h"

namespace {

using kolt::test::TestPicture;

// Adds nothing to the bench; it only gives these tests a suite name of their own. The host, the
// dialog, the temporary folder and helpers such as Run and Type are inherited.
class Autotrace4Dialog : public kolt::test::AutotraceBench {};

// Colours are packed with red in the lowest byte and blue in the third, so 0xFF0000 is blue and
// not red.
constexpr std::uint32_t kTrace4Black = 0x000000, kTrace4Red = 0x0000FF, kTrace4Green = 0x00FF00,
                        kTrace4Blue = 0xFF0000;

// Width, height, then rectangles as left, top, right, bottom and colour. The right and bottom
// edges are exclusive, so this square covers 20 x 20 pixels and its outline runs from 10 to 30.
TestPicture Trace4OneSquare() { return {40, 40, {{10, 10, 30, 30, kTrace4Black}}}; }

// Collects in drawing order the objects that have no children, however deeply they are nested. An
// object without children counts as its own leaf.
void Trace4Leaves(CDW_KoltObject* object, std::vector<CDW_KoltObject*>& out) {
  if (object->GetChildCount() == 0) {
    out.push_back(object);
    return;
  }
  for (CDW_KoltObject* child : object->GetChildren()) Trace4Leaves(child, out);
}

TEST_F(Autotrace4Dialog, TheTraceOfTheSelectedImageLiesOverItAndIsUndoneInOneStep) {
  const std::string file = WritePng("square.png", Trace4OneSquare(), 300);
  auto* image = new CDW_KoltObjectImage;
  ASSERT_TRUE(image->LoadFromFile(CDW_FilePath(file.c_str()), nullptr));
  // Moves the image away from where it was loaded, so that a trace which ignored the image's
  // placement would miss it.
  image->Translate(1.0, 2.0, 0);
  host.page->AddObject(image, 1, nullptr);
  // The dialog takes its source from the selection, so the image has to be the only thing
  // selected.
  host.page->GetSelection().Clear();
  host.page->GetSelection().Add(image, false, false);
  const TDW_ObjectRect placed = image->GetBounds();
  CDW_String shownName;
  bool outlined = false;
  // The callback runs while the dialog is open. What is to be checked afterwards is copied into
  // locals there, since the dialog's own state is read only during the run.
  const std::int32_t answer = Run([&](WindowRef w) {
    EXPECT_EQ(dialog->GetSourceKind(), CDW_KoltAutotrace4Dialog::kSourceSelection);
    dialog->NameText().GetText(shownName);
    outlined = dialog->GetPreview().GetTracedObject() != nullptr;
    EXPECT_TRUE(TestHitControlByID(w, FourCC("ok  ")));
  });
  EXPECT_EQ(answer, kDialogResultOk);
  EXPECT_STREQ(shownName.GetText(), "(selection)");
  EXPECT_TRUE(outlined);
  ASSERT_EQ(Objects(), 2);
  const TDW_ObjectRect traced = Object(1)->GetBounds();
  // Size of one picture pixel on the page, taken from the placed image and not from its 300 dpi,
  // so the check holds whatever scale the image was placed at.
  const double pixel = (placed.right - placed.left) / 40.0;
  EXPECT_NEAR(traced.left, placed.left + 10 * pixel, 1e-6);
  EXPECT_NEAR(traced.top, placed.top + 10 * pixel, 1e-6);
  EXPECT_NEAR(traced.right, placed.left + 30 * pixel, 1e-6);
  EXPECT_NEAR(traced.bottom, placed.top + 30 * pixel, 1e-6);
  // The host must be told of the closing exactly once, with the OK result.
  EXPECT_EQ(host.closedWith, std::vector<std::uint32_t>{std::uint32_t(kDialogResultOk)});
  ASSERT_TRUE(host.document->GetUndoManager()->Undo());
  // One Undo takes away the trace and leaves the image, which the test had added itself.
  EXPECT_EQ(Objects(), 1);
}

TEST_F(Autotrace4Dialog, AFileIsTracedAtItsPhysicalSize) {
  struct ResolutionCase {
    int dpi;
    double unitsPerPixel;
  };
  // A page unit is 1/96 inch. At 300 dpi a pixel is 0.32 units, so the square starts at 3.2 and is
  // 6.4 wide; a file without a resolution, the 0 here, counts as 72 dpi, which gives 13.33 and
  // 26.67.
  for (const ResolutionCase& c : {ResolutionCase{300, 96.0 / 300}, ResolutionCase{0, 96.0 / 72}}) {
    SCOPED_TRACE(c.dpi);
    const std::string file = WritePng("square" + std::to_string(c.dpi) + ".png", Trace4OneSquare(), c.dpi);
    const int before = Objects();
    // Starts as the opposite of what is expected, so the test also fails if the callback never
    // runs.
    bool okBeforeLoad = true;
    const std::int32_t answer =
        Run([&](WindowRef w) { EXPECT_TRUE(TestHitControlByID(w, FourCC("ok  "))); }, file);
    EXPECT_EQ(answer, kDialogResultOk);
    ASSERT_EQ(Objects(), before + 1);
    // New objects go to the end of the page, so the old count is the index of the trace.
    CDW_KoltObject* traced = Object(before);
    EXPECT_STREQ(traced->GetName().GetText(), ("square" + std::to_string(c.dpi) + ".png").c_str());
    const TDW_ObjectRect bounds = traced->GetBounds();
    EXPECT_NEAR(bounds.left, 10 * c.unitsPerPixel, 1e-6);
    EXPECT_NEAR(bounds.right - bounds.left, 20 * c.unitsPerPixel, 1e-6);
    EXPECT_NEAR(bounds.bottom - bounds.top, 20 * c.unitsPerPixel, 1e-6);
    // Takes the trace away again, so the next resolution starts from the same page.
    ASSERT_TRUE(host.document->GetUndoManager()->Undo());
    EXPECT_EQ(Objects(), before);
    // Without an image nothing can be traced.
    Run([&](WindowRef w) { okBeforeLoad = TestHitControlByID(w, FourCC("ok  ")); });
    EXPECT_FALSE(okBeforeLoad);
    EXPECT_EQ(Objects(), before);
  }
}

TEST_F(Autotrace4Dialog, AFileThatCannotBeReadIsReportedAndNothingIsTraced) {
  const std::string file = temp_.File("damaged.png");
  // The eight bytes are the real PNG signature, so the file looks like a PNG; the 40 bytes after
  // it form no valid chunk and decoding has to fail.
  kolt::test::WriteFileBytes(file, std::string("\x89PNG\r\n\x1a\n", 8) + std::string(40, '\x7f'));
  std::vector<std::string> message;
  bool okHit = true;
  Run([&](WindowRef w) {
    dialog->imageFile = file;
    // The answer has to be queued before the button is hit: the alert is modal, and without an
    // answer waiting the hit would not return. The callback saves the alert's texts first, as they
    // are gone once it closes.
    TestQueueModalAnswer([&message](WindowRef a) {
      message = TestWindowTexts(a);
      TestHitControlByID(a, FourCC("ok  "));
    });
    EXPECT_TRUE(TestHitControlByID(w, FourCC("bAui")));
    // After the failed load the OK button must not accept the hit, which is why the result is kept
    // and expected to be false.
    okHit = TestHitControlByID(w, FourCC("ok  "));
  });
  bool said = false;
  // Looks for the message inside each text, since an alert has several texts and may put other
  // words around this one.
  for (const std::string& text : message)
    if (text.find(CDW_String(CDW_KoltAutotrace4Dialog::kStringLoadFailedDetail).GetText()) !=
        std::string::npos)
      said = true;
  EXPECT_TRUE(said);
  EXPECT_FALSE(okHit);
  EXPECT_TRUE(dialog->HasLoadFailed());
  EXPECT_EQ(Objects(), 0);
}

TEST_F(Autotrace4Dialog, ModeValuesStayInTheirRangesAndEmptyBoxesKeepTheirValues) {
  const std::string file = WritePng("square.png", Trace4OneSquare(), 0);
  // A reference to the host's settings, not a copy: values stored by the dialog can be read here
  // at once and after it has closed.
  TDW_TraceParams& settings = host.traceParams;
  Run(
      [&](WindowRef) {
        // The default threshold 0.5 shows as 127.
        EXPECT_EQ(dialog->ModeValueBox().GetInt(), 127);
        EXPECT_EQ(dialog->ModeSlider().GetValue(), 127);
        struct SliderCase {
          int mode, slider, shown;
        };
        // Mode 1 is a colour count and goes no lower than 2, so slider values 0 and 1 both become
        // 2. Mode 2 stops at 100, so 200 becomes 100. Mode 0 uses the range up to 255, and 40 in
        // mode 2 passes unchanged.
        for (const SliderCase& c : {SliderCase{1, 0, 2}, SliderCase{1, 1, 2}, SliderCase{2, 200, 100},
                                    SliderCase{0, 255, 255}, SliderCase{2, 40, 40}}) {
          SCOPED_TRACE(std::to_string(c.mode) + "/" + std::to_string(c.slider));
          ChooseMode(c.mode);
          // Sets the slider without a notification; the command on the next line then stands for
          // the user's move, so the dialog handles the value once.
          dialog->ModeSlider().SetValue(c.slider, false);
          dialog->OnCommand(FourCC("lAub"), nullptr);
          EXPECT_EQ(dialog->ModeValueBox().GetInt(), c.shown);
          EXPECT_EQ(dialog->ModeSlider().GetValue(), c.shown);
          const CDW_Image& prepared = dialog->GetPreparedBitmap();
          EXPECT_GT(prepared.GetWidth(), 0);
          if (c.mode == 1) {
            ASSERT_NE(prepared.GetPalette(), nullptr);
            EXPECT_GE(prepared.GetPalette()->size(), 1u);
            // The count is an upper limit: a picture of few colours may give a smaller palette,
            // but not an empty one.
            EXPECT_LE(prepared.GetPalette()->size(), std::size_t(c.shown));
          }
        }
        // A colour count typed outside 2..255 stays in the box as typed and is not stored; the
        // next trace refuses it with its alert. One in range is stored.
        ChooseMode(1);
        const int count = settings.colorCount;
        Type(dialog->ModeValueBox(), "1");
        EXPECT_EQ(dialog->ModeValueBox().GetInt(), 1);
        EXPECT_EQ(settings.colorCount, count);
        std::vector<std::string> refusal;
        // Queued before ReadControls, because that call opens the alert and returns only after it
        // is answered.
        TestQueueModalAnswer([&refusal](WindowRef a) {
          refusal = TestWindowTexts(a);
          TestHitControlByID(a, FourCC("ok  "));
        });
        // False tells the caller not to trace with the values in the boxes. The stored count must
        // be the same as before the refused entry.
        EXPECT_FALSE(dialog->ReadControls());
        const std::string refused = CDW_String(CDW_KoltAutotrace4Dialog::kStringColorCountRefused).GetText();
        EXPECT_TRUE(std::any_of(refusal.begin(), refusal.end(),
                                [&](const std::string& text) { return text.find(refused) != std::string::npos; }))
            << "the alert did not say why the count was refused";
        EXPECT_EQ(settings.colorCount, count);
        Type(dialog->ModeValueBox(), "2");
        EXPECT_EQ(settings.colorCount, 2);
        EXPECT_TRUE(dialog->ReadControls());
        EXPECT_EQ(settings.colorCount, 2);
        // An emptied box keeps its value.
        Type(dialog->ModeValueBox(), "");
        EXPECT_EQ(settings.colorCount, 2);
        EXPECT_EQ(dialog->ModeValueBox().GetInt(), 2);
        const int corner = settings.GetCornerThresholdPercent();
        Type(dialog->CornerBox(), "");
        EXPECT_EQ(settings.GetCornerThresholdPercent(), corner);
        EXPECT_EQ(dialog->CornerBox().GetInt(), corner);
        const int speckle = settings.speckleSize;
        Type(dialog->DetailBox(), "");
        // These two boxes are emptied without a notification, so the dialog first sees them empty
        // in ReadControls, which must put the stored values back instead of reading them as 0.
        dialog->SampleBox().SetText("", false);
        dialog->DoubleLineBox().SetText("", false);
        EXPECT_TRUE(dialog->ReadControls());
        EXPECT_EQ(settings.speckleSize, speckle);
        // The box shows detail as the reverse of the speckle size: a stored size of 2 would appear
        // as 98.
        EXPECT_EQ(dialog->DetailBox().GetInt(), 100 - speckle);
        EXPECT_EQ(dialog->SampleBox().GetInt(), settings.sampleAmount);
        Type(dialog->CornerBox(), "80");
        EXPECT_EQ(settings.GetCornerThresholdPercent(), 80);
        // 'bDef' refills the boxes from the values the dialog opened with; nothing is stored.
        EXPECT_TRUE(dialog->OnCommand(FourCC("bDef"), nullptr));
        EXPECT_EQ(dialog->CornerBox().GetInt(), corner);
        EXPECT_EQ(settings.GetCornerThresholdPercent(), 80);
      },
      file);
  // What the controls stored stays after Cancel.
  EXPECT_EQ(settings.colorCount, 2);
  EXPECT_EQ(settings.mode, 1);
}

TEST_F(Autotrace4Dialog, TheCropTracesOnlyItsRectangleAndNeverAnEmptyOne) {
  // The crop used below, 20 to 40 both ways, holds the second square whole and leaves the first
  // one out.
  const TestPicture picture{40, 40, {{2, 2, 10, 10, kTrace4Black}, {25, 25, 35, 35, kTrace4Black}}};
  const std::string file = WritePng("two.png", picture, 0);
  TDW_ObjectRect previewBounds;
  int preparedWidth = 0, preparedHeight = 0;
  const std::int32_t answer = Run(
      [&](WindowRef w) {
        EXPECT_TRUE(TestHitControlByID(w, FourCC("bCrp")));
        ASSERT_TRUE(dialog->IsCropOn());
        // GetCropRect gives access to the dialog's own rectangle, so this sets a crop of no width
        // and no height at (30, 12). Preparing it must still give a bitmap of 1 x 1 pixels.
        dialog->GetCropRect() = {30, 12, 30, 12};
        EXPECT_TRUE(TestHitControlByID(w, FourCC("bAup")));
        preparedWidth = dialog->GetPreparedBitmap().GetWidth();
        preparedHeight = dialog->GetPreparedBitmap().GetHeight();
        dialog->GetCropRect() = {20, 20, 40, 40};
        EXPECT_TRUE(TestHitControlByID(w, FourCC("bAup")));
        ASSERT_NE(dialog->GetPreview().GetTracedObject(), nullptr);
        // Copied while the dialog is open, because OK on the next line ends it together with its
        // preview.
        previewBounds = dialog->GetPreview().GetTracedObject()->GetBounds();
        EXPECT_TRUE(TestHitControlByID(w, FourCC("ok  ")));
      },
      file);
  EXPECT_EQ(preparedWidth, 1);
  EXPECT_EQ(preparedHeight, 1);
  // The preview draws the rectangle's outline at its place over the whole image.
  EXPECT_NEAR(previewBounds.left, 25, 1e-6);
  EXPECT_NEAR(previewBounds.top, 25, 1e-6);
  EXPECT_NEAR(previewBounds.right, 35, 1e-6);
  EXPECT_EQ(answer, kDialogResultOk);
  ASSERT_EQ(Objects(), 1);
  const TDW_ObjectRect added = Object(0)->GetBounds();
  // For a file the trace is placed from the corner of the crop, not of the whole picture: 25 - 20
  // is 5 pixels, and 5 x 96 / 72 is 6.67 units. The right edge is 15 pixels, or 20 units.
  EXPECT_NEAR(added.left, 5 * 96.0 / 72, 1e-6);
  EXPECT_NEAR(added.right, 15 * 96.0 / 72, 1e-6);
}

// What is drawn is what is kept: every node's stored point through the object's own matrix is the
// point on the mat, so saving, undoing and sending find the trace where it is drawn.
void Trace4ExpectStoredPlacement(CDW_KoltObject* object) {
  // Points are multiplied as rows: x comes from the first column and the third row holds the
  // shift. With a scale of 0.32 and a shift of 1, a stored x of 10 is drawn at 4.2.
  const TDW_Matrix3x3& m = object->GetObjectMatrix();
  int nodes = 0;
  for (CDW_KoltPath* contour : object->GetPathList()->paths) {
    for (CDW_KoltPathNode* node : contour->nodes) {
      EXPECT_NEAR(node->localX * m.m[0][0] + node->localY * m.m[1][0] + m.m[2][0], node->x, 1e-6);
      EXPECT_NEAR(node->localX * m.m[0][1] + node->localY * m.m[1][1] + m.m[2][1], node->y, 1e-6);
      ++nodes;
    }
  }
  // Without this an object with no nodes would pass, as the loops would have compared nothing.
  EXPECT_GT(nodes, 0);
}

TEST_F(Autotrace4Dialog, ACroppedTraceOfTheSelectedImageLiesOverItsPartOfTheImage) {
  const TestPicture picture{40, 40, {{2, 2, 10, 10, kTrace4Black}, {25, 25, 35, 35, kTrace4Black}}};
  const std::string file = WritePng("cropped.png", picture, 300);
  // The placed picture's working copy goes to this test's folder.
  struct AssetsHere {
    // The assets folder is a setting shared by all placed images. The destructor puts the empty
    // path back even when an ASSERT leaves the test early, so later tests do not point at a folder
    // that has been deleted.
    explicit AssetsHere(const std::string& folder) {
      CDW_KoltObjectImage::SetAssetsFolder(CDW_FilePath(folder.c_str()));
    }
    ~AssetsHere() { CDW_KoltObjectImage::SetAssetsFolder(CDW_FilePath()); }
  } assets(temp_.path() + "/");
  auto* image = new CDW_KoltObjectImage;
  ASSERT_TRUE(image->LoadFromFile(CDW_FilePath(file.c_str()), nullptr));
  image->Translate(1.0, 2.0, 0);
  host.page->AddObject(image, 1, nullptr);
  host.page->GetSelection().Clear();
  host.page->GetSelection().Add(image, false, false);
  const TDW_ObjectRect placed = image->GetBounds();
  const std::int32_t answer = Run([&](WindowRef w) {
    EXPECT_TRUE(TestHitControlByID(w, FourCC("bCrp")));
    ASSERT_TRUE(dialog->IsCropOn());
    dialog->GetCropRect() = {20, 20, 40, 40};
    EXPECT_TRUE(TestHitControlByID(w, FourCC("bAup")));
    EXPECT_TRUE(TestHitControlByID(w, FourCC("ok  ")));
  });
  EXPECT_EQ(answer, kDialogResultOk);
  ASSERT_EQ(Objects(), 2);
  const double pixel = (placed.right - placed.left) / 40.0;
  // Run once after OK and once after Redo, with the trace line telling which of them failed. An
  // ASSERT in here leaves only the lambda, but that is enough to keep Object(1) from being read
  // when the count is wrong.
  auto expectOverTheSquare = [&](const char* where) {
    SCOPED_TRACE(where);
    ASSERT_EQ(Objects(), 2);
    const TDW_ObjectRect traced = Object(1)->GetBounds();
    // Measured from the corner of the whole image and not of the crop: the crop starts at pixel 20
    // and the square 5 pixels further on. Placing the trace at the image's corner without the
    // crop's offset would be wrong by 20 pixels.
    EXPECT_NEAR(traced.left, placed.left + 25 * pixel, 1e-6);
    EXPECT_NEAR(traced.top, placed.top + 25 * pixel, 1e-6);
    EXPECT_NEAR(traced.right, placed.left + 35 * pixel, 1e-6);
    EXPECT_NEAR(traced.bottom, placed.top + 35 * pixel, 1e-6);
    Trace4ExpectStoredPlacement(Object(1));
  };
  expectOverTheSquare("after OK");
  ASSERT_TRUE(host.document->GetUndoManager()->Undo());
  EXPECT_EQ(Objects(), 1);
  // Redo has to bring the trace back from what was stored, so a position that existed only in the
  // drawn points would be lost here.
  ASSERT_TRUE(host.document->GetUndoManager()->Redo());
  expectOverTheSquare("after Undo and Redo");
}

TEST_F(Autotrace4Dialog, ThePickedColourIsTracedAndFillsTheResult) {
  const TestPicture picture{60, 20, {{2, 2, 18, 18, kTrace4Red}, {32, 4, 50, 16, kTrace4Blue}}};
  const std::string file = WritePng("two.png", picture, 0);
  std::uint32_t previewStroke = 0;
  Run(
      [&](WindowRef w) {
        // Mode 2 traces one picked colour; bCol then makes the next click in the preview pick it.
        ChooseMode(2);
        EXPECT_TRUE(TestHitControlByID(w, FourCC("bCol")));
        CDW_KoltControlAutotrace4Preview& preview = dialog->GetPreview();
        // Turns picture pixel (40, 10), which lies inside the blue rectangle, into a point of the
        // preview: the image's origin plus the pixel times the zoom.
        preview.OnMouseDown(preview.GetImageOriginX() + int(40 * preview.GetZoom()),
                            preview.GetImageOriginY() + int(10 * preview.GetZoom()));
        EXPECT_TRUE(TestHitControlByID(w, FourCC("bAup")));
        ASSERT_NE(preview.GetTracedObject(), nullptr);
        preview.GetTracedObject()->GetStrokeColor(previewStroke);
        EXPECT_TRUE(TestHitControlByID(w, FourCC("ok  ")));
      },
      file);
  // The preview's outline is opaque red whatever colour was picked; the picked colour shows up in
  // the stored setting and in the fill of the finished object.
  EXPECT_EQ(previewStroke, 0xFF0000FFu);
  EXPECT_EQ(std::uint32_t(host.traceParams.pickedColor), 0xFF000000u | kTrace4Blue);
  ASSERT_EQ(Objects(), 1);
  std::uint32_t fill = 0;
  Object(0)->GetFillColor(fill);
  // The top byte is masked off, as only the colour itself is compared.
  EXPECT_EQ(fill & 0xFFFFFFu, kTrace4Blue);
  // Only the blue rectangle is traced.
  const TDW_ObjectRect bounds = Object(0)->GetBounds();
  // 32 to 50 pixels is 42.67 to 66.67 units. Had the red rectangle been traced as well, the left
  // edge would lie at 2 pixels.
  EXPECT_NEAR(bounds.left, 32 * 96.0 / 72, 1e-6);
  EXPECT_NEAR(bounds.right, 50 * 96.0 / 72, 1e-6);
}

TEST_F(Autotrace4Dialog, PaletteFlagsChooseTheColourLayers) {
  const TestPicture picture{
      60, 20, {{2, 2, 18, 18, kTrace4Red}, {22, 2, 38, 18, kTrace4Green}, {42, 2, 58, 18, kTrace4Blue}}};
  const std::string file = WritePng("rgb.png", picture, 0);
  int allLayers = -1, fewerLayers = -1, flagsAfterReduction = 0;
  Run(
      [&](WindowRef w) {
        ChooseMode(1);
        // Four colours leave room for the three rectangles and the background.
        Type(dialog->ModeValueBox(), "4");
        EXPECT_TRUE(TestHitControlByID(w, FourCC("bAup")));
        ASSERT_NE(dialog->GetPreview().GetTracedObject(), nullptr);
        // The trace has one child for each colour layer. The test asks for at least the three
        // rectangles, because the background may or may not add a layer.
        allLayers = dialog->GetPreview().GetTracedObject()->GetChildCount();
        // The point (5, 5) lies in the first palette cell, so the toggle clears flag 0. The trace
        // must be made again before the layer count can change.
        EXPECT_TRUE(dialog->Palette().ToggleColorAt(5, 5));
        EXPECT_EQ(host.traceParams.paletteSelection[0], 0);
        EXPECT_TRUE(TestHitControlByID(w, FourCC("bAup")));
        fewerLayers = dialog->GetPreview().GetTracedObject()->GetChildCount();
        // A new reduction switches every colour on again.
        Type(dialog->ModeValueBox(), "5");
        // The flags are 1 when on, so a sum of 256 means that all of them are on, including the
        // one cleared above and those beyond the five colours in use.
        for (int i = 0; i < 256; ++i) flagsAfterReduction += host.traceParams.paletteSelection[i];
      },
      file);
  EXPECT_GE(allLayers, 3);
  EXPECT_EQ(fewerLayers, allLayers - 1);
  EXPECT_EQ(flagsAfterReduction, 256);
}

TEST_F(Autotrace4Dialog, BreakApartGivesOneObjectPerOutline) {
  const TestPicture picture{
      60, 20, {{2, 2, 12, 12, kTrace4Black}, {22, 2, 32, 12, kTrace4Black}, {42, 2, 52, 12, kTrace4Black}}};
  const std::string file = WritePng("three.png", picture, 0);
  Run(
      [&](WindowRef w) {
        EXPECT_TRUE(TestHitControlByID(w, FourCC("cAub")));
        EXPECT_TRUE(TestHitControlByID(w, FourCC("ok  ")));
      },
      file);
  ASSERT_EQ(Objects(), 1);
  // The pieces arrive in one folder, so the page gains a single object and one Undo removes them
  // all.
  EXPECT_EQ(Object(0)->GetKind(), kKindFolder);
  std::vector<CDW_KoltObject*> leaves;
  Trace4Leaves(Object(0), leaves);
  ASSERT_EQ(leaves.size(), 3u);
  // The leaves are counted at any depth, and each must hold exactly one outline: three squares,
  // three leaves.
  for (CDW_KoltObject* leaf : leaves) EXPECT_EQ(leaf->GetPathList()->paths.size(), 1u);
  ASSERT_TRUE(host.document->GetUndoManager()->Undo());
  EXPECT_EQ(Objects(), 0);
}

TEST_F(Autotrace4Dialog, KeepImageGroupsTheFileImageWithAnUnfilledCutLine) {
  const std::string file = WritePng("square.png", Trace4OneSquare(), 0);
  Run(
      [&](WindowRef w) {
        EXPECT_TRUE(TestHitControlByID(w, FourCC("cImg")));
        EXPECT_TRUE(TestHitControlByID(w, FourCC("ok  ")));
      },
      file);
  ASSERT_EQ(Objects(), 1);
  CDW_KoltObject* group = Object(0);
  ASSERT_EQ(group->GetChildCount(), 2);
  EXPECT_STREQ(group->GetName().GetText(), "square.png");
  // The order of the children matters: the image comes first and the trace second, so the cut line
  // lies over the picture.
  EXPECT_EQ(group->GetChildren()[0]->GetKind(), kKindImage);
  CDW_KoltObject* trace = group->GetChildren()[1];
  std::int32_t fill = -1, cut = -1;
  trace->GetFillType(fill);
  trace->GetCutDrawType(cut);
  // A filled trace would cover the image it is grouped with, so it has no fill and only the cut
  // line is drawn.
  EXPECT_EQ(fill, kFillNone);
  EXPECT_EQ(cut, kCutDrawPrintCutCut);
  // Comparing the whole list also proves that the host was asked to add exactly once, for the
  // group and not for its two parts.
  EXPECT_EQ(host.addFlags, std::vector<std::uint32_t>{CDW_KoltRasterUIHost::kAddAtInsertionPoint});
  EXPECT_TRUE(host.traceParams.keepImage != 0);
}

TEST_F(Autotrace4Dialog, SaveAsSvgWritesValidSvgOrSaysItCannot) {
  const std::string file = WritePng("square.png", Trace4OneSquare(), 0);
  const std::string written = temp_.File("out.svg");
  // The folder is not created first, so the file cannot be written there.
  const std::string unwritable = temp_.File("no such folder/out.svg");
  std::vector<std::string> alert;
  Run(
      [&](WindowRef w) {
        dialog->svgFile = written;
        EXPECT_TRUE(TestHitControlByID(w, FourCC("bAus")));
        dialog->svgFile = unwritable;
        // Queued only for the second save; the first one should succeed without an alert.
        TestQueueModalAnswer([&alert](WindowRef a) {
          alert = TestWindowTexts(a);
          TestHitControlByID(a, FourCC("ok  "));
        });
        EXPECT_TRUE(TestHitControlByID(w, FourCC("bAus")));
        // A failed save closes the alert but not the dialog, so the user can choose another place.
        EXPECT_TRUE(dialog->IsInModalLoop());
      },
      file);
  ASSERT_TRUE(CDW_FilePath(written.c_str()).Exists());
  EXPECT_NE(kolt::test::ReadFileBytes(written).find("<path"), std::string::npos);
  // The check needs xmllint on the path, since a missing tool also gives a result other than 0. It
  // tests that the file is well-formed XML; the quotes keep a folder name with blanks in one
  // piece.
  EXPECT_EQ(std::system(("xmllint --noout '" + written + "'").c_str()), 0);
  bool said = false;
  for (const std::string& text : alert)
    if (text.find(CDW_String(CDW_KoltAutotrace4Dialog::kStringSvgNotWritten).GetText()) != std::string::npos)
      said = true;
  EXPECT_TRUE(said);
  // Saving as SVG writes a file and adds nothing to the page.
  EXPECT_EQ(Objects(), 0);
}

}  // namespace
