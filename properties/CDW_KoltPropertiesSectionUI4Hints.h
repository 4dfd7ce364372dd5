// The Hints section of the side bar (pane "IDD_PROPERTIES_HINTS2"): a short help page for what
// the user is doing, one page per topic (the chosen tool, the import command) shown in the local
// HTML view with home, back and forward buttons. The pages are HTML files of the "Hints" folder
// beside the program, one per topic and language: "<topic>.html" in English, "<topic>_<code>.html"
// for another language code; a missing translation shows the English page.
//
// The language code only ever adds letters to a page name: a code that is not made of letters
// (a path, dots, separators) gives the English page. Main thread only.
#pragma once

#include <cstdint>
#include <map>

#include "base/CDW_FilePath.h"
#include "base/CDW_String.h"
#include "framework/CDW_ControlButton.h"
#include "framework/CDW_ControlLayout.h"
#include "properties/CDW_KoltPropertiesSectionUI4.h"
#include "windowing/CDW_WebBrowserControl.h"

class CDW_KoltPropertiesSectionUI4Hints : public CDW_KoltPropertiesSectionUI4 {
 public:
  // Topics: the index is what the main window asks for.
  enum Topic : std::int32_t {
    kTopicIndex = 0,
    kTopicSelectObjects,
    kTopicEditShapes,
    kTopicDrawing,
    kTopicAddText,
    kTopicZoomIn,
    kTopicZoomOut,
    kTopicHandTool,
    kTopicTransformObjects,
    kTopicWeld,
    kTopicImport,
    kTopicTraceImage,
    kTopicCount
  };
  static const char* const kTopicNames[kTopicCount];

  explicit CDW_KoltPropertiesSectionUI4Hints(CDW_KoltPropertiesUI4* owner);
  ~CDW_KoltPropertiesSectionUI4Hints() override;

  // Records the pane's size as loaded, then binds and prepares the controls.
  bool OnInitDialog() override;
  bool OnCommand(std::uint32_t id, EventRef* event) override;
  // The web view grows and shrinks with the pane.
  bool OnSize(int width, int height) override;
  // The first show makes the web view and shows the index page; later ones put it back.
  bool OnShow() override;
  bool OnHide() override;
  void UpdateFromSelection() override {}
  bool OnDocumentChanged() override { return true; }
  bool AttachControls() override;
  bool PrepareControls() override;
  virtual void SpareHookD() {}

  // Remembers the topic and, when forced or while the pane is active, shows its page. False (and
  // nothing changes) for a topic that does not exist.
  bool ShowTopic(std::int32_t topic, bool force);
  // The topic the main window asks for when a tool is chosen; -1 for a tool without a page.
  static std::int32_t TopicForTool(int toolId);

  // The page's file name for the language code: the topic name, "_" and the code unless the code
  // is empty or "EN" (case counts), then ".html". A code that is not only ASCII letters, or longer
  // than kMaxLanguageCode, gives the English name.
  static constexpr int kMaxLanguageCode = 8;
  static CDW_String HintPageName(const char* topicName, const CDW_String& languageCode);

  // The folder the pages are read from.
  const CDW_FilePath& GetHelpFolder() const { return helpFolder_; }
  void SetHelpFolder(const CDW_FilePath& folder) { helpFolder_ = folder; }
  std::int32_t GetCurrentTopic() const { return currentTopic_; }
  const CDW_String* GetPageName(std::int32_t topic) const;
  CDW_WebBrowserControl& GetWebView() { return webView_; }
  CDW_Control& GetWebArea() { return webArea_; }

 private:
  // The topic's page in the help folder, else its English page.
  bool LoadHintPage(std::int32_t topic);
  // The web view registered to grow with the pane from its present frame.
  void RegisterWebView();

  std::map<std::int32_t, CDW_String> localizedNames_;
  std::map<std::int32_t, CDW_String> plainNames_;
  CDW_ControlBevelButton homeButton_, backButton_, forwardButton_;
  CDW_Control webArea_;
  CDW_WebBrowserControl webView_;
  bool webViewBound_ = false;
  CDW_FilePath helpFolder_;
  TDW_Rect paneSize_{};
  CDW_ControlLayout layout_;
  // The web view's size when it was registered: a pane shrunk further leaves it empty, not negative.
  int webWidth_ = 0, webHeight_ = 0;
  std::int32_t currentTopic_ = 0;
};
