// Typing as the program types: the page's text services, the text layouts and the text elements
// registered, DejaVu Sans at half an inch as the current text format; all put back at the end.
#pragma once

#include <string>

#include "base/CDW_FilePath.h"
#include "document/TDW_KoltPageTextServices.h"
#include "tests/text/TextTestSupport.h"
#include "text/CDW_KoltFont.h"
#include "text/TDW_TextFont.h"
#include "text/TextLayouts.h"
#include "text/TextProjectElements.h"
#include "text/TextServices.h"

namespace kolt::test {

class TypingSetup {
 public:
  TypingSetup() = default;
  TypingSetup(const TypingSetup&) = delete;
  TypingSetup& operator=(const TypingSetup&) = delete;
  ~TypingSetup() { End(); }

  // False when DejaVu Sans is not installed (the services are registered all the same).
  bool Begin() {
    savedServices_ = TextServices();
    savedFormat_.Assign(CurrentTextFormat());
    began_ = true;
    RegisterTextServices();
    RegisterTextLayouts();
    RegisterTextElementServices();
    const std::string path = DejaVuSansFile();
    if (path.empty() || !font_.SetFileFont(CDW_FilePath(path.c_str()))) return false;
    CurrentTextFormat().SetFont(font_);
    CurrentTextFormat().SetSize(0.5);
    return true;
  }
  void End() {
    if (!began_) return;
    began_ = false;
    CurrentTextFormat().Assign(savedFormat_);
    SetTextServices(savedServices_);
  }
  CDW_KoltFont& Font() { return font_; }

 private:
  bool began_ = false;
  CDW_KoltFont font_;
  TDW_TextFont savedFormat_;
  TDW_TextServices savedServices_;
};

}  // namespace kolt::test
