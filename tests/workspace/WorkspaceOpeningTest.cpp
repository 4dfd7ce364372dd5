/*
 * Checks what the workspace window does with a file it is given: drawings and pictures are placed
 * as one selected undo step, other kinds are handed to overridable routes, unreadable files leave
 * the page as it was, and previews are scaled into a rectangle. Most tests write a file through
 * the fixture, call an import method on the window and compare the step count, the object count,
 * the selection or a dump of the page. The recording window stands in where a route would need a
 * dialog, and two builders write binary drawings byte by byte. A window has to exist before a page
 * is used, and an answer to a modal window has to be queued before the call that opens it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "base/CDW_FilePath.h"
#include "base/CDW_String.h"
#include "canvas/CDW_KoltControlMatUI.h"
#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectRoot.h"
#include "document/TDW_ObjectSelection.h"
#include "draw/CDW_DrawContext.h"
#include "formats/svg/CDW_KoltObjectImporterSvg.h"
#include "tests/workspace/WorkspaceFileFixtures.h"

namespace {

using kolt::test::opening::OpeningWindowTest;
namespace fixtures = kolt::test::opening;

// Records the routes whose main-window versions come with the file dialogs, answering true.
class RouteRecordingWorkspace : public CDW_KoltWorkspaceDialog {
 public:
  // Each entry holds the route's name, its extra argument if it has one and the bare file name,
  // such as "project 1 old.vrun". Tests compare the whole list, so a second call shows up as well.
  std::vector<std::string> routes;
  bool OpenLibraryProject(const CDW_FilePath& path, bool asProject) override {
    routes.push_back(std::string("project ") + (asProject ? "1 " : "0 ") + path.GetFileNameText());
    return true;
  }
  bool TraceImageForPrintAndCut(const CDW_FilePath& path, std::int32_t flag) override {
    routes.push_back("trace " + std::to_string(flag) + " " + path.GetFileNameText());
    return true;
  }
  bool ImportWpcFile(const CDW_FilePath& path) override {
    routes.push_back("wpc " + path.GetFileNameText());
    return true;
  }
  bool ImportAiFile(const CDW_FilePath& path) override {
    routes.push_back("ai " + path.GetFileNameText());
    return true;
  }
  // Answers true without placing anything, so the step count stays at 0 when a file is handed over
  // to the chooser instead of being imported.
  bool ChoosePdfPages(const CDW_FilePath& path, int pageCount) override {
    routes.push_back("pages " + std::to_string(pageCount) + " " + path.GetFileNameText());
    return true;
  }
};

// Gives the shared fixture a suite name of its own; window, page, files and the counting helpers
// come from the base class.
class WorkspaceOpening : public OpeningWindowTest {};

using ImportRoute = std::function<bool(CDW_KoltWorkspaceUI&, const CDW_FilePath&)>;

// bytes is a plain function pointer, so the table takes fixture functions and lambdas without
// captures alike, and a file's contents are made only when its case runs.
struct PlacedFileCase {
  const char* name;
  const char* file;
  std::string (*bytes)();
  ImportRoute route;
};

// Little-endian bytes of the record files.
void OpeningPut(std::string& out, std::uint64_t value, int bytes) {
  // Byte i takes bits 8i to 8i + 7, lowest byte first: 104 in 2 bytes gives 0x68 0x00. A value too
  // wide for the given number of bytes loses its upper part.
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}
// Copies the bit pattern of the double instead of converting its value. 1.0 is 0x3FF0000000000000,
// so it comes out as six zero bytes followed by F0 3F.
void OpeningPutDouble(std::string& out, double value) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, 8);
  OpeningPut(out, bits, 8);
}

// A GSD drawing of one 10 x 20 mm rectangle.
std::string GsdRectangle() {
  // The tag is 16 characters long and 112 zero bytes follow, so the first record starts at byte
  // 128. The zeros need the count constructor, because a string literal appended to f would end at
  // its first zero.
  std::string f = "GRAPHTEC PRT&CUT" + std::string(28 * 4, '\0');
  // One record is four lead bytes and two doubles, 20 bytes in all.
  auto point = [&f](int code, double x, double y) {
    f += {static_cast<char>(code), 4, 4, 2};
    OpeningPutDouble(f, x);
    OpeningPutDouble(f, y);
  };
  f += {3, 3, 4, 2};
  OpeningPutDouble(f, 100);
  OpeningPutDouble(f, 100);
  // A braced list appends its bytes as they are, zeros included.
  f += {0, 4, 0, 0, 1, 4, 0, 7};
  // The first argument is the record code, not a coordinate. The corners run around the rectangle,
  // x from 10 to 20 and y from 10 to 30, which gives 10 x 20; the closing edge has no point of its
  // own.
  point(10, 10, 10);
  point(10, 20, 10);
  point(10, 20, 30);
  point(10, 10, 30);
  f += {0, 16};
  return f;
}

// A WPC drawing of one path from (0, 0) to (1, 1) inch.
std::string WpcDiagonal() {
  std::string f;
  auto u32 = [&f](std::uint32_t v) { OpeningPut(f, v, 4); };
  auto words = [&u32](int n) {
    for (int i = 0; i < n; ++i) u32(0);
  };
  // The comma operators run from left to right, so the fields land in the file in the order they
  // are written here. Assignment binds tighter than the comma, so f += '\0' adds just that one
  // byte.
  u32(7), u32(0), f += '\0', u32(0);                      // prologue
  u32(1), OpeningPutDouble(f, 0), OpeningPutDouble(f, 0);  // document header
  f += '\0', u32(0), u32(1), u32(0), f += '\0', OpeningPutDouble(f, 0);
  f += std::string(2, '\0') + std::string(5, '\0') + '\0', words(7), f += std::string(3, '\0');
  OpeningPut(f, 1, 2);                                      // one object: a new class
  // The 5 is the length of "EPath", which is written without a terminating zero, so the length and
  // the name must change together.
  OpeningPut(f, 0xFFFF, 2), OpeningPut(f, 104, 2), OpeningPut(f, 5, 2), f += "EPath";
  words(6), f += '\0';
  for (double v : {0.0, 0.0, 1.0, 1.0}) OpeningPutDouble(f, v);
  f += '\0';
  u32(0), u32(1), u32(2), u32(0), u32(3), u32(5), u32(0), u32(0), u32(0), words(23);  // body
  // The last number announces the two x, y pairs written next; another point needs both the number
  // and the list changed.
  u32(2), u32(0), u32(1), u32(2);                            // move, line; two points
  for (double v : {0.0, 0.0, 1.0, 1.0}) OpeningPutDouble(f, v);
  words(2);                                                  // trailer
  return f;
}

// Pixels of the context that were drawn on (alpha above 0), and their bounding box.
struct DrawnPixels {
  int count = 0;
  // The box starts inside out, so the first drawn pixel sets all four sides through min and max.
  // The sides are inclusive: a fully drawn row of 100 pixels gives left 0 and right 99. With
  // nothing drawn, right and bottom stay -1.
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
};

DrawnPixels Drawn(const CDW_DrawContext& context) {
  DrawnPixels drawn;
  bool flipped = false;
  const unsigned char* pixels = context.GetPixels(flipped);
  if (pixels == nullptr) return drawn;
  for (int y = 0; y < context.GetHeight(); ++y)
    for (int x = 0; x < context.GetWidth(); ++x) {
      // A pixel is four bytes with alpha last, and rows lie a stride apart, which need not be
      // width * 4. With a stride of 400 the alpha of pixel (2, 1) is at 400 + 8 + 3 = 411.
      if (pixels[y * context.GetStride() + x * 4 + 3] == 0) continue;
      ++drawn.count;
      drawn.left = std::min(drawn.left, x);
      drawn.top = std::min(drawn.top, y);
      drawn.right = std::max(drawn.right, x);
      drawn.bottom = std::max(drawn.bottom, y);
    }
  return drawn;
}

}  // namespace

TEST_F(WorkspaceOpening, EachKindOfFileBecomesOneSelectedStepAtThePlacementPoint) {
  MakeWindow(false);
  const auto byExtension = [](CDW_KoltWorkspaceUI& w, const CDW_FilePath& p) {
    return w.OpenFileByExtension(p);
  };
  const auto images = [](CDW_KoltWorkspaceUI& w, const CDW_FilePath& p) { return w.ImportImageFiles(p); };
  // File > Open and the command line name drawings too: they are placed, not read as projects.
  const auto opened = [](CDW_KoltWorkspaceUI& w, const CDW_FilePath& p) { return w.OpenFile(p, 0); };
  // DRAWING.SVG and opened.PDF go through the choice by extension, so they also show that capitals
  // are accepted there.
  const PlacedFileCase cases[] = {
      {"svg by extension", "drawing.svg", fixtures::SvgDrawing, byExtension},
      {"svg written in capitals", "DRAWING.SVG", fixtures::SvgDrawing, byExtension},
      {"pdf by extension", "page.pdf", fixtures::OnePagePdf, byExtension},
      {"eps by extension", "art.eps", fixtures::Eps, byExtension},
      {"eps opened", "opened.eps", fixtures::Eps, opened},
      {"pdf opened", "opened.PDF", fixtures::OnePagePdf, opened},
      {"svg opened", "opened.svg", fixtures::SvgDrawing, opened},
      {"one-page pdf", "page.Pdf", fixtures::OnePagePdf,
       [](CDW_KoltWorkspaceUI& w, const CDW_FilePath& p) { return w.ImportPdfFile(p); }},
      {"postscript", "art.ps", fixtures::Eps,
       [](CDW_KoltWorkspaceUI& w, const CDW_FilePath& p) { return w.ImportPostScriptFile(p); }},
      {"png", "picture.png", [] { return fixtures::Png(30, 20, 1, 0, 0); }, images},
      {"jpeg", "photo.jpg", [] { return fixtures::Jpeg(16, 8); }, images},
      {"gif", "dot.gif", fixtures::Gif, images},
      {"gsd", "plate.gsd", GsdRectangle,
       [](CDW_KoltWorkspaceUI& w, const CDW_FilePath& p) { return w.ImportGsdFile(p); }},
      {"wpc", "diagonal.wpc", WpcDiagonal,
       [](CDW_KoltWorkspaceUI& w, const CDW_FilePath& p) { return w.ImportWpcFile(p); }},
  };
  // Read once for the whole loop: placing a file must not move the point, as the next file is
  // expected at the same spot.
  double px = 0, py = 0;
  window->GetCanvas()->GetPlacementPoint(px, py);
  for (const PlacedFileCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string before = kolt::test::DumpPage(page);
    // Earlier files stay on the page, so the counts are compared with those just before the
    // import: the third file takes the page from 2 objects to 3.
    const int steps = Steps(), objects = TopLevelCount();
    const CDW_FilePath path(Write(c.file, c.bytes()).c_str());
    ASSERT_TRUE(c.route(*window, path));
    EXPECT_EQ(Steps(), steps + 1);
    // These two checks end the test on failure, because ChildAt(objects) and At(0) below need the
    // object to be there.
    ASSERT_EQ(TopLevelCount(), objects + 1);
    ASSERT_EQ(page->GetSelection().Count(), 1);
    const CDW_KoltObject* placed = page->GetSelection().At(0);
    // A new object goes to the end of the root's children, which count from 0, so its index is the
    // number of objects there were before.
    EXPECT_EQ(placed, page->GetRoot()->ChildAt(objects));
    double x = 0, y = 0;
    placed->GetPosition(x, y);
    EXPECT_NEAR(x, px, 1e-9);
    EXPECT_NEAR(y, py, 1e-9);
    // Undo takes the file away again and nothing else.
    window->Undo();
    EXPECT_EQ(kolt::test::DumpPage(page), before);
    // Putting the file back also leaves the page one object larger for the next case.
    window->Redo();
    EXPECT_EQ(TopLevelCount(), objects + 1);
  }
}

TEST_F(WorkspaceOpening, OpenFileByExtensionTakesTheRouteOfTheExtensionIgnoringCase) {
  // recording and window are the same object: the calls go through window, and recording gives
  // access to the routes it noted.
  auto* recording = MakeWindow<RouteRecordingWorkspace>(false);
  struct RouteCase {
    const char* file;
    bool answer;
    const char* route;  // empty: no route taken
  };
  // The 1 in the expected texts pins the arguments: project files are opened with asProject true,
  // and PNG pictures are traced with flag 1.
  const RouteCase cases[] = {
      {"old.vrun", true, "project 1 old.vrun"},
      {"new.VRUN4", true, "project 1 new.VRUN4"},
      {"two.vrun2", true, "project 1 two.vrun2"},
      {"three.vRun3", true, "project 1 three.vRun3"},
      {"cut.wpc", true, "wpc cut.wpc"},
      {"art.AI", true, "ai art.AI"},
      {"pic.png", true, "trace 1 pic.png"},
      {"pic.PNG", true, "trace 1 pic.PNG"},
      // Opened elsewhere, or not at all: answered 0 and nothing changes.
      {"set.mds", false, ""},
      {"font.gsd", false, ""},
      {"cut.fcm", false, ""},
      {"photo.jpg", false, ""},
      {"photo.gif", false, ""},
      {"designs.zip", false, ""},
      {"design.kolt", false, ""},
      {"notes.txt", false, ""},
      {"no-extension", false, ""},
      {"trailing-dot.", false, ""},
      {"drawing.svg.bak", false, ""},
  };
  for (const RouteCase& c : cases) {
    SCOPED_TRACE(c.file);
    recording->routes.clear();
    const int steps = Steps(), objects = TopLevelCount();
    // No file is written here, File only gives a path, so the route has to be chosen from the name
    // alone.
    EXPECT_EQ(window->OpenFileByExtension(CDW_FilePath(files.File(c.file).c_str())), c.answer);
    // A case without a route expects an empty list, not a list holding one empty text.
    EXPECT_EQ(recording->routes,
              std::string(c.route).empty() ? std::vector<std::string>{} : std::vector<std::string>{c.route});
    // The recorder never touches the page, so these counts hold for the cases with a route as well
    // as for those without.
    EXPECT_EQ(Steps(), steps);
    EXPECT_EQ(TopLevelCount(), objects);
  }
  // Opened by name (File > Open, the command line), a picture takes the same road.
  recording->routes.clear();
  EXPECT_TRUE(window->OpenFile(CDW_FilePath(files.File("pic.png").c_str()), 0));
  EXPECT_EQ(recording->routes, std::vector<std::string>{"trace 1 pic.png"});
}

TEST_F(WorkspaceOpening, AnSvgPageRectangleFramesThePageAndItsAbsenceOnlyClearsTheFlag) {
  MakeWindow(false);
  // The type and the margins start from values that this file does not produce, so the results
  // below can only come from the import.
  page->regMarkType = 2;
  page->SetRegMarkRect(9, 9, 9, 9);
  ASSERT_TRUE(window->ImportSvgFile(CDW_FilePath(Write("framed.svg", fixtures::SvgDrawingOnPage()).c_str())));
  EXPECT_EQ(page->regMarkType, 1);
  // Margins in inches: user units at the import DPI. The stored order is left, right, top, bottom.
  const double unit = 1.0 / GetSvgImportDpi();
  // At 96 DPI, for instance, the left margin of 20 units would be 20 / 96 = 0.2083 inch.
  EXPECT_NEAR(page->regMarkRect[0], 20 * unit, 1e-9);
  EXPECT_NEAR(page->regMarkRect[1], 30 * unit, 1e-9);
  EXPECT_NEAR(page->regMarkRect[2], 10 * unit, 1e-9);
  EXPECT_NEAR(page->regMarkRect[3], 40 * unit, 1e-9);
  // The page rectangle itself is not placed: only the drawing inside it.
  ASSERT_EQ(page->GetSelection().Count(), 1);
  EXPECT_NEAR(page->GetSelection().At(0)->GetWidth(), 150 * unit, 1e-9);
  EXPECT_NEAR(page->GetSelection().At(0)->GetHeight(), 100 * unit, 1e-9);

  // Copied before the second import, which has to reset the type to 0 and leave the margins alone.
  const double kept[4] = {page->regMarkRect[0], page->regMarkRect[1], page->regMarkRect[2],
                          page->regMarkRect[3]};
  ASSERT_TRUE(window->ImportSvgFile(CDW_FilePath(Write("plain.svg", fixtures::SvgDrawing()).c_str())));
  EXPECT_EQ(page->regMarkType, 0);
  // Compared exactly, since the numbers must stay untouched and not be computed again to nearly
  // the same value.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(page->regMarkRect[i], kept[i]);
}

TEST_F(WorkspaceOpening, APdfOfSeveralPagesGoesToThePageChooserUnlessOnlyItsFirstPageIsAsked) {
  auto* recording = MakeWindow<RouteRecordingWorkspace>(false);
  const CDW_FilePath two(Write("two.pdf", fixtures::TwoPagePdf()).c_str());
  // Two pages are more than the import can place by itself, so it hands the file to ChoosePdfPages
  // with the page count. The recording window only notes the call, which is why no step exists
  // yet.
  EXPECT_TRUE(window->ImportPdfFile(two));
  EXPECT_EQ(recording->routes, std::vector<std::string>{"pages 2 two.pdf"});
  EXPECT_EQ(Steps(), 0);

  recording->routes.clear();
  // Asking for the first page passes by the chooser and places that page at once.
  EXPECT_TRUE(window->ImportPdfFirstPage(two));
  EXPECT_TRUE(recording->routes.empty());
  EXPECT_EQ(Steps(), 1);
  EXPECT_EQ(page->GetSelection().Count(), 1);

  // The chooser opens on page 1; its OK places that page, one more selected step.
  recording->routes.clear();
  // The hit is queued first because the chooser is modal and returns only once it is answered. The
  // code is padded with two spaces, as a four-character code needs four characters.
  TestQueueModalHit(FourCC("ok  "));
  // Naming the class makes the call non-virtual, so the real chooser runs and not the recording
  // override.
  EXPECT_TRUE(window->CDW_KoltWorkspaceUI::ChoosePdfPages(two, 2));
  // No answer left over means that the chooser did open and took the queued hit.
  EXPECT_EQ(TestPendingModalAnswers(), 0);
  EXPECT_TRUE(recording->routes.empty());
  EXPECT_EQ(Steps(), 2);
  EXPECT_EQ(page->GetSelection().Count(), 1);

  // Cancelled, the chooser places nothing.
  TestQueueModalHit(FourCC("not!"));
  // Cancelling still answers true, so the step count is what shows that nothing was placed.
  EXPECT_TRUE(window->CDW_KoltWorkspaceUI::ChoosePdfPages(two, 2));
  EXPECT_EQ(TestPendingModalAnswers(), 0);
  EXPECT_EQ(Steps(), 2);
}

TEST_F(WorkspaceOpening, FilesThatCannotBeReadPlaceNothing) {
  MakeWindow(false);
  // The folder exists under a drawing's name, so neither the path nor the extension gives it away;
  // it fails only when it is read as a file.
  const std::string folder = files.File("folder.svg");
  ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
  struct BadFileCase {
    const char* name;
    const char* file;
    std::string bytes;  // not written when empty
    ImportRoute route;
  };
  const auto svg = [](CDW_KoltWorkspaceUI& w, const CDW_FilePath& p) { return w.ImportSvgFile(p); };
  const auto pdf = [](CDW_KoltWorkspaceUI& w, const CDW_FilePath& p) { return w.ImportPdfFile(p); };
  const auto firstPage = [](CDW_KoltWorkspaceUI& w, const CDW_FilePath& p) {
    return w.ImportPdfFirstPage(p);
  };
  const auto ps = [](CDW_KoltWorkspaceUI& w, const CDW_FilePath& p) { return w.ImportPostScriptFile(p); };
  const auto byExtension = [](CDW_KoltWorkspaceUI& w, const CDW_FilePath& p) {
    return w.OpenFileByExtension(p);
  };
  // Half of the bytes keep the PDF header but lose the end of the file, where a PDF reader looks
  // for the cross-reference table.
  const std::string pdfBytes = fixtures::OnePagePdf();
  // The noise case passes its length, 5, because its bytes contain a zero that would end a plain C
  // string early.
  const BadFileCase cases[] = {
      {"svg cut short", "cut.svg", fixtures::SvgDrawing().substr(0, 40), svg},
      {"svg that draws nothing", "empty.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"/>", svg},
      {"svg of binary noise", "noise.svg", std::string("\x1F\x8B\x00\xFF\xFE", 5), svg},
      {"svg folder", "folder.svg", "", svg},
      {"missing svg", "missing.svg", "", svg},
      {"pdf cut short", "cut.pdf", pdfBytes.substr(0, pdfBytes.size() / 2), pdf},
      {"pdf without pages", "none.pdf", "%PDF-1.4\n%%EOF\n", firstPage},
      {"missing pdf", "missing.pdf", "", pdf},
      {"postscript that is text", "words.eps", "just some words\n", ps},
      {"postscript with an error", "error.eps", "%!PS-Adobe-3.0 EPSF-3.0\n%%EndComments\n1 0 div\n", ps},
      {"missing postscript", "missing.eps", "", ps},
      {"damaged pdf by extension", "bad.PDF", "%PDF-1.4 garbage", byExtension},
      {"empty eps by extension", "empty.eps", std::string(), byExtension},
      {"gsd", "font.gsd", "GSD",
       [](CDW_KoltWorkspaceUI& w, const CDW_FilePath& p) { return w.ImportGsdFile(p); }},
      {"fcm", "cut.fcm", "FCM",
       [](CDW_KoltWorkspaceUI& w, const CDW_FilePath& p) { return w.ImportFcmFile(p); }},
      {"digital design", "design.kolt", "KOLT",
       [](CDW_KoltWorkspaceUI& w, const CDW_FilePath& p) { return w.ImportDigitalDesign(p); }},
  };
  const std::string unreadable(CDW_String(5121).GetText());
  // find gives a match for an empty text in any string, so the check on the message would prove
  // nothing if this string were empty.
  ASSERT_FALSE(unreadable.empty());
  for (const BadFileCase& c : cases) {
    SCOPED_TRACE(c.name);
    // With no bytes given the path is only named: there is no file behind it, or it is the folder
    // made above.
    const std::string path = c.bytes.empty() ? files.File(c.file) : Write(c.file, c.bytes);
    const std::string before = kolt::test::DumpPage(page);
    // Opened by name, a drawing that gives nothing is told as File > Import tells it.
    std::vector<std::string> shown;
    // rfind from position 0 can match only at the very start, so this picks bad.PDF by its
    // beginning and empty.eps by its full name, the two cases that go through OpenFileByExtension.
    const bool opening = std::string(c.file).rfind("bad.", 0) == 0 || std::string(c.file) == "empty.eps";
    if (opening) {
      // An answer is queued only where a message is expected, since an unused one would stay
      // pending. The lambda fills shown by reference, so it must run before this round of the loop
      // ends.
      TestQueueModalAnswer([&shown](WindowRef w) {
        // The texts are read before OK is hit, while the window is still there.
        shown = TestWindowTexts(w);
        TestHitControlByID(w, FourCC("ok  "));
      });
    }
    EXPECT_FALSE(c.route(*window, CDW_FilePath(path.c_str())));
    if (opening) {
      EXPECT_EQ(TestPendingModalAnswers(), 0);
      bool told = false;
      // The message may be part of a longer text, so it is searched for in each text the window
      // showed.
      for (const std::string& text : shown) told = told || text.find(unreadable) != std::string::npos;
      EXPECT_TRUE(told);
    }
    // The window is shared by the cases and the count is absolute, so neither this file nor an
    // earlier one may have left a step.
    EXPECT_EQ(Steps(), 0);
    EXPECT_EQ(kolt::test::DumpPage(page), before);
  }
}

TEST_F(WorkspaceOpening, AnImageThatCannotBeReadIsReportedAndPlacesNothing) {
  MakeWindow(true);
  const std::string message(CDW_String(3096).GetText());
  ASSERT_FALSE(message.empty());
  // missing.gif has no file behind it; the other three are written below.
  const char* const bad[] = {"broken.png", "broken.jpg", "missing.gif", "noise.PNG"};
  // A PNG starts with an 8-byte signature and a 25-byte header chunk, 33 bytes together, so
  // cutting at 30 ends the file inside that chunk.
  Write("broken.png", fixtures::Png(8, 8, 0, 0, 1).substr(0, 30));
  // FF D8 FF is how a JPEG begins, so the file fails on what follows and not on its first bytes.
  Write("broken.jpg", "\xFF\xD8\xFF garbage");
  // Here nothing but the extension says PNG.
  Write("noise.PNG", std::string(300, '\x7F'));
  for (const char* file : bad) {
    SCOPED_TRACE(file);
    std::vector<std::string> shown;
    TestQueueModalAnswer([&shown](WindowRef w) {
      shown = TestWindowTexts(w);
      TestHitControlByID(w, FourCC("ok  "));
    });
    EXPECT_FALSE(window->ImportImageFiles(CDW_FilePath(files.File(file).c_str())));
    // Zero left means that the message did open for this file, and shown was filled from it.
    EXPECT_EQ(TestPendingModalAnswers(), 0);
    bool reported = false;
    for (const std::string& text : shown) reported = reported || text.find(message) != std::string::npos;
    EXPECT_TRUE(reported);
    EXPECT_EQ(Steps(), 0);
    EXPECT_EQ(TopLevelCount(), 0);
  }
}

TEST_F(WorkspaceOpening, WithoutAPageNothingIsReadAndNothingIsKept) {
  // Built here and not with MakeWindow, so the window has a document but no current page, as the
  // two assertions confirm.
  window = std::make_unique<CDW_KoltWorkspaceDialog>();
  document = window->GetDocument();
  ASSERT_NE(document, nullptr);
  ASSERT_EQ(window->GetCurrentPage(), nullptr);
  // The files are whole and of kinds the window can place, so the refusals below come from the
  // missing page.
  const CDW_FilePath svg(Write("a.svg", fixtures::SvgDrawing()).c_str());
  const CDW_FilePath pdf(Write("a.pdf", fixtures::OnePagePdf()).c_str());
  const CDW_FilePath eps(Write("a.eps", fixtures::Eps()).c_str());
  const CDW_FilePath png(Write("a.png", fixtures::Png(4, 4, 0, 1, 0)).c_str());
  EXPECT_FALSE(window->ImportSvgFile(svg));
  EXPECT_FALSE(window->ImportPdfFile(pdf));
  EXPECT_FALSE(window->ImportPdfFirstPage(pdf));
  EXPECT_FALSE(window->ImportPostScriptFile(eps));
  EXPECT_FALSE(window->OpenFileByExtension(svg));
  // The image is read, then nothing takes it: it is freed (the leak check sees it).
  EXPECT_FALSE(window->ImportImageFiles(png));
  EXPECT_EQ(Steps(), 0);
}

TEST_F(WorkspaceOpening, FilePreviewsFitTheirRectangle) {
  MakeWindow(false);
  struct PreviewCase {
    const char* name;
    const char* file;
    std::string bytes;
    int width, height;
    bool drawn;
    // Expected bounding box of the drawn pixels; ignored when left < 0.
    int left, top, right, bottom;
  };
  // One picture serves several cases: whole inside the projects, cut to 40 bytes as a damaged
  // preview and cut to 50 bytes as a damaged PNG file.
  const std::string green = fixtures::Png(30, 30, 0, 1, 0);
  // The smaller of the two ratios is the scale: 30 x 30 into 100 x 60 gives min(3.33, 2) = 2, so
  // the picture is 60 x 60, starts at (100 - 60) / 2 = 20 and ends at pixel 79. A .vrun project
  // shows nothing even though it holds a preview.
  const PreviewCase cases[] = {
      // 30 x 30 into 100 x 60: 60 x 60, centred across.
      {"project preview", "p.vrun4", fixtures::ProjectWithPreview(green), 100, 60, true, 20, 0, 79, 59},
      {"second generation project", "p.VRUN2", fixtures::ProjectWithPreview(green), 60, 100, true, 0, 20, 59,
       79},
      {"first generation project", "p.vrun", fixtures::ProjectWithPreview(green), 100, 60, false, -1, 0, 0,
       0},
      {"project without preview", "none.vrun3", "<koltwerk version=\"3\"/>", 100, 60, false, -1, 0, 0, 0},
      {"project with a damaged preview", "bad.vrun4", fixtures::ProjectWithPreview(green.substr(0, 40)), 100,
       60, false, -1, 0, 0, 0},
      // 40 x 20 into 100 x 100: 100 x 50, centred down.
      {"png", "wide.png", fixtures::Png(40, 20, 1, 0, 0), 100, 100, true, 0, 25, 99, 74},
      {"jpeg", "photo.jpeg", fixtures::Jpeg(10, 10), 50, 50, true, 0, 0, 49, 49},
      {"damaged png", "bad.png", green.substr(0, 50), 100, 100, false, -1, 0, 0, 0},
      {"missing png", "missing.png", "", 100, 100, false, -1, 0, 0, 0},
      {"unknown file", "notes.txt", "words", 100, 100, false, -1, 0, 0, 0},
      {"no extension", "README", "words", 100, 100, false, -1, 0, 0, 0},
      {"damaged svg", "bad.svg", "<svg", 100, 100, false, -1, 0, 0, 0},
      {"svg in a rectangle too small", "tiny.svg", fixtures::SvgDrawing(), 4, 4, false, -1, 0, 0, 0},
  };
  for (const PreviewCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = c.bytes.empty() ? files.File(c.file) : Write(c.file, c.bytes);
    // A new context for each case, so pixels drawn for one file cannot count for the next.
    CDW_DrawContext context;
    ASSERT_TRUE(context.Create(c.width, c.height, CDW_DrawContext::kKindImage));
    EXPECT_EQ(window->DrawFilePreview(CDW_FilePath(path.c_str()), context), c.drawn);
    // Flushed before the pixels are read, so that pending drawing is in the buffer.
    context.Flush();
    const DrawnPixels drawn = Drawn(context);
    // A file without a usable preview has to leave the context empty, not partly drawn.
    if (!c.drawn) {
      EXPECT_EQ(drawn.count, 0);
      continue;
    }
    EXPECT_GT(drawn.count, 0);
    if (c.left < 0) continue;
    EXPECT_EQ(drawn.left, c.left);
    EXPECT_EQ(drawn.top, c.top);
    EXPECT_EQ(drawn.right, c.right);
    EXPECT_EQ(drawn.bottom, c.bottom);
  }
}

TEST_F(WorkspaceOpening, AnSvgPreviewKeepsClearOfTheRectanglesEdges) {
  MakeWindow(false);
  const std::string path = Write("preview.SVGZ", fixtures::SvgDrawing());
  CDW_DrawContext context;
  ASSERT_TRUE(context.Create(100, 100, CDW_DrawContext::kKindImage));
  // A plain text file named .svgz is read like an SVG file.
  ASSERT_TRUE(window->DrawFilePreview(CDW_FilePath(path.c_str()), context));
  context.Flush();
  const DrawnPixels drawn = Drawn(context);
  // The 2:1 drawing fills the width between the 2-pixel margins and is centred down.
  EXPECT_GE(drawn.left, 1);
  EXPECT_LE(drawn.left, 3);
  EXPECT_LE(drawn.right, 98);
  EXPECT_GE(drawn.right, 96);
  // Rows 0 to 99 have their middle at 49.5. The margins leave 100 - 2 * 2 = 96 pixels of width,
  // which at 2:1 gives a height of 48; the tolerances allow for edges that fall between pixels.
  EXPECT_NEAR((drawn.top + drawn.bottom) / 2.0, 49.5, 1.5);
  EXPECT_NEAR(drawn.bottom - drawn.top, 48, 2);
}
