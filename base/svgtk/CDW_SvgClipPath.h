// A clipPath element around child objects (not owned). Each clip path made in a run of the
// program gets the next id "CLIP1", "CLIP2", ...; images refer to it by that id.
#pragma once

#include <string>
#include <vector>

#include "base/svgtk/CDW_SvgObj.h"

namespace svgtk {

class CDW_SvgClipPath : public CDW_SvgObj {
 public:
  CDW_SvgClipPath();  // safe on any thread: the id counter is atomic

  void AddChild(CDW_SvgObj* child) { children.push_back(child); }
  // "<clipPath id=\"...\">\n", the children, "</clipPath>\n".
  void Write(CDW_SvgFile& file) override;

  std::string id;
  std::vector<CDW_SvgObj*> children;
};

}  // namespace svgtk
