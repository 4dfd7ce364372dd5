// The main window's font menu (the submenu of the text menu's first item): one item per font of a
// font list, command 7000 + index, the font's name shown literally and, with samples on, a sample
// of the font 12 right of the name in items 400 wide. The owner binds the menu, calls Fill on each
// rebuild and then InstallSampleHandler; the menu layer calls MeasureItemWidth and DrawItemSample
// for custom-drawn items. Main thread only.
#pragma once

#include <cairo.h>

#include <cstdint>

#include "draw/TDW_Rect.h"
#include "framework/CDW_Menu.h"
#include "text/CDW_KoltFontManager.h"
#include "text/TDW_FontSampleList.h"

struct TDW_DigiKeyStore;

class CDW_KoltFontMenu : public CDW_Menu {
 public:
  static constexpr std::uint32_t kFirstCommand = 7000;
  static constexpr int kItemWidth = 400;

  // context: the digital-file key store for samples (not owned); menu: the menu to wrap or null.
  explicit CDW_KoltFontMenu(const TDW_DigiKeyStore* context = nullptr, MenuRef menu = nullptr);
  ~CDW_KoltFontMenu() override;

  // Refills the samples and appends one item per record (command 7000 + index), after the items
  // already there.
  void Fill(const TDW_FontList& fonts);
  // Turns on the sample drawing once; nothing when it is on already, samples are switched off or
  // no menu is bound yet. True when it was turned on by this call.
  virtual bool InstallSampleHandler();
  // The width of every item while the samples are on; 0 (the default width) otherwise.
  int MeasureItemWidth() const { return handlerInstalled_ ? kItemWidth : 0; }
  // Draws the sample of item `item` (from 1) 12 right of its text bounds; true when there is
  // nothing to draw.
  bool DrawItemSample(cairo_t* context, int item, const TDW_Rect& textBounds, int contextHeight);

  // The application's font-sample switch (on unless switched off).
  void SetSamplesEnabled(bool on) { samplesEnabled_ = on; }
  bool IsHandlerInstalled() const { return handlerInstalled_; }
  std::uint32_t GetFirstCommand() const { return firstCommand_; }
  TDW_FontSampleList& GetSamples() { return samples_; }

 private:
  bool handlerInstalled_ = false;
  bool samplesEnabled_ = true;
  std::uint32_t firstCommand_ = 0;
  const TDW_DigiKeyStore* context_;
  TDW_FontSampleList samples_;
};
