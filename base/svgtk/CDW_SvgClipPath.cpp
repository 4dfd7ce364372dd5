/*
 * Writes a clipPath element whose children come out in the order added, null ones skipped, under
 * an id drawn from an atomic counter shared by all instances.
 */
#include "base/svgtk/CDW_SvgClipPath.h"

#include <atomic>

#include "base/svgtk/CDW_SvgFile.h"

namespace svgtk {

namespace {
std::atomic<int> clipPathCounter{0};
}  // namespace

CDW_SvgClipPath::CDW_SvgClipPath() : id("CLIP" + std::to_string(++clipPathCounter)) {}

void CDW_SvgClipPath::Write(CDW_SvgFile& file) {
  file.WriteText("<clipPath id=\"");
  file.WriteEscaped(id);
  file.WriteText("\">\n");
  for (CDW_SvgObj* child : children)
    if (child != nullptr) child->Write(file);
  file.WriteText("</clipPath>\n");
}

}  // namespace svgtk
