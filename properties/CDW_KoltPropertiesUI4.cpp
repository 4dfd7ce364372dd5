/*
 * Builds and owns the section panes of the properties side bar and is the one place through which
 * the main window's changes reach them. Construction fills a slot for each section index,
 * CreateSections then makes the panes and hands them to the side bar's entries, and the update
 * calls pass straight on to the sections. The side bar holds plain pointers to sections owned
 * here, so the destructor detaches them before deleting anything. The side bar is looked up
 * through the main window at each use, and a missing window or side bar just skips that part.
 */
#include "properties/CDW_KoltPropertiesUI4.h"

#include "properties/CDW_KoltPropSideBarUI.h"
#include "properties/CDW_KoltPropertiesOwner.h"
#include "properties/CDW_KoltPropertiesSectionUI4.h"
#include "windowing/HIView.h"

// Rows are looked up by section index, the same number that selects the class in
// PropertiesPanelStandardSection, so a row moved here without its constant would give a section
// another section's pane.
const std::array<CDW_KoltPropertiesUI4::SectionPane, CDW_KoltPropertiesUI4::kSectionCount>
    CDW_KoltPropertiesUI4::kSectionPanes = {{{"IDD_PROPERTIES_DOCUMENT2", 5002, 2},
                                             {"IDD_PROPERTIES_TEXT2", 5004, 6},
                                             {"IDD_PROPERTIES_APPEARANCE2", 5001, 4},
                                             {"IDD_PROPERTIES_STYLE2", 5001, 5},
                                             {"IDD_PROPERTIES_POSITION2", 5000, 3},
                                             {"IDD_PROPERTIES_HINTS2", 5007, 8},
                                             {"IDD_PROPERTIES_LAYERS2", 5008, 7}}};

namespace {

// An index without a case of its own gives the Layers section, so the result is never null and a
// newly added section needs its own case here.
std::unique_ptr<CDW_KoltPropertiesSectionUI4> PropertiesPanelStandardSection(int index,
                                                                             CDW_KoltPropertiesUI4* panel) {
  switch (index) {
    case CDW_KoltPropertiesUI4::kDocument:
      return std::make_unique<CDW_KoltPropertiesSectionUI4Document>(panel);
    case CDW_KoltPropertiesUI4::kText:
      return std::make_unique<CDW_KoltPropertiesSectionUI4Text>(panel);
    case CDW_KoltPropertiesUI4::kAppearance:
      return std::make_unique<CDW_KoltPropertiesSectionUI4Appearance>(panel);
    case CDW_KoltPropertiesUI4::kStyle:
      return std::make_unique<CDW_KoltPropertiesSectionUI4Style>(panel);
    case CDW_KoltPropertiesUI4::kPosSize:
      return std::make_unique<CDW_KoltPropertiesSectionUI4PosSize>(panel);
    case CDW_KoltPropertiesUI4::kHints:
      return std::make_unique<CDW_KoltPropertiesSectionUI4Hints>(panel);
    default:
      return std::make_unique<CDW_KoltPropertiesSectionUI4Layers>(panel);
  }
}

// The five sections the fan-outs reach, in their order.
constexpr int kPropertiesPanelFanOut[] = {CDW_KoltPropertiesUI4::kDocument, CDW_KoltPropertiesUI4::kText,
                                          CDW_KoltPropertiesUI4::kAppearance, CDW_KoltPropertiesUI4::kStyle,
                                          CDW_KoltPropertiesUI4::kPosSize};

}  // namespace

CDW_KoltPropertiesUI4::CDW_KoltPropertiesUI4(CDW_KoltPropertiesOwner* mainWindow)
    : CDW_KoltPropertiesUI4(mainWindow, SectionFactory()) {}

// The main window is kept as a plain pointer and asked for its side bar again in the destructor,
// so it must outlive this object. The factory gets this panel while it is still being built: only
// the slots of lower indexes are filled by then.
CDW_KoltPropertiesUI4::CDW_KoltPropertiesUI4(CDW_KoltPropertiesOwner* mainWindow,
                                             const SectionFactory& factory)
    : mainWindow_(mainWindow) {
  for (int i = 0; i < kSectionCount; ++i) {
    if (factory) sections_[i] = factory(i, this);
    // An empty factory, or one that returns null for an index, falls back to the standard section.
    // A factory that answers only for kText thus replaces that one section and leaves the rest
    // standard. The other methods rely on this and use the slots without a null check.
    if (!sections_[i]) sections_[i] = PropertiesPanelStandardSection(i, this);
  }
}

CDW_KoltPropertiesUI4::~CDW_KoltPropertiesUI4() {
  // The tabs must not keep pointers to the panes that go now.
  if (CDW_KoltPropSideBarUI* strip = mainWindow_ ? mainWindow_->GetPropSideBar() : nullptr)
    strip->DetachSections();
  // Deletes the sections from first to last while the panel's other members still exist.
  for (auto& section : sections_) section.reset();
}

// Hints and Layers are not in the fan-out list, so this call and the two below never reach them.
void CDW_KoltPropertiesUI4::UpdateUnits() {
  for (int i : kPropertiesPanelFanOut) sections_[i]->UpdateUnits();
}

void CDW_KoltPropertiesUI4::OnCutterChanged() {
  for (int i : kPropertiesPanelFanOut) sections_[i]->OnCutterChanged();
}

void CDW_KoltPropertiesUI4::UpdateFromSelection() {
  for (int i : kPropertiesPanelFanOut) sections_[i]->UpdateFromSelection();
}

void CDW_KoltPropertiesUI4::ShowTextSection(bool flag) {
  if (CDW_KoltPropSideBarUI* strip = mainWindow_ ? mainWindow_->GetPropSideBar() : nullptr)
    strip->ShowTextSection(flag);
}

// A null host is passed on as it is, and the entries then get a null window.
bool CDW_KoltPropertiesUI4::CreateSections() {
  CDW_Dialog* host = mainWindow_ ? mainWindow_->GetPropertiesHost() : nullptr;
  for (int i = 0; i < kSectionCount; ++i)
    sections_[i]->CreateEmbeddedIn(nullptr, kSectionPanes[i].windowName,
                                   CDW_KoltPropertiesSectionUI4::kPaneViewCode, nullptr, host,
                                   kSectionPanes[i].paneNumber, false);
  // Attaching waits until the loop above has created the panes. A section whose entry id the side
  // bar does not know keeps its pane but is not attached.
  if (CDW_KoltPropSideBarUI* strip = mainWindow_ ? mainWindow_->GetPropSideBar() : nullptr) {
    for (int i = 0; i < kSectionCount; ++i)
      if (CDW_KoltPropSideBarUI_Entry* entry = strip->GetEntry(kSectionPanes[i].entryId))
        entry->AttachSection(sections_[i].get(), host ? host->GetWindow() : nullptr);
  }
  return true;
}

void CDW_KoltPropertiesUI4::EnableSections(bool enable) {
  for (int i = 0; i < kSectionCount; ++i) {
    // Hints keeps its enabled state whatever the caller asks for, while Layers follows the flag
    // although the fan-outs leave it out.
    if (i == kHints) continue;
    if (HIViewRef root = sections_[i]->GetRootView()) HIViewSetEnabled(root, enable);
  }
}

// The panel keeps ownership. An index out of range, such as -1 or kSectionCount, gives null.
CDW_KoltPropertiesSectionUI4* CDW_KoltPropertiesUI4::GetSection(int index) const {
  return index >= 0 && index < kSectionCount ? sections_[index].get() : nullptr;
}

// This and the getters below give null when a factory supplied a section of an unrelated class,
// though GetSection still returns that section, so callers need to check the result.
CDW_KoltPropertiesSectionUI4Document* CDW_KoltPropertiesUI4::GetDocumentSection() const {
  return dynamic_cast<CDW_KoltPropertiesSectionUI4Document*>(sections_[kDocument].get());
}
CDW_KoltPropertiesSectionUI4Text* CDW_KoltPropertiesUI4::GetTextSection() const {
  return dynamic_cast<CDW_KoltPropertiesSectionUI4Text*>(sections_[kText].get());
}
CDW_KoltPropertiesSectionUI4Appearance* CDW_KoltPropertiesUI4::GetAppearanceSection() const {
  return dynamic_cast<CDW_KoltPropertiesSectionUI4Appearance*>(sections_[kAppearance].get());
}
CDW_KoltPropertiesSectionUI4Style* CDW_KoltPropertiesUI4::GetStyleSection() const {
  return dynamic_cast<CDW_KoltPropertiesSectionUI4Style*>(sections_[kStyle].get());
}
CDW_KoltPropertiesSectionUI4PosSize* CDW_KoltPropertiesUI4::GetPosSizeSection() const {
  return dynamic_cast<CDW_KoltPropertiesSectionUI4PosSize*>(sections_[kPosSize].get());
}
CDW_KoltPropertiesSectionUI4Hints* CDW_KoltPropertiesUI4::GetHintsSection() const {
  return dynamic_cast<CDW_KoltPropertiesSectionUI4Hints*>(sections_[kHints].get());
}
CDW_KoltPropertiesSectionUI4Layers* CDW_KoltPropertiesUI4::GetLayersSection() const {
  return dynamic_cast<CDW_KoltPropertiesSectionUI4Layers*>(sections_[kLayers].get());
}
