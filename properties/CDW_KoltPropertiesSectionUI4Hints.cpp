/*
 * Fills the side bar's help pane with one local HTML page per topic and keeps the page view sized
 * with the pane. PrepareControls builds two tables of file names, translated and plain, and
 * ShowTopic refuses a topic that is not in them, so it can succeed only after the controls are
 * prepared. The view itself is attached in OnShow, which then loads the index page. OnSize depends
 * on the pane and web sizes recorded together by the latest show.
 */
#include "properties/CDW_KoltPropertiesSectionUI4Hints.h"

#include <algorithm>
#include <string>

#include "canvas/tools/CDW_KoltToolUI.h"
#include "framework/TDW_AppSettings.h"
#include "windowing/HIView.h"

namespace {

// Used until AttachControls reads the root view's frame, and kept when there is no root view or
// its frame cannot be read.
constexpr int kHintsDefaultPaneHeight = 100;

bool HintsIsLetters(const std::string& text) {
  // An empty text passes, since all_of over nothing is true; HintPageName tests for an empty code
  // itself.
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); });
}

// "Hints/Hints" beside the program, else in the program's resources (where the build tree and
// the installed program keep it).
CDW_FilePath HintsDefaultFolder() {
  CDW_FilePath sibling, folder;
  // The folder beside the program wins only when it really holds an inner "Hints" folder. The
  // resources path below is returned untested, so a missing folder shows up only when a page is
  // loaded.
  if (sibling.SetToApplicationSiblingItem("Hints", true) && folder.SetToFolderItem("Hints", sibling) &&
      folder.IsFolder())
    return folder;
  CDW_FilePath resources, hints;
  resources.SetToResourcesFolder();
  hints.SetToFolderItem("Hints", resources);
  folder.SetToFolderItem("Hints", hints);
  return folder;
}

}  // namespace

// The order must follow the Topic enum, because PrepareControls uses the index as the topic:
// kTopicWeld is 9 and entry 9 is "weld".
const char* const CDW_KoltPropertiesSectionUI4Hints::kTopicNames[kTopicCount] = {
    "index",   "select_objects", "edit_shapes",       "drawing", "add_text", "zoom_in",
    "zoom_out", "hand_tool",     "transform_objects", "weld",    "import",   "trace_image"};

CDW_KoltPropertiesSectionUI4Hints::CDW_KoltPropertiesSectionUI4Hints(CDW_KoltPropertiesUI4* owner)
    : CDW_KoltPropertiesSectionUI4(owner) {
  paneHeight_ = kHintsDefaultPaneHeight;
}

CDW_KoltPropertiesSectionUI4Hints::~CDW_KoltPropertiesSectionUI4Hints() = default;

// For the topic "weld", the code "DE" gives "weld_DE.html", while "EN", "../x" or a null text
// gives "weld.html".
CDW_String CDW_KoltPropertiesSectionUI4Hints::HintPageName(const char* topicName, const CDW_String& languageCode) {
  std::string name = topicName ? topicName : "";
  const std::string code = languageCode.GetText() ? languageCode.GetText() : "";
  // Only letters reach the file name: nothing typed into the language setting can name a path.
  if (!code.empty() && code != "EN" && code.size() <= std::size_t(kMaxLanguageCode) && HintsIsLetters(code))
    name += "_" + code;
  name += ".html";
  return CDW_String(name.c_str());
}

// The pointer leads into the table, so it must not be kept across PrepareControls, which clears
// the entries.
const CDW_String* CDW_KoltPropertiesSectionUI4Hints::GetPageName(std::int32_t topic) const {
  const auto it = localizedNames_.find(topic);
  return it != localizedNames_.end() ? &it->second : nullptr;
}

// ---- building the pane ----

bool CDW_KoltPropertiesSectionUI4Hints::OnInitDialog() {
  GetSize(paneSize_);
  return CDW_KoltPropertiesSectionUI4::OnInitDialog();
}

bool CDW_KoltPropertiesSectionUI4Hints::AttachControls() {
  if (HIViewRef root = GetRootView()) {
    HIRect frame;
    if (HIViewGetFrame(root, &frame) == noErr) paneHeight_ = int(frame.size.height);
  }
  BindControl(CodeOf("bHom"), homeButton_);
  BindControl(CodeOf("bBak"), backButton_);
  BindControl(CodeOf("bFor"), forwardButton_);
  return true;
}

bool CDW_KoltPropertiesSectionUI4Hints::PrepareControls() {
  homeButton_.SetIconFile("browser_home.icns", 0);
  backButton_.SetIconFile("browser_back.icns", 0);
  forwardButton_.SetIconFile("browser_forward.icns", 0);
  helpFolder_ = HintsDefaultFolder();
  const CDW_String& language = GetAppSettings().langCode;
  localizedNames_.clear();
  plainNames_.clear();
  // Both tables get the same keys, so a topic found in localizedNames_ also has a plain name to
  // fall back on.
  for (std::int32_t topic = 0; topic < kTopicCount; ++topic) {
    localizedNames_[topic] = HintPageName(kTopicNames[topic], language);
    plainNames_[topic] = CDW_String((std::string(kTopicNames[topic]) + ".html").c_str());
  }
  currentTopic_ = kTopicIndex;
  return true;
}

// ---- showing and sizing ----

void CDW_KoltPropertiesSectionUI4Hints::RegisterWebView() {
  // This runs at each show; without the clear the web area would be registered again every time.
  layout_.Clear();
  layout_.AddControl(&webArea_, false, false, true, true);
  webArea_.GetSize(webWidth_, webHeight_);
}

bool CDW_KoltPropertiesSectionUI4Hints::OnShow() {
  if (!webViewBound_) {
    // A failed bind or attach leaves webViewBound_ false, so the next show tries again.
    if (!BindControl(CodeOf("uHlp"), webArea_) || !webView_.Attach(webArea_.GetControl())) return true;
    webViewBound_ = true;
    RegisterWebView();
    ShowTopic(kTopicIndex, true);
    return true;
  }
  // The pane and web sizes are taken afresh together, so OnSize measures from the state at this
  // show and not from an older one.
  GetSize(paneSize_);
  RegisterWebView();
  webView_.Reinsert(GetRootView());
  webView_.Show(true);
  return true;
}

bool CDW_KoltPropertiesSectionUI4Hints::OnHide() {
  webView_.Show(false);
  return true;
}

// The differences count from the recorded size, not from the previous call. With a pane of 200 x
// 300 and a web area of 180 x 250, a resize to 10 x 400 gives dx = -180 (not -190) and dy = 100.
bool CDW_KoltPropertiesSectionUI4Hints::OnSize(int width, int height) {
  // A side bar narrower or lower than the pane's own size shrinks the page down to nothing.
  const int dx = std::max(width - paneSize_.Width(), -webWidth_);
  const int dy = std::max(height - paneSize_.Height(), -webHeight_);
  layout_.ResizeFromOrigin(dx, dy);
  return true;
}

// ---- commands and topics ----

bool CDW_KoltPropertiesSectionUI4Hints::OnCommand(std::uint32_t id, EventRef*) {
  if (id == CodeOf("bBak")) {
    webView_.GoBack();
    return true;
  }
  if (id == CodeOf("bFor")) {
    webView_.GoForward();
    return true;
  }
  if (id == CodeOf("bHom")) {
    ShowTopic(kTopicIndex, true);
    return true;
  }
  return false;
}

bool CDW_KoltPropertiesSectionUI4Hints::ShowTopic(std::int32_t topic, bool force) {
  // This also turns away the -1 that TopicForTool returns for a tool without a page.
  if (localizedNames_.find(topic) == localizedNames_.end()) return false;
  currentTopic_ = topic;
  if (!force && !IsActive()) return true;
  LoadHintPage(topic);
  return true;
}

std::int32_t CDW_KoltPropertiesSectionUI4Hints::TopicForTool(int toolId) {
  switch (toolId) {
    case kToolArrow:
      return kTopicSelectObjects;
    case kToolArrowNode:
      return kTopicEditShapes;
    case kToolText:
      return kTopicAddText;
    case kToolZoom:
      return kTopicZoomIn;
    case kToolZoomOut:
      return kTopicZoomOut;
    case kToolHand:
      return kTopicHandTool;
    case kToolDraw:
      return kTopicDrawing;
    default:
      return -1;
  }
}

// The topic must be a known key, as ShowTopic checks: operator[] would otherwise insert an empty
// name.
bool CDW_KoltPropertiesSectionUI4Hints::LoadHintPage(std::int32_t topic) {
  CDW_FilePath page;
  page.SetToFolderItem(localizedNames_[topic].GetText(), helpFolder_);
  if (!page.Exists()) page.SetToFolderItem(plainNames_[topic].GetText(), helpFolder_);
  return webView_.LoadFile(page);
}
