// The older trace dialog on a real document: an image from a file or from the selection is traced
// in black and white or in colour layers, previewed, saved as SVG and placed on the page; the
// boxes keep the trace settings in range.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/CDW_FilePath.h"
#include "base/LanguageBundles.h"
#include "base/TDW_Matrix3x3.h"
#include "base/image/CDW_Image.h"
#include "document/CDW_KoltObjectImage.h"
#include "document/ObjectServices.h"
#include "document/TDW_KoltLayerAttributes.h"
#include "framework/InterfaceBundle.h"
#include "raster/importers/CDW_MediaImporterTiff.h"
#include "raster/importers/TDW_MediaImporterRegistry.h"
#include "raster/ui/CDW_KoltAutotraceDialog.h"
#include "tests/raster_ui/RasterDialogBench.h"
#include "tests/undo/UndoTestSupport.h"
#include "windowing/NavServices.h"
#include "windowing/QtApplication.h"
#include "windowing/QtTestHooks.h"

namespace {

// Exercises the modal trace dialog against a real document and a fake main window. A test passes
// Run a lambda, which is queued first and then called while the dialog's own loop is running, so
// the window can be worked from inside the blocking call. Answers for file choosers and alerts go
// into queues as well, and have to be there before the click that opens them. Once Run returns,
// the tests look at what reached the host: close codes, add flags, trace settings and the objects
// on the page.
class AutotraceDialog : public kolt::test::RasterDialogBench {
 protected:
  void SetUp() override {
    RasterDialogBench::SetUp();
    // A fatal assertion in the base SetUp only leaves that function, so without this check the
    // steps below would run on a half-built bench.
    if (HasFatalFailure()) return;
    UseImageObjects();
    RegisterStillImageImporters(*CreateMediaImporterRegistry(nullptr), nullptr);
    host.MakeDocument();
    // The insertion point is in inches, while object bounds use 96 units per inch: (2, 1) here
    // comes back as a top left corner of (192, 96) when a picture is placed.
    host.document->insertPointX = 2.0;
    host.document->insertPointY = 1.0;
  }
  void TearDown() override {
    // Answers still queued may refer to locals of the finished test and would otherwise be given
    // to the next window or chooser that opens.
    TestClearModalAnswers();
    TestClearNavAnswers();
    // The dialog was given the host and may point to a source object on the page, so it goes
    // before the document does.
    dialog.reset();
    CloseDocumentAndWindows();
    DestroyMediaImporterRegistries();
    RestoreImageObjects();
    RasterDialogBench::TearDown();
  }

  // White, with a black rectangle (30, 30)-(180, 120) and, when coloured, a red one beside it.
  static void MakePicture(CDW_Image& image, int width, int height, bool coloured) {
    // The pointer walks straight from one row to the next, so the rows must follow each other
    // without padding. At the width of 300 used here a row has 900 bytes, which is also a multiple
    // of four.
    image.Create(width, height, 24, nullptr, false);
    unsigned char* p = image.GetPixels();
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x, p += 3) {
        // The upper limits are exclusive: columns 30 to 179 and rows 30 to 119 make 150 x 90
        // pixels, the size the placement tests calculate with.
        const bool black = x >= 30 && x < 180 && y >= 30 && y < 120;
        // Twenty white columns (180 to 199) separate this 60 x 60 square from the black rectangle,
        // so the two are traced as separate outlines.
        const bool red = coloured && x >= 200 && x < 260 && y >= 20 && y < 80;
        p[0] = black ? 0 : 255;
        p[1] = black || red ? 0 : 255;
        p[2] = black || red ? 0 : 255;
      }
  }
  std::string WriteTiff(const char* name, bool coloured) {
    CDW_Image picture;
    MakePicture(picture, 300, 150, coloured);
    const std::string path = temp_.path() + "/" + name;
    // At 300 dpi the 300 x 150 pixels measure 1 x 0.5 inch, from which the expected sizes in the
    // tests follow.
    EXPECT_TRUE(WriteTiffFile(300, 150, 24, picture.GetPixels(), CDW_FilePath(path.c_str()), 300.0f));
    return path;
  }
  // A selected placed picture at (200, 100) document units, one unit per pixel.
  CDW_KoltObjectImage* PlaceSelected() {
    CDW_Image picture;
    MakePicture(picture, 300, 150, false);
    // With 96 units to the inch, 96 dpi makes a pixel exactly one document unit, so pixel offsets
    // can be added to page positions directly.
    picture.SetResolution(96, 96);
    auto* object = new CDW_KoltObjectImage;
    EXPECT_TRUE(object->SetImage(picture, CDW_KoltObjectImage::kSetImageStore));
    object->SetName(CDW_String("Poster"));
    TDW_Matrix3x3 move;
    // Subtracting the present bounds puts the corner at (200, 100) wherever SetImage left the
    // object; a left edge at -150, for example, would be moved by 350.
    move.SetAffine(1, 0, 0, 1, 200 - object->GetBounds().left, 100 - object->GetBounds().top);
    object->Transform(move, 0);
    host.page->AddObject(object, 1, nullptr);
    // The dialog takes its source from the selection when it opens, so this has to happen before
    // Run.
    host.page->GetSelection().Add(object, false, false);
    return object;
  }
  // Runs the dialog; drive works the open window, which is cancelled afterwards when still open.
  std::int32_t Run(const std::function<void(WindowRef)>& drive) {
    dialog = std::make_unique<CDW_KoltAutotraceDialog>(&host);
    // Queued before the dialog starts, because the call below returns only after the window has
    // closed.
    TestQueueModalAnswer([this, drive](WindowRef window) {
      drive(window);
      // If drive pressed OK, the loop has already ended and a second click must not follow.
      // Otherwise Cancel ends it, also when a failed ASSERT left drive early, since that only
      // returns from the lambda.
      if (dialog->IsInModalLoop()) TestHitControlByID(window, FourCC("not!"));
    });
    return dialog->Run(nullptr);
  }
  // Loads the file as Browse does after the user chose it.
  void Choose(const std::string& path) {
    // The click opens the chooser and gets its answer before it returns, so the image has been
    // loaded, or refused, when Choose ends.
    TestQueueNavAnswer([path](NavDialogRef d) { TestNavConfirm(d, {path}); });
    ASSERT_TRUE(TestHitControlByID(dialog->GetWindow(), FourCC("bAui")));
  }
  // Expects an alert next and records its texts; the alert is dismissed.
  void ExpectAlert(std::vector<std::string>& texts) {
    // The texts are filled in only when an alert really opens. A vector that is still empty
    // afterwards therefore means no alert came, and it must outlive the dialog step that raises
    // the alert.
    TestQueueModalAnswer([&texts](WindowRef alert) {
      texts = TestWindowTexts(alert);
      TestHitControlByID(alert, FourCC("ok  "));
    });
  }
  static bool Contains(const std::vector<std::string>& texts, const CDW_String& text) {
    for (const std::string& t : texts)
      if (t.find(text.GetText()) != std::string::npos) return true;
    return false;
  }
  static bool Enabled(WindowRef window, const char* sig) {
    ControlRef control = nullptr;
    const ControlID id{FourCC4(sig), CDW_KoltAutotraceDialog::kDialogId};
    // A control that is not in the window counts as disabled, so a true result shows both that it
    // exists and that it can be used.
    if (GetControlByID(window, &id, &control) != noErr) return false;
    return IsControlEnabled(control);
  }
  static std::uint32_t FourCC4(const char* t) {
    // The first character goes into the highest byte: "bAui" gives 0x62417569. Trailing spaces
    // count, so "ok  " needs both of them. The casts to unsigned bytes keep characters above 127
    // from spreading their sign into the higher bytes.
    return (std::uint32_t(std::uint8_t(t[0])) << 24) | (std::uint32_t(std::uint8_t(t[1])) << 16) |
           (std::uint32_t(std::uint8_t(t[2])) << 8) | std::uint32_t(std::uint8_t(t[3]));
  }
  std::vector<CDW_KoltObject*> PageObjects() {
    std::vector<CDW_KoltObject*> out;
    // Only the direct children of the root are listed, so a group counts as one object however
    // many shapes it holds.
    for (CDW_KoltObject* child : host.page->GetRoot()->GetChildren()) out.push_back(child);
    return out;
  }

  std::unique_ptr<CDW_KoltAutotraceDialog> dialog;
};

TEST_F(AutotraceDialog, WithoutAnImageOnlyBrowsingAndClosingWork) {
  Run([&](WindowRef window) {
    for (const char* sig : {"bAui", "bDef", "cNod", "cSbg", "not!"}) EXPECT_TRUE(Enabled(window, sig)) << sig;
    for (const char* sig : {"bAup", "bAus", "ok  ", "mMod", "eAub", "eAuc", "eAud", "eAuo", "cAub", "cImg", "cBlk"})
      EXPECT_FALSE(Enabled(window, sig)) << sig;
    CDW_String line;
    dialog->ImageLine().GetText(line);
    EXPECT_STREQ(line.GetText(), "Click Browse.. to choose an image file");
    // The settings as the dialog opened are the backup.
    EXPECT_EQ(host.backupTraceParams.GetThresholdPercent(), host.traceParams.GetThresholdPercent());
  });
  // Exactly one close code is expected, from the Cancel that Run presses after the checks.
  EXPECT_EQ(host.closedWith, std::vector<std::uint32_t>{std::uint32_t(kDialogResultCancel)});
}

TEST_F(AutotraceDialog, TracesAFileAndPlacesItAtItsPhysicalSize) {
  const std::string file = WriteTiff("poster.tiff", false);
  // Counted before the dialog opens, so that the later comparison shows the whole placement as a
  // single undo step.
  const int steps = host.document->GetUndoManager()->GetStepCount();
  int anchors = -1;
  std::string line;
  const std::int32_t answer = Run([&](WindowRef window) {
    Choose(file);
    EXPECT_EQ(dialog->GetSourceKind(), CDW_KoltAutotraceDialog::kSourceFile);
    EXPECT_EQ(dialog->GetResolutionX(), 300);
    CDW_String text;
    dialog->ImageLine().GetText(text);
    line = text.GetText();
    EXPECT_TRUE(Enabled(window, "ok  "));
    // The first preview: the rectangle's outline in the preview's stroke colour.
    CDW_KoltObject* shown = dialog->GetPreview().GetObjects();
    ASSERT_NE(shown, nullptr);
    std::uint32_t colour = 0;
    std::int32_t type = 0;
    shown->GetStrokeType(type);
    shown->GetStrokeColor(colour);
    EXPECT_EQ(type, 1);
    EXPECT_EQ(colour, 0xFF0000FFu);
    anchors = shown->CountOutlineAnchors();
    CDW_String count;
    dialog->NodeCount().GetText(count);
    EXPECT_EQ(std::string(count.GetText()), std::to_string(anchors));
    // The preview deletes its trace file; the bitmap copy stays, both in the private folder.
    EXPECT_FALSE(dialog->GetTraceFile().Exists());
    EXPECT_TRUE(dialog->GetBitmapCopy().Exists());
    struct stat folder {};
    // The trace file is already gone, but its path is still known and leads to the folder to be
    // checked.
    const std::string parent = std::filesystem::path(dialog->GetTraceFile().GetPathText()).parent_path().string();
    ASSERT_EQ(stat(parent.c_str(), &folder), 0);
    // The mask removes the file type bits and leaves the permissions: full access for the owner
    // and none for others.
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
    EXPECT_EQ(folder.st_uid, getuid());
    // Nodes on: the preview draws them; 'bDef' shows the values the dialog opened with again.
    TestHitControl(dialog->NodesBox().GetControl());
    EXPECT_NE(dialog->GetPreview().GetDisplayFlags() & CDW_KoltControlAutotracePreview::kShowNodes, 0u);
    // SetText only changes what the box shows; no focus change follows, so the restored values
    // must come from 'bDef' itself.
    dialog->CornerBox().SetText("10", false);
    dialog->DetailBox().SetText("7", false);
    TestHitControlByID(window, FourCC("bDef"));
    EXPECT_EQ(dialog->CornerBox().GetWholeText(), std::to_string(host.backupTraceParams.GetCornerThresholdPercent()));
    // The detail box runs opposite to the speckle size: a size of 2 is shown as 98.
    EXPECT_EQ(dialog->DetailBox().GetWholeText(), std::to_string(100 - host.backupTraceParams.speckleSize));
    TestHitControlByID(window, FourCC("ok  "));
  });
  EXPECT_EQ(answer, kDialogResultOk);
  EXPECT_EQ(line, "poster.tiff (300 x 150)");
  EXPECT_GE(anchors, 4);
  EXPECT_EQ(host.closedWith, std::vector<std::uint32_t>{std::uint32_t(kDialogResultOk)});
  EXPECT_EQ(host.document->GetUndoManager()->GetStepCount(), steps + 1);
  ASSERT_EQ(host.addFlags, std::vector<std::uint32_t>{0x12});
  const auto objects = PageObjects();
  ASSERT_EQ(objects.size(), 1u);
  CDW_KoltObject* placed = objects[0];
  EXPECT_EQ(std::string(placed->GetName().GetText()), "poster.tiff");
  // 150 x 90 pixels at 300 dpi.
  EXPECT_NEAR(placed->GetWidth(), 150.0 / 300, 1.0 / 300);
  // Widths and heights are in inches: 0.5 x 0.3 here, with one pixel of tolerance for where the
  // tracer puts the edge.
  EXPECT_NEAR(placed->GetHeight(), 90.0 / 300, 1.0 / 300);
  // Starts at a value that is not black, so the check fails if GetFillColor leaves it untouched.
  std::uint32_t fill = 1;
  placed->GetFillColor(fill);
  EXPECT_EQ(fill & 0xFFFFFF, 0u);
  EXPECT_TRUE(placed->IsSelected());
}

TEST_F(AutotraceDialog, KeepingTheImagePlacesOneGroupAtTheInsertionPoint) {
  const std::string file = WriteTiff("poster.tiff", false);
  Run([&](WindowRef window) {
    Choose(file);
    TestHitControl(dialog->KeepImageBox().GetControl());
    TestHitControlByID(window, FourCC("ok  "));
  });
  // Compared with the plain trace of a file, which is added with 0x12, keeping the image also sets
  // the bit 0x40.
  ASSERT_EQ(host.addFlags, std::vector<std::uint32_t>{0x52});
  const auto objects = PageObjects();
  ASSERT_EQ(objects.size(), 1u);
  CDW_KoltObject* group = objects[0];
  ASSERT_EQ(group->GetChildCount(), 2);
  // The image is the first child and the trace the second, an order the checks below rely on.
  CDW_KoltObject* image = group->GetChildren()[0];
  CDW_KoltObject* result = group->GetChildren()[1];
  EXPECT_EQ(image->GetKind(), 13);
  EXPECT_EQ(std::string(result->GetName().GetText()), CDW_String(1060).GetText());
  std::int32_t cut = -1;
  result->GetCutDrawType(cut);
  EXPECT_EQ(cut, 3);
  // The picture measures 300 x 150 pixels at 300 dpi; its top left corner is the insertion point.
  EXPECT_NEAR(image->GetWidth(), 1.0, 1e-6);
  EXPECT_NEAR(image->GetHeight(), 0.5, 1e-6);
  EXPECT_NEAR(group->GetBounds().left, 2.0 * 96, 1e-6);
  EXPECT_NEAR(group->GetBounds().top, 1.0 * 96, 1e-6);
  // The outline lies over the rectangle of the picture.
  EXPECT_NEAR(result->GetBounds().left - image->GetBounds().left, 30 * 96.0 / 300, 0.5);
  EXPECT_NEAR(result->GetBounds().top - image->GetBounds().top, 30 * 96.0 / 300, 0.5);
  EXPECT_NEAR(result->GetWidth(), 0.5, 1.0 / 300);
}

TEST_F(AutotraceDialog, BreakingApartPlacesOneShapePerOutline) {
  // In black and white the red rectangle is dark enough to be traced too.
  const std::string file = WriteTiff("two.tiff", true);
  Run([&](WindowRef window) {
    Choose(file);
    TestHitControl(dialog->BreakApartBox().GetControl());
    TestHitControlByID(window, FourCC("ok  "));
  });
  const auto objects = PageObjects();
  ASSERT_EQ(objects.size(), 1u);
  std::vector<CDW_KoltObject*> shapes;
  // Gathers the objects without children at whatever depth they lie, so the test does not depend
  // on how the result is nested. The std::function is needed because the lambda calls itself by
  // name.
  std::function<void(CDW_KoltObject*)> collect = [&](CDW_KoltObject* o) {
    if (o->GetChildCount() == 0) shapes.push_back(o);
    for (CDW_KoltObject* child : o->GetChildren()) collect(child);
  };
  collect(objects[0]);
  ASSERT_EQ(shapes.size(), 2u);
  for (CDW_KoltObject* shape : shapes) EXPECT_EQ(shape->GetPathList()->PathCount(), 1);
}

TEST_F(AutotraceDialog, TracesTheSelectedImageInPlace) {
  CDW_KoltObjectImage* source = PlaceSelected();
  std::string line;
  Run([&](WindowRef window) {
    EXPECT_EQ(dialog->GetSourceKind(), CDW_KoltAutotraceDialog::kSourceObject);
    EXPECT_EQ(dialog->GetSourceObject(), source);
    CDW_String text;
    dialog->ImageLine().GetText(text);
    line = text.GetText();
    TestHitControlByID(window, FourCC("ok  "));
  });
  EXPECT_EQ(line, "(selection) (300 x 150)");
  const auto objects = PageObjects();
  ASSERT_EQ(objects.size(), 2u);
  // The source picture stays on the page as the first object; the trace is added after it.
  CDW_KoltObject* placed = objects[1];
  EXPECT_EQ(std::string(placed->GetName().GetText()), "Poster");
  // At one unit per pixel the rectangle (30, 30)-(180, 120) is simply shifted by (200, 100), which
  // gives (230, 130)-(380, 220).
  EXPECT_NEAR(placed->GetBounds().left, 230, 0.5);
  EXPECT_NEAR(placed->GetBounds().top, 130, 0.5);
  EXPECT_NEAR(placed->GetBounds().right, 380, 0.5);
  EXPECT_NEAR(placed->GetBounds().bottom, 220, 0.5);
}

TEST_F(AutotraceDialog, ColourModeTracesLayersDarkestLast) {
  const std::string file = WriteTiff("colours.tiff", true);
  Run([&](WindowRef window) {
    Choose(file);
    dialog->ModeList().SetSelection(1);
    // SetSelection alone only changes the list; the hit makes the dialog act on the new mode.
    ASSERT_TRUE(TestHitControl(dialog->ModeList().GetControl()));
    // The first box is shared by both modes: it shows 5 in colour and the threshold of 50 in black
    // and white.
    EXPECT_EQ(dialog->FirstBox().GetWholeText(), "5");
    CDW_KoltObject* group = dialog->GetPreview().GetObjects();
    ASSERT_NE(group, nullptr);
    ASSERT_GE(group->GetChildCount(), 2);
    // Adds up the three colour bytes as a rough brightness and leaves out the top byte: pure white
    // gives 765, pure red 255 and black 0.
    const auto sum = [](std::uint32_t c) { return (c & 0xFF) + (c >> 8 & 0xFF) + (c >> 16 & 0xFF); };
    std::uint32_t firstColour = 0, lastColour = 0;
    group->GetChildren().front()->GetFillColor(firstColour);
    group->GetChildren().back()->GetFillColor(lastColour);
    EXPECT_GT(sum(firstColour), sum(lastColour));
    EXPECT_EQ(dialog->GetPreview().GetDisplayFlags() & CDW_KoltControlAutotracePreview::kShowColour,
              CDW_KoltControlAutotracePreview::kShowColour);
    // Back in black and white the threshold shows again.
    dialog->ModeList().SetSelection(0);
    TestHitControl(dialog->ModeList().GetControl());
    EXPECT_EQ(dialog->FirstBox().GetWholeText(), "50");
    // Colour is chosen again before OK, so the mode found in the host's settings afterwards is the
    // one that was confirmed.
    dialog->ModeList().SetSelection(1);
    TestHitControl(dialog->ModeList().GetControl());
    TestHitControlByID(window, FourCC("ok  "));
  });
  EXPECT_EQ(host.traceParams.mode, 1);
  ASSERT_EQ(host.addFlags, std::vector<std::uint32_t>{0x10});
  const auto objects = PageObjects();
  ASSERT_EQ(objects.size(), 1u);
  EXPECT_GE(objects[0]->GetChildCount(), 2);
  EXPECT_EQ(std::string(objects[0]->GetName().GetText()), "colours.tiff");
}

TEST_F(AutotraceDialog, BoxesKeepTheSettingsInRange) {
  const std::string file = WriteTiff("poster.tiff", false);
  struct BoxCase {
    const char* what;
    const char* box;
    const char* typed;
    bool alert;
    std::function<int(const TDW_TraceParams&)> setting;
    int expected;
    const char* shown;  // the box afterwards; null: as typed
  };
  // Three outcomes are covered. A valid value is stored; one out of range raises an alert, stays
  // in the box and leaves the setting at its default; an empty box is filled with the default
  // without an alert. For detail the stored speckle size is 100 minus the typed value, so 100
  // gives 0 and 0 gives 100, while 101 is refused and the size stays 2.
  const BoxCase cases[] = {
      {"threshold 150", "eAub", "150", true, [](const TDW_TraceParams& p) { return p.GetThresholdPercent(); }, 50,
       nullptr},
      {"threshold 30", "eAub", "30", false, [](const TDW_TraceParams& p) { return p.GetThresholdPercent(); }, 30,
       nullptr},
      {"threshold empty", "eAub", "", false, [](const TDW_TraceParams& p) { return p.GetThresholdPercent(); }, 50,
       "50"},
      {"detail 100", "eAud", "100", false, [](const TDW_TraceParams& p) { return p.speckleSize; }, 0, nullptr},
      {"detail 0", "eAud", "0", false, [](const TDW_TraceParams& p) { return p.speckleSize; }, 100, nullptr},
      {"detail 101", "eAud", "101", true, [](const TDW_TraceParams& p) { return p.speckleSize; }, 2, nullptr},
      {"detail empty", "eAud", "", false, [](const TDW_TraceParams& p) { return p.speckleSize; }, 2, "98"},
      {"corners 101", "eAuc", "101", true, [](const TDW_TraceParams& p) { return p.GetCornerThresholdPercent(); },
       TDW_TraceParams().GetCornerThresholdPercent(), nullptr},
      {"tolerance empty", "eAuo", "", false, [](const TDW_TraceParams& p) { return p.GetCurveTolerancePercent(); },
       TDW_TraceParams().GetCurveTolerancePercent(), "20"},
  };
  for (const BoxCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The dialog writes into the host's settings, so without fresh defaults the 30 of one case
    // would be the starting value of the next.
    host.traceParams = TDW_TraceParams();
    std::vector<std::string> alert;
    std::string shown;
    bool refusedAgain = false;
    Run([&](WindowRef window) {
      Choose(file);
      // Comparing with a std::string compares the characters, not the pointers. The one signature
      // not named here, "eAuo", ends up at the tolerance box.
      CDW_ControlEditBox* box = c.box == std::string("eAub")   ? &dialog->FirstBox()
                                : c.box == std::string("eAud") ? &dialog->DetailBox()
                                : c.box == std::string("eAuc") ? &dialog->CornerBox()
                                                               : &dialog->ToleranceBox();
      box->SetText(c.typed, false);
      if (c.alert) ExpectAlert(alert);
      // Leaving the box is what makes the dialog check and store the text, so an expected alert
      // has to be queued before this call.
      dialog->OnFocusChange(nullptr, box->GetControl());
      shown = box->GetWholeText();
      if (c.alert) {
        // Until the value is valid, the commands that read the boxes show the alert instead.
        std::vector<std::string> again;
        ExpectAlert(again);
        TestHitControlByID(window, FourCC("bAup"));
        refusedAgain = !again.empty();
      }
    });
    // Run has closed the dialog with Cancel by now, so a stored value such as the 30 is already in
    // the host's settings without OK.
    EXPECT_EQ(c.setting(host.traceParams), c.expected);
    EXPECT_EQ(!alert.empty(), c.alert);
    EXPECT_EQ(refusedAgain, c.alert);
    EXPECT_EQ(shown, c.shown != nullptr ? std::string(c.shown) : std::string(c.typed));
    // The dialog goes before its windows are disposed of, and the next case then starts without
    // leftovers.
    dialog.reset();
    TestDisposeAllWindows();
  }
}

TEST_F(AutotraceDialog, SavesTheTraceAsSvgAndReportsAFailedSave) {
  const std::string file = WriteTiff("poster.tiff", false);
  const std::string out = temp_.path() + "/out";
  // Creates the output folder too, as the parent of a folder that occupies the name of the second
  // save.
  std::filesystem::create_directories(out + "/blocked.svg");
  std::vector<std::string> alert;
  Run([&](WindowRef window) {
    Choose(file);
    TestQueueNavAnswer([&](NavDialogRef d) {
      // The proposed name is that of the image with its extension replaced: poster.tiff becomes
      // poster.svg.
      EXPECT_EQ(TestNavGetFileName(d), "poster.svg");
      TestNavConfirm(d, {out});
    });
    TestHitControlByID(window, FourCC("bAus"));
    // A folder where the file should go: the save fails and says so.
    TestQueueNavAnswer([&](NavDialogRef d) {
      TestNavSetFileName(d, "blocked.svg");
      TestNavConfirm(d, {out});
    });
    ExpectAlert(alert);
    TestHitControlByID(window, FourCC("bAus"));
  });
  std::ifstream saved(out + "/poster.svg");
  std::string head;
  std::getline(saved, head);
  // A result of 0 means the line begins with the XML declaration; if the file could not be opened,
  // head stays empty and the check fails.
  EXPECT_EQ(head.rfind("<?xml", 0), 0u);
  EXPECT_TRUE(Contains(alert, CDW_String(CDW_KoltAutotraceDialog::kStringSvgNotSaved)));
  // The failed save must leave what already had that name in place.
  EXPECT_TRUE(std::filesystem::is_directory(out + "/blocked.svg"));
}

TEST_F(AutotraceDialog, AnUnreadableFileIsReported) {
  const std::string bad = temp_.path() + "/broken.png";
  // The temporary stream is destroyed at the end of the statement, so the text is on disk before
  // the dialog reads the file.
  std::ofstream(bad) << "not a picture";
  std::vector<std::string> alert;
  Run([&](WindowRef window) {
    // The alert opens while Choose is still in its click, so its answer is queued first.
    ExpectAlert(alert);
    Choose(bad);
    EXPECT_TRUE(dialog->HasLoadFailed());
    EXPECT_FALSE(Enabled(window, "ok  "));
  });
  EXPECT_TRUE(Contains(alert, CDW_String(CDW_KoltAutotraceDialog::kStringImageUnreadable)));
}

}  // namespace
