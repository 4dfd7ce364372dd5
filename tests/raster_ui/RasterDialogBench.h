// What every raster dialog bench shares: the Qt application and the interface bundle over the undo
// environment, the fake main window, and for benches with placed pictures the image object service
// keeping its working files in the test's folder. Test code; main thread only.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "base/CDW_FilePath.h"
#include "base/LanguageBundles.h"
#include "document/CDW_KoltObjectImage.h"
#include "document/ObjectServices.h"
#include "document/TDW_KoltLayerAttributes.h"
#include "framework/InterfaceBundle.h"
#include "tests/raster_ui/FakeRasterHost.h"
#include "tests/undo/UndoTestSupport.h"
#include "windowing/QtApplication.h"
#include "windowing/QtTestHooks.h"

namespace kolt::test {

class RasterDialogBench : public UndoEnvironmentTest {
 protected:
  void SetUp() override {
    UndoEnvironmentTest::SetUp();
    ASSERT_TRUE(EnsureQtApplication());
    ASSERT_TRUE(OpenInterfaceBundle());
  }
  // Benches close their dialog first, then the document and windows, then tear down.
  void CloseDocumentAndWindows() {
    host.ClearPreviewObjects(true);
    host.DropDocument();
    TestDisposeAllWindows();
  }
  void TearDown() override {
    CloseInterfaceBundle();
    ReleaseLanguageBundles();
    UndoEnvironmentTest::TearDown();
  }

  // Placed pictures come from the image object service, their working files in the test's folder.
  void UseImageObjects() {
    savedCreate_ = ObjectServices().createImageObject;
    RegisterImageObjectService();
    TDW_ImageFileRegistry::Get().Clear();
    CDW_KoltObjectImage::SetAssetsFolder(CDW_FilePath((temp_.path() + "/").c_str()));
  }
  void RestoreImageObjects() {
    CDW_KoltObjectImage::SetAssetsFolder(CDW_FilePath());
    ObjectServices().createImageObject = savedCreate_;
  }

  FakeRasterHost host;

 private:
  CDW_KoltObject* (*savedCreate_)() = nullptr;
};

}  // namespace kolt::test
