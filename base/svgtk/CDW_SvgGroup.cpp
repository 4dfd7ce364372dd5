/*
 * Writes a g element with an escaped id around its children, in list order, skipping null ones.
 */
#include "base/svgtk/CDW_SvgGroup.h"

#include "base/svgtk/CDW_SvgFile.h"

namespace svgtk {

void CDW_SvgGroup::Write(CDW_SvgFile& file) {
  file.WriteText("<g id=\"");
  file.WriteEscaped(id);
  file.WriteText("\">\n");
  for (CDW_SvgObj* child : children)
    if (child != nullptr) child->Write(file);
  file.WriteText("</g>\n");
}

}  // namespace svgtk
