#include "project/VrunExtensions.h"

#include <strings.h>

#include "base/CDW_FilePath.h"
#include "base/CDW_String.h"

namespace {
// The version-4 extensions of this edition and of its sibling editions.
const char* const kVersion4Extensions[] = {"vrun4", "vrunb4", "vrunl4", "vrunx4"};
}  // namespace

int VrunGenerationForPath(const CDW_FilePath& path, bool forWriting) {
  CDW_String extension;
  path.GetExtension(extension);
  const char* text = extension.GetText();
  for (const char* v4 : kVersion4Extensions) {
    if (strcasecmp(text, v4) == 0) return 4;
  }
  if (strcasecmp(text, "vrun3") == 0) return 3;
  if (strcasecmp(text, "vrun2") == 0) return 2;
  if (forWriting) return strcasecmp(text, "sstate") == 0 ? 4 : 0;
  if (strcasecmp(text, "vrun") == 0) return 1;
  return 3;
}
