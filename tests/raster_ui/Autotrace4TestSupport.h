// The bench of the trace dialog tests: a hermetic user folder, the importer registry, a document
// with its undo history behind the fake main window, image files made in the test (PNG with a
// chosen resolution), and a dialog whose file choosers answer with prepared paths.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/LanguageBundles.h"
#include "base/image/CDW_ImagePng.h"
#include "framework/InterfaceBundle.h"
#include "raster/importers/TDW_MediaImporterRegistry.h"
#include "raster/ui/CDW_KoltAutotrace4Dialog.h"
#include "tests/raster_ui/RasterDialogBench.h"
#include "tests/undo/UndoTestSupport.h"
#include "windowing/ControlTestHooks.h"
#include "windowing/MacWindows.h"
#include "windowing/QtApplication.h"
#include "windowing/QtTestHooks.h"

namespace kolt::test {

// The dialog with its file choosers answered by the test.
class TestAutotraceDialog : public CDW_KoltAutotrace4Dialog {
 public:
  using CDW_KoltAutotrace4Dialog::CDW_KoltAutotrace4Dialog;
  std::string imageFile;  // empty: the open dialog is cancelled
  std::string svgFile;

 protected:
  bool ChooseImageFile(CDW_FilePath& path) override {
    if (imageFile.empty()) return false;
    path = CDW_FilePath(imageFile.c_str());
    return true;
  }
  bool ChooseSvgFile(CDW_FilePath& path) override {
    if (svgFile.empty()) return false;
    path = CDW_FilePath(svgFile.c_str());
    return true;
  }
};

// Pixels of a picture: white, with rectangles of colours (0x00BBGGRR) painted in order.
struct TestPicture {
  struct Box {
    int left, top, right, bottom;
    std::uint32_t colour;
  };
  int width = 40, height = 40;
  std::vector<Box> boxes;

  std::vector<unsigned char> Rgb() const {
    std::vector<unsigned char> pixels(std::size_t(width) * std::size_t(height) * 3, 255);
    for (const Box& b : boxes)
      for (int y = b.top; y < b.bottom; ++y)
        for (int x = b.left; x < b.right; ++x) {
          unsigned char* p = &pixels[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 3];
          p[0] = b.colour & 0xFF;
          p[1] = (b.colour >> 8) & 0xFF;
          p[2] = (b.colour >> 16) & 0xFF;
        }
    return pixels;
  }
};

class AutotraceBench : public RasterDialogBench {
 protected:
  void SetUp() override {
    RasterDialogBench::SetUp();
    if (HasFatalFailure()) return;
    if (FindMediaImporterRegistry(nullptr) == nullptr)
      RegisterStillImageImporters(*CreateMediaImporterRegistry(nullptr), nullptr);
    host.MakeDocument();
  }
  void TearDown() override {
    TestClearModalAnswers();
    TestClearControlAnswers();
    dialog.reset();
    CloseDocumentAndWindows();
    DestroyMediaImporterRegistries();
    RasterDialogBench::TearDown();
  }

  // A PNG of the picture with a pHYs chunk for the resolution (0: none).
  std::string WritePng(const std::string& name, const TestPicture& picture, int dpi) {
    const std::string path = temp_.File(name);
    const std::vector<unsigned char> rgb = picture.Rgb();
    EXPECT_TRUE(WritePngFile(picture.width, picture.height, 24, rgb.data(), CDW_FilePath(path.c_str())));
    if (dpi > 0) InsertPhys(path, int(dpi / 0.0254 + 0.5));
    return path;
  }

  // Runs the dialog; drive works the open window, which is then cancelled when still open.
  std::int32_t Run(const std::function<void(WindowRef)>& drive, const std::string& imageFile = {}) {
    dialog = std::make_unique<TestAutotraceDialog>(&host);
    dialog->imageFile = imageFile;
    TestQueueModalAnswer([this, drive](WindowRef w) {
      if (!dialog->imageFile.empty()) {
        EXPECT_TRUE(TestHitControlByID(w, FourCC("bAui")));
      }
      drive(w);
      if (dialog->IsInModalLoop()) TestHitControlByID(w, FourCC("not!"));
    });
    return dialog->DoModal(GetMainNibRef(), CDW_KoltAutotrace4Dialog::kNibName, nullptr,
                           CDW_KoltAutotrace4Dialog::kDialogId);
  }
  // Chooses the mode as the user does.
  void ChooseMode(int mode) {
    dialog->ModeList().SetSelection(mode);
    dialog->OnCommand(FourCC("mMod"), nullptr);
  }
  // Types a value into a box and leaves it with Tab.
  void Type(CDW_ControlEditBox& box, const char* text) {
    box.SetText(text, false);
    dialog->OnFocusChange(nullptr, box.GetControl());
  }
  int Objects() { return host.page->GetRoot()->GetChildCount(); }
  CDW_KoltObject* Object(int index) { return host.page->GetRoot()->GetChildren()[std::size_t(index)]; }

  std::unique_ptr<TestAutotraceDialog> dialog;

 private:
  static std::uint32_t Crc(const unsigned char* data, std::size_t length) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < length; ++i) {
      crc ^= data[i];
      for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
  }
  static void Put32(std::string& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out += char((v >> shift) & 0xFF);
  }
  static void InsertPhys(const std::string& path, int perMetre) {
    std::string bytes = ReadFileBytes(path);
    ASSERT_GT(bytes.size(), 33u);
    std::string chunk = "pHYs";
    Put32(chunk, std::uint32_t(perMetre));
    Put32(chunk, std::uint32_t(perMetre));
    chunk += char(1);
    std::string record;
    Put32(record, 9);
    record += chunk;
    Put32(record, Crc(reinterpret_cast<const unsigned char*>(chunk.data()), chunk.size()));
    // Right after the signature (8 bytes) and IHDR (25 bytes).
    bytes.insert(33, record);
    WriteFileBytes(path, bytes);
  }
};

}  // namespace kolt::test
