// A traced page handed to the SVG reader without its text: the tracers write one root svg
// holding one group holding one path, and a reader in the same program may take that page as
// the attributes of the two outer start tags and the path's operations as ParsePathData would
// store them from its d attribute. The reader builds and walks the same element tree as from
// the text, so the import gives the same objects, without writing and re-reading every number.
#pragma once

#include <string>
#include <vector>

#include "formats/svg/TDW_SvgPathData.h"

namespace dwsvgparser {

struct TDW_SvgTracedPage {
  // (name, value, name, value, ...) as the reader keeps them from the start tags.
  std::vector<std::string> svgAttributes;
  std::vector<std::string> groupAttributes;
  // The operations of the group's one path element (which has no other attribute).
  TDW_SvgPathData path;
};

}  // namespace dwsvgparser
