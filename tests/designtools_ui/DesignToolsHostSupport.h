// The main window as the design tool dialogs see it, for their tests: a real document with one
// page and its history and the canvas's three overlay lists. Tests add what they count of the
// refreshes. Test code; main thread only.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "designtools/ui/CDW_KoltDesignToolsUIHost.h"
#include "document/CDW_KoltObject.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"

namespace designtoolstest {

class PageHost : public CDW_KoltDesignToolsUIHost {
 public:
  ~PageHost() override { ClearPreviewObjects(true); }

  void MakeDocument() {
    document = std::make_unique<TDW_KoltDocument>();
    page = new TDW_KoltPage(document.get());
    document->AddPage(page);
  }
  void MakeDocument(std::int32_t units) {
    MakeDocument();
    document->units = units;
  }
  void DropDocument() {
    ClearPreviewObjects(true);
    page = nullptr;
    document.reset();
  }

  TDW_KoltDocument* GetDocument() override { return document.get(); }
  TDW_KoltPage* GetCurrentPage() override { return page; }
  WindowRef GetMainWindowRef() override { return nullptr; }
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
  }
  std::size_t PreviewCount() const { return preview[0].size() + preview[1].size() + preview[2].size(); }

  std::unique_ptr<TDW_KoltDocument> document;
  TDW_KoltPage* page = nullptr;
  std::array<std::vector<CDW_KoltObject*>, 3> preview;
};

}  // namespace designtoolstest
