// The arched text tool (tool id 29): the text tool with its own press and hover. A press on empty
// mat puts the insert point and a caret as tall as the typing size there (the next character
// starts an arched text); a press in any text edits it with the tool of its layout. Main thread
// only.
#pragma once

#include "canvas/tools/CDW_KoltToolUI_Text.h"

class CDW_KoltToolUI_TextArch : public CDW_KoltToolUI_Text {
 public:
  explicit CDW_KoltToolUI_TextArch(CDW_KoltControlMatUI* canvas) : CDW_KoltToolUI_Text(canvas) {}

  bool MouseDown(int x, int y, std::uint32_t modifiers) override;
  // Over a text the I-beam shows; the selection and the text's characters are left as they are,
  // so that moving the pointer while typing never selects what the next key would replace.
  bool MouseMoved(int x, int y, std::uint32_t modifiers) override;
  int GetToolId() const override { return kToolTextArch; }
};
