// The properties panel: owns the seven property sections, makes their panes from the interface
// file, hands each to its tab of the side bar and fans the main window's notifications out to
// Document, Text, Appearance, Style and Position and size (never Hints or Layers, which the main
// window drives itself). The main window makes the panel after the side bar's tab strip and
// deletes it before the strip. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class CDW_KoltPropertiesOwner;
class CDW_KoltPropertiesSectionUI4;
class CDW_KoltPropertiesSectionUI4Appearance;
class CDW_KoltPropertiesSectionUI4Document;
class CDW_KoltPropertiesSectionUI4Hints;
class CDW_KoltPropertiesSectionUI4Layers;
class CDW_KoltPropertiesSectionUI4PosSize;
class CDW_KoltPropertiesSectionUI4Style;
class CDW_KoltPropertiesSectionUI4Text;

class CDW_KoltPropertiesUI4 {
 public:
  // Section order: construction, pane creation and deletion.
  enum SectionIndex { kDocument, kText, kAppearance, kStyle, kPosSize, kHints, kLayers, kSectionCount };

  struct SectionPane {
    const char* windowName;
    std::int32_t paneNumber;
    std::int32_t entryId;  // the side bar's tab
  };
  static const std::array<SectionPane, kSectionCount> kSectionPanes;

  // Makes a section for an index; used by windows that supply their own section classes.
  using SectionFactory =
      std::function<std::unique_ptr<CDW_KoltPropertiesSectionUI4>(int index, CDW_KoltPropertiesUI4* panel)>;

  // The seven sections in table order, each with this panel as owner.
  explicit CDW_KoltPropertiesUI4(CDW_KoltPropertiesOwner* mainWindow);
  // The same with the factory's sections (a null answer gets the standard section).
  CDW_KoltPropertiesUI4(CDW_KoltPropertiesOwner* mainWindow, const SectionFactory& factory);
  CDW_KoltPropertiesUI4(const CDW_KoltPropertiesUI4&) = delete;
  CDW_KoltPropertiesUI4& operator=(const CDW_KoltPropertiesUI4&) = delete;
  // Deletes the sections in table order.
  virtual ~CDW_KoltPropertiesUI4();

  virtual bool SpareQuery() { return false; }
  virtual void UpdateUnits();
  virtual void OnCutterChanged();
  virtual void UpdateFromSelection();
  // Forwarded to the side bar's ShowTextSection.
  virtual void ShowTextSection(bool flag);

  // Once per main window: makes every pane from its interface-file window (hosted by the main
  // window, not placed anywhere), then attaches the sections to their tabs in the order Document,
  // Text, Appearance, Style, Position and size, Hints, Layers. A pane whose window is missing
  // keeps no root view and its tab shows nothing. True.
  bool CreateSections();
  // Enables or disables every pane but Hints.
  void EnableSections(bool enable);

  CDW_KoltPropertiesOwner* GetMainWindow() const { return mainWindow_; }
  CDW_KoltPropertiesSectionUI4* GetSection(int index) const;
  // Null when the window supplied a section of another class.
  CDW_KoltPropertiesSectionUI4Document* GetDocumentSection() const;
  CDW_KoltPropertiesSectionUI4Text* GetTextSection() const;
  CDW_KoltPropertiesSectionUI4Appearance* GetAppearanceSection() const;
  CDW_KoltPropertiesSectionUI4Style* GetStyleSection() const;
  CDW_KoltPropertiesSectionUI4PosSize* GetPosSizeSection() const;
  CDW_KoltPropertiesSectionUI4Hints* GetHintsSection() const;
  CDW_KoltPropertiesSectionUI4Layers* GetLayersSection() const;

 private:
  std::array<std::unique_ptr<CDW_KoltPropertiesSectionUI4>, kSectionCount> sections_;
  CDW_KoltPropertiesOwner* mainWindow_ = nullptr;
};
