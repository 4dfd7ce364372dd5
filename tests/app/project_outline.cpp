// Prints what the project reader makes of a project file, one line per object in tree order:
//   object <page> <tree path> kind=<k> id=<id> bounds=<left>,<top>,<right>,<bottom>
// with the bounds in inches, written with all their digits. The X window test compares files the
// program saved through it. Exit status 1 when the file cannot be read.
#include <cstdio>
#include <string>

#include "base/CDW_FilePath.h"
#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectRoot.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "project/CDW_KoltVrunReader.h"

namespace {

constexpr double kUnitsPerInch = 96.0;

void PrintObject(int page, const std::string& treePath, const CDW_KoltObject& object) {
  const TDW_ObjectRect& b = object.GetBounds();
  std::printf("object %d %s kind=%d id=%d bounds=%.17g,%.17g,%.17g,%.17g\n", page, treePath.c_str(),
              static_cast<int>(object.GetKind()), static_cast<int>(object.GetId()), b.left / kUnitsPerInch,
              b.top / kUnitsPerInch, b.right / kUnitsPerInch, b.bottom / kUnitsPerInch);
  int index = 0;
  for (const CDW_KoltObject* child : object.GetChildren()) {
    if (child != nullptr) PrintObject(page, treePath + "/" + std::to_string(index), *child);
    ++index;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s PROJECT\n", argc > 0 ? argv[0] : "project_outline");
    return 2;
  }
  TDW_KoltDocument document;
  CDW_KoltVrunReader reader;
  if (!reader.Read(CDW_FilePath(argv[1]), &document, 0)) {
    std::fprintf(stderr, "%s: the project reader refused the file\n", argv[1]);
    return 1;
  }
  for (int p = 0; p < document.PageCount(); ++p) {
    const TDW_KoltPage* page = document.pages[static_cast<std::size_t>(p)];
    if (page == nullptr || page->GetRoot() == nullptr) continue;
    int index = 0;
    for (const CDW_KoltObject* object : page->GetRoot()->GetChildren()) {
      if (object != nullptr) PrintObject(p, std::to_string(index), *object);
      ++index;
    }
  }
  return 0;
}
