// The insert-pen prompt: asks the user to put a pen into the holder before a pen job. Shows the
// pen's colour ('uCol'), name ('sCol') and pen-set name ('sSet'). Results: 'ok  ' (insert and send,
// once SaveControls agrees), 'not!' (skip this job), 'bSkp' (skip every pen job of the run).
// Prompts with controls of their own fill them in LoadControls (from their own OnInitDialog,
// before the base's) and check them in SaveControls.
// Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "document/TDW_Pen.h"
#include "framework/CDW_ControlImage.h"
#include "framework/CDW_ControlStaticText.h"
#include "framework/CDW_Dialog.h"

class CDW_KoltInsertPenDialog : public CDW_Dialog {
 public:
  static constexpr std::int32_t kResultSkipAll = FourCC("bSkp");

  explicit CDW_KoltInsertPenDialog(const TDW_Pen& pen);
  ~CDW_KoltInsertPenDialog() override = default;

  bool OnInitDialog() override;
  bool OnCommand(std::uint32_t id, EventRef* event) override;
  // Fills a derived prompt's own controls; nothing in the base.
  virtual void LoadControls() {}
  // Checks and keeps a derived prompt's own controls: whether 'ok  ' may close the prompt; true in
  // the base.
  virtual bool SaveControls() { return true; }

  std::uint32_t GetPenColor() const { return color_; }
  const std::string& GetPenName() const { return name_; }
  const std::string& GetPenSetName() const { return setName_; }

  CDW_ControlImage colorImage;
  CDW_ControlStaticText nameText, setText;

 private:
  std::uint32_t color_;
  std::string name_;
  std::string setName_;
};
