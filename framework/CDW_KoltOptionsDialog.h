// The preferences window "IDD_PREFS4": a tab control with a general pane and an editing pane,
// filled from a settings record and written back on OK. Distances on the editing pane are shown
// in the document's unit and stored in inches. Main thread only.
#pragma once

#include <cstdint>

#include "base/CDW_FilePath.h"
#include "framework/CDW_ControlButton.h"
#include "framework/CDW_ControlDropList.h"
#include "framework/CDW_ControlEditBoxMeasure.h"
#include "framework/CDW_ControlTab.h"
#include "framework/CDW_Dialog.h"

class TDW_AppSettings;
class CDW_KoltOptionsDialog;

inline constexpr std::int32_t kOptionsDialogId = 2109;
inline constexpr std::int32_t kOptionsGeneralPaneId = 4000;
inline constexpr std::int32_t kOptionsEditPaneId = 4002;

class CDW_KoltOptionsGeneralPane : public CDW_Dialog {
 public:
  explicit CDW_KoltOptionsGeneralPane(CDW_KoltOptionsDialog* owner) : owner_(owner) {}
  bool OnInitDialog() override;
  bool OnCommand(std::uint32_t id, EventRef* event) override;
  void Fill(const TDW_AppSettings& settings);
  void Store(TDW_AppSettings& settings);

  CDW_ControlCheckBox rememberMatSize, autoScaleMat, autoPropTabs, keepMatVisible, warnFonts;
  CDW_ControlDropList svgDpi;

  // The library and artwork folders as chosen so far; stored with the other values on OK.
  const CDW_FilePath& GetLibraryFolder() const { return libraryFolder_; }
  const CDW_FilePath& GetArtworkFolder() const { return artworkFolder_; }

 private:
  // Opens the folder picker at the folder (or its nearest existing parent), titled by the string;
  // a chosen folder replaces it.
  void ChooseFolder(CDW_FilePath& folder, int titleStringId);

  CDW_KoltOptionsDialog* owner_;
  CDW_FilePath libraryFolder_, artworkFolder_;
};

class CDW_KoltOptionsEditPane : public CDW_Dialog {
 public:
  explicit CDW_KoltOptionsEditPane(CDW_KoltOptionsDialog* owner) : owner_(owner) {}
  bool OnInitDialog() override;
  bool OnCommand(std::uint32_t, EventRef*) override { return false; }
  bool OnFocusChange(ControlRef newControl, ControlRef previousControl) override;
  // Document unit: 0 inch, 1 mm, 2 cm; any other keeps the current factor and shows inches.
  void SetUnits(std::int32_t documentUnit);
  void Fill(const TDW_AppSettings& settings);
  void Store(TDW_AppSettings& settings);
  double GetFactor() const { return factor_; }

  CDW_ControlCheckBox dragOnMat, keepProportions, freeTransform, hiddenFlag, simplify, fillClosed;
  CDW_ControlEditBox angle, simplifyThreshold;
  CDW_ControlEditBoxMeasure nudge, arrowStep, shadowSize;

 private:
  void Normalise(CDW_ControlEditBox* box);
  bool IsMeasure(ControlRef control) const;

  CDW_KoltOptionsDialog* owner_;
  double factor_ = 1.0;
};

class CDW_KoltOptionsDialog : public CDW_Dialog {
 public:
  // documentUnit: the current document's unit (0 inch, 1 mm, 2 cm; -1 without a document).
  CDW_KoltOptionsDialog(CDW_Dialog* mainWindow, TDW_AppSettings& settings, int firstPane, std::int32_t documentUnit);

  bool OnInitDialog() override;
  bool OnCommand(std::uint32_t id, EventRef* event) override;

  std::int32_t GetDocumentUnit() const { return documentUnit_; }
  CDW_KoltOptionsGeneralPane& GetGeneralPane() { return general_; }
  CDW_KoltOptionsEditPane& GetEditPane() { return edit_; }
  CDW_ControlTab& GetTab() { return tab_; }

 private:
  void FillPanes(const TDW_AppSettings& settings);

  int firstPane_;
  CDW_KoltOptionsGeneralPane general_;
  CDW_KoltOptionsEditPane edit_;
  CDW_Dialog* mainWindow_;
  TDW_AppSettings& settings_;
  CDW_ControlTab tab_;
  std::int32_t documentUnit_;
};
