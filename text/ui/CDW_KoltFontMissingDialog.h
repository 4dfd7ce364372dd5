// The missing-font dialog ("IDD_MISSING_FONTS"): names a font a project asks for that the font
// manager does not hold and offers the available fonts (each with a sample) as its replacement,
// preselecting the first name that sorts after the missing one. On 'bRep' the chosen name is kept
// and the dialog ends with 'ok  '.
//
// Also the system font panel helpers: there is no system font panel on this platform, so
// ShowHideFontPanel answers 0 and IsFontPanelVisible false. Main thread only.
#pragma once

#include <cairo.h>

#include <cstdint>

#include "base/CDW_String.h"
#include "draw/TDW_Rect.h"
#include "framework/CDW_ControlDropList.h"
#include "framework/CDW_ControlStaticText.h"
#include "framework/CDW_Dialog.h"
#include "text/TDW_FontSampleList.h"

class CDW_KoltFontManager;
struct TDW_DigiKeyStore;

class CDW_KoltFontMissingDialog : public CDW_Dialog {
 public:
  static constexpr const char* kWindowName = "IDD_MISSING_FONTS";
  static constexpr std::int32_t kDialogId = 2220;

  // manager: the fonts offered (not owned); context: the digital-file key store for samples.
  CDW_KoltFontMissingDialog(CDW_KoltFontManager* manager, const TDW_DigiKeyStore* context, const char* missingName,
                            bool samples = true);
  ~CDW_KoltFontMissingDialog() override;

  bool OnInitDialog() override;
  bool OnCommand(std::uint32_t id, EventRef* event) override;
  bool PreTranslateEvent(EventRef* event) override;
  // Empties the drop list and fills it with the names of the manager's list of that kind.
  void FillList(int listKind);
  // Shows the missing name and selects the first all-fonts entry whose name compares greater
  // (strcmp); entry 0 when there is none.
  void SelectNearest();
  // Draws the sample of drop-list item `item` (from 1) 12 right of the item's text bounds.
  bool DrawItemSample(cairo_t* context, int item, const TDW_Rect& textBounds, int contextHeight);

  const CDW_String& GetChosenName() const { return chosenName_; }
  const CDW_String& GetMissingName() const { return missingName_; }
  CDW_ControlDropList& GetFontList() { return fontList_; }
  CDW_ControlStaticText& GetNameText() { return nameText_; }
  TDW_FontSampleList& GetSamples() { return samples_; }
  bool HasSamples() const { return samplesOn_; }

 private:
  CDW_ControlStaticText nameText_;
  CDW_ControlDropList fontList_;
  CDW_KoltFontManager* manager_;
  const TDW_DigiKeyStore* context_;
  CDW_String missingName_;
  CDW_String chosenName_;
  TDW_FontSampleList samples_;
  bool samplesOn_;
};

// The system font panel: none here. 0 / false.
std::int32_t ShowHideFontPanel();
bool IsFontPanelVisible();
