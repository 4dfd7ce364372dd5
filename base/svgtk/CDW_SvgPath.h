// Drawable shapes: an id and an owned style; a path adds its path-data commands.
#pragma once

#include <string>
#include <vector>

#include "base/CDW_String.h"
#include "base/svgtk/CDW_SvgObj.h"
#include "base/svgtk/CDW_SvgPathCommand.h"
#include "base/svgtk/CDW_SvgStyle.h"

namespace svgtk {

class CDW_SvgBasicShape : public CDW_SvgObj {
 public:
  ~CDW_SvgBasicShape() override { delete style; }

  void SetId(const CDW_String& newId) { id = newId.GetText(); }
  // Takes ownership of newStyle; the previous style is deleted.
  void SetStyle(CDW_SvgStyle* newStyle) {
    if (newStyle != style) delete style;
    style = newStyle;
  }
  // Stored for the shape's owner; a path does not write it.
  void SetClipPath(CDW_SvgClipPath* newClipPath) override { clipPath = newClipPath; }

  std::string id;
  CDW_SvgStyle* style = nullptr;        // owned
  CDW_SvgClipPath* clipPath = nullptr;  // not owned
};

class CDW_SvgPath : public CDW_SvgBasicShape {
 public:
  // Appends a command (not owned: the caller deletes commands after the path is written).
  void AddCommand(CDW_SvgPathCommand* command) { commands.push_back(command); }
  // "<path id=... style=... d=\"...\"/>\n"; the id only when not empty.
  void Write(CDW_SvgFile& file) override;

  std::vector<CDW_SvgPathCommand*> commands;
};

}  // namespace svgtk
