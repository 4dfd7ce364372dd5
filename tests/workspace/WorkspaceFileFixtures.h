// Small files of every kind the main window opens, written by the tests themselves (cairo writes
// the PNG pictures, libjpeg the JPEG ones), and the window the opening and drop tests drive.
#pragma once

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "base/CDW_Base64.h"
#include "base/LanguageBundles.h"
#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectRoot.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "document/undo/CDW_UndoManager_Kolt.h"
#include "framework/CDW_Menu.h"
#include "framework/InterfaceBundle.h"
#include "tests/formats/PdfTestSupport.h"
#include "tests/support/JpegFixture.h"
#include "tests/support/TempDir.h"
#include "tests/undo/UndoTestSupport.h"
#include "tests/workspace/WorkspaceWindowSupport.h"
#include "windowing/CarbonEvents.h"
#include "windowing/MacWindows.h"
#include "windowing/NavServices.h"
#include "windowing/QtApplication.h"
#include "windowing/QtTestHooks.h"
#include "workspace/window/CDW_KoltWorkspaceDialog.h"

namespace kolt::test::opening {

// A drawing of two rectangles, 96 x 48 user units in all.
inline std::string SvgDrawing() {
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"96\" height=\"48\">"
         "<rect x=\"0\" y=\"0\" width=\"40\" height=\"48\" fill=\"#ff0000\"/>"
         "<rect x=\"56\" y=\"8\" width=\"40\" height=\"40\" fill=\"#0000ff\"/></svg>";
}

// A drawing inside a page rectangle (the ".REGMARKS" element): 20 units from the left, 10 from the
// top, 30 from the right and 40 from the bottom.
inline std::string SvgDrawingOnPage() {
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200\" height=\"150\">"
         "<rect id=\"page.REGMARKS\" x=\"0\" y=\"0\" width=\"200\" height=\"150\" fill=\"none\" "
         "stroke=\"#000000\"/>"
         "<rect x=\"20\" y=\"10\" width=\"150\" height=\"100\" fill=\"#00ff00\"/></svg>";
}

inline std::string OnePagePdf() {
  return kolt::test::pdf::SinglePagePdf("0 0 1 rg 10 10 m 110 10 l 110 60 l h f");
}

inline std::string TwoPagePdf() {
  using kolt::test::pdf::Stream;
  return kolt::test::pdf::BuildPdf({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Resources << >> /Contents 5 0 R >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Resources << >> /Contents 5 0 R >>",
      Stream("", "10 10 m 50 10 l 50 50 l h f"),
  });
}

inline std::string Eps() {
  return "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 100 100\n%%EndComments\n"
         "newpath 10 10 moveto 90 10 lineto 90 60 lineto closepath fill\n";
}

// The surface as PNG bytes; the surface is destroyed.
inline std::string PngBytesOf(cairo_surface_t* surface) {
  std::string bytes;
  cairo_surface_write_to_png_stream(
      surface,
      [](void* out, const unsigned char* data, unsigned int length) {
        static_cast<std::string*>(out)->append(reinterpret_cast<const char*>(data), length);
        return CAIRO_STATUS_SUCCESS;
      },
      &bytes);
  cairo_surface_destroy(surface);
  return bytes;
}

// A width x height PNG of one colour (red, green, blue 0..1), written by cairo.
inline std::string Png(int width, int height, double red, double green, double blue) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, red, green, blue);
  cairo_paint(cr);
  cairo_destroy(cr);
  return PngBytesOf(surface);
}

inline std::string Jpeg(int width, int height) {
  return kolt::test::MakeJpeg(kolt::test::JpegRecipe(
      width, height, 3, JCS_RGB, std::vector<unsigned char>(std::size_t(width * height * 3), 200)));
}

// The smallest GIF: one transparent pixel.
inline std::string Gif() {
  static const unsigned char kBytes[] = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0x80,
                                         0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x21, 0xF9, 0x04,
                                         0x01, 0x00, 0x00, 0x00, 0x00, 0x2C, 0x00, 0x00, 0x00, 0x00, 0x01,
                                         0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3B};
  return std::string(reinterpret_cast<const char*>(kBytes), sizeof kBytes);
}

// A project file holding only its preview picture.
inline std::string ProjectWithPreview(const std::string& png) {
  CDW_Base64 base64;
  base64.Encode(reinterpret_cast<const unsigned char*>(png.data()), int(png.size()));
  const std::string text(reinterpret_cast<const char*>(base64.GetData()), std::size_t(base64.GetLength()));
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<koltwerk version=\"4\"><preview data=\"" + text +
         "\"/></koltwerk>\n";
}

// The main window on its nib window with a current page, and a folder for the files it opens.
class OpeningWindowTest : public kolt::test::UndoEnvironmentTest {
 protected:
  void SetUp() override {
    UndoEnvironmentTest::SetUp();
    ASSERT_TRUE(EnsureQtApplication());
    ASSERT_TRUE(OpenInterfaceBundle());
    CDW_KoltWorkspaceUI::RegisterMediaImporters();
  }
  void TearDown() override {
    window.reset();
    kolt::test::CloseMainWindowResources();
    UndoEnvironmentTest::TearDown();
  }

  // The window, created from the nib when shown is set, with one page.
  template <typename Window = CDW_KoltWorkspaceDialog>
  Window* MakeWindow(bool shown) {
    auto made = std::make_unique<Window>();
    Window* result = made.get();
    window = std::move(made);
    if (shown) {
      EXPECT_TRUE(window->CreateFromNib(GetMainNibRef(), "IDD_WORKSPACE4", nullptr, 0) ||
                  window->GetWindow());
    }
    window->GetCanvas()->SetMatSize(12, 12, 0);
    document = window->GetDocument();
    EXPECT_NE(document, nullptr);
    if (document != nullptr && window->GetCurrentPage() == nullptr)
      document->AddPage(new TDW_KoltPage(document));
    page = window->GetCurrentPage();
    return result;
  }

  std::string Write(const std::string& name, const std::string& bytes) {
    const std::string path = files.File(name);
    EXPECT_TRUE(kolt::test::WriteFileBytes(path, bytes));
    return path;
  }
  int Steps() const { return document->GetUndoManager()->GetStepCount(); }
  // Objects at the top of the page's tree.
  int TopLevelCount() const { return page->GetRoot()->GetChildCount(); }

  kolt::test::TempDir files;
  std::unique_ptr<CDW_KoltWorkspaceDialog> window;
  TDW_KoltDocument* document = nullptr;
  TDW_KoltPage* page = nullptr;
};

// The engrave edition's window shown with its menu bar, for tests that go the user's way.
class ShownWindowTest : public OpeningWindowTest {
 protected:
  void SetUp() override {
    OpeningWindowTest::SetUp();
    ASSERT_TRUE(LoadMenuBar("IDR_MENU4_ENGRAVE"));
    MakeWindow(true);
    ShowWindow(window->GetWindow());
    RunCurrentEventLoop(0);
  }
  void TearDown() override {
    TestClearNavAnswers();
    OpeningWindowTest::TearDown();
  }
};

// What a shell command prints on standard output and error; empty when it cannot start.
inline std::string CommandOutput(const std::string& command) {
  std::string out;
  if (FILE* pipe = ::popen((command + " 2>&1").c_str(), "r")) {
    char buffer[4096];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, got);
    ::pclose(pipe);
  }
  return out;
}

}  // namespace kolt::test::opening
