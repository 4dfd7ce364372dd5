// The bench of the image effect dialog tests: a real document whose page holds two placed pictures
// (selected) and a plain shape, the fake main window, and helpers that read the pictures back and
// run a dialog with a canned user. Test code; main thread only.
#pragma once

#include <gtest/gtest.h>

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
#include "framework/TDW_AppSettings.h"
#include "raster/ui/CDW_KoltImageFxDialog.h"
#include "tests/raster_ui/RasterDialogBench.h"
#include "tests/undo/UndoTestSupport.h"
#include "windowing/QtApplication.h"
#include "windowing/QtTestHooks.h"

namespace kolt::test {

class ImageFxBench : public RasterDialogBench {
 protected:
  void SetUp() override {
    RasterDialogBench::SetUp();
    if (HasFatalFailure()) return;
    UseImageObjects();
    savedLive_ = GetAppSettings().fxAutoUpdate;
    GetAppSettings().fxAutoUpdate = true;
    BuildPage();
  }
  // A fresh document: the two pictures and the shape, all three selected.
  void BuildPage() {
    host.DropDocument();
    host.MakeDocument();
    CDW_Image picture;
    MakePicture(picture, 40, 24, 0);
    first = Place(picture, 0, 0);
    MakePicture(picture, 16, 32, 90);
    second = Place(picture, 96, 48);
    shape = MakeRectShape(300, 0, 360, 60);
    host.page->AddObject(shape, 1, nullptr);
    host.page->GetSelection().Add(first, false, false);
    host.page->GetSelection().Add(second, false, false);
    host.page->GetSelection().Add(shape, false, false);
  }
  void TearDown() override {
    TestClearModalAnswers();
    dialog.reset();
    CloseDocumentAndWindows();
    GetAppSettings().fxAutoUpdate = savedLive_;
    RestoreImageObjects();
    RasterDialogBench::TearDown();
  }

  // A colourful 32-bit picture: red along x, green along y, blue from the seed, alpha 255.
  static void MakePicture(CDW_Image& image, int width, int height, int seed) {
    image.Create(width, height, 32, nullptr, false);
    unsigned char* p = image.GetPixels();
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x, p += 4) {
        p[0] = std::uint8_t(x * 255 / (width - 1));
        p[1] = std::uint8_t(y * 255 / (height - 1));
        p[2] = std::uint8_t((seed + x * 7 + y * 3) % 256);
        p[3] = 255;
      }
  }
  // The picture placed on the page with its top left corner at (x, y) document units.
  CDW_KoltObjectImage* Place(const CDW_Image& picture, double x, double y) {
    auto* object = new CDW_KoltObjectImage;
    EXPECT_TRUE(object->SetImage(picture, CDW_KoltObjectImage::kSetImageStore));
    TDW_Matrix3x3 move;
    move.SetAffine(1, 0, 0, 1, x - object->GetBounds().left, y - object->GetBounds().top);
    object->Transform(move, 0);
    host.page->AddObject(object, 1, nullptr);
    return object;
  }
  // The stored pixels of every placed picture on the page, in page order.
  std::vector<std::vector<unsigned char>> PagePictures() {
    std::vector<std::vector<unsigned char>> out;
    for (CDW_KoltObject* child : host.page->GetRoot()->GetChildren()) CollectPictures(child, out);
    return out;
  }
  static void CollectPictures(CDW_KoltObject* object, std::vector<std::vector<unsigned char>>& out) {
    if (auto* image = dynamic_cast<CDW_KoltObjectImage*>(object)) {
      CDW_Image picture;
      if (!image->LoadImage(picture)) {
        out.push_back({});
        return;
      }
      out.emplace_back(picture.GetPixels(), picture.GetPixels() + picture.GetByteLength());
      return;
    }
    for (CDW_KoltObject* child : object->GetChildren()) CollectPictures(child, out);
  }
  int Steps() { return host.document->GetUndoManager()->GetStepCount(); }
  std::string TopLabel() {
    CDW_UndoAction* step = host.document->GetUndoManager()->GetUndoStep();
    return step != nullptr ? step->GetLabel().GetText() : "";
  }

  // Makes the dialog of the kind on the page's selection and runs it; drive works the open window
  // and the dialog is cancelled afterwards when still open.
  std::int32_t Run(std::int32_t kind, const std::function<void(WindowRef)>& drive) {
    dialog.reset(NewImageFxDialog(kind, &host, &host.page->GetSelection()));
    EXPECT_NE(dialog, nullptr);
    TestQueueModalAnswer([this, drive](WindowRef window) {
      drive(window);
      if (dialog->IsInModalLoop()) TestHitControlByID(window, FourCC("not!"));
    });
    return dialog->RunByKind(nullptr);
  }
  // Types the text into the box and leaves it.
  void Type(CDW_ControlEditBox& box, const char* text) {
    box.SetText(text, false);
    dialog->CommitEdit(&box);
  }

 public:
  // Chooses the list item as a user does.
  static void Choose(CDW_ControlDropList& list, int item) {
    list.SetSelection(item);
    TestHitControl(list.GetControl());
  }
  static void Slide(CDW_ControlSlider& slider, int value) {
    slider.SetValue(value, false);
    TestHitControl(slider.GetControl());
  }

 protected:
  // Whether every source of the effect holds a filtered picture.
  bool AllFiltered() {
    const auto& sources = dialog->GetEffect()->GetSources();
    if (sources.empty()) return false;
    for (const auto& entry : sources)
      if (!entry.second->filtered) return false;
    return true;
  }

  CDW_KoltImageFxDialog* Dialog() { return dialog.get(); }
  std::unique_ptr<CDW_KoltImageFxDialog> dialog;
  CDW_KoltObjectImage* first = nullptr;
  CDW_KoltObjectImage* second = nullptr;
  CDW_KoltObject* shape = nullptr;

 private:
  bool savedLive_ = false;
};

}  // namespace kolt::test
