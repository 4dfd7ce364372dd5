// The main window as the raster dialogs see it: a real document with one page and its undo
// history, the canvas's three overlay lists, the trace settings with their backup copy, and a
// record of what the dialogs asked for. Test code; main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "document/CDW_KoltObject.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "raster/trace/TDW_TraceParams.h"
#include "raster/ui/CDW_KoltRasterUIHost.h"

namespace kolt::test {

class FakeRasterHost : public CDW_KoltRasterUIHost {
 public:
  FakeRasterHost() = default;
  ~FakeRasterHost() override { ClearPreviewObjects(true); }

  // A new document with one empty page becomes the current one (made after the undo history is
  // registered, so that it has one).
  void MakeDocument() {
    document = std::make_unique<TDW_KoltDocument>();
    page = new TDW_KoltPage(document.get());
    document->AddPage(page);
  }
  void DropDocument() {
    page = nullptr;
    document.reset();
  }

  TDW_KoltDocument* GetDocument() override { return document.get(); }
  TDW_KoltPage* GetCurrentPage() override { return page; }
  WindowRef GetMainWindowRef() override { return nullptr; }

  bool AddObject(CDW_KoltObject* object, std::uint32_t flags) override {
    addFlags.push_back(flags);
    return CDW_KoltRasterUIHost::AddObject(object, flags);
  }
  void RefreshCanvas(std::uint32_t) override { ++canvasRefreshes; }
  void RefreshLayersList(bool) override { ++layerListRefreshes; }
  void AddPreviewObject(CDW_KoltObject* object, std::int32_t list) override {
    if (list < 0 || list > 2) {
      delete object;
      return;
    }
    preview[std::size_t(list)].push_back(object);
  }
  void ClearPreviewObjects(bool deleteObjects) override {
    for (auto& list : preview) {
      if (deleteObjects)
        for (CDW_KoltObject* object : list) delete object;
      list.clear();
    }
    ++previewClears;
  }
  void OnToolDialogClosed(std::uint32_t code) override { closedWith.push_back(code); }
  TDW_TraceParams& GetTraceParams() override { return traceParams; }
  TDW_TraceParams& GetBackupTraceParams() override { return backupTraceParams; }

  std::unique_ptr<TDW_KoltDocument> document;
  TDW_KoltPage* page = nullptr;
  TDW_TraceParams traceParams;
  TDW_TraceParams backupTraceParams;
  std::array<std::vector<CDW_KoltObject*>, 3> preview;
  std::vector<std::uint32_t> addFlags;
  std::vector<std::uint32_t> closedWith;
  int canvasRefreshes = 0;
  int layerListRefreshes = 0;
  int previewClears = 0;
};

}  // namespace kolt::test
