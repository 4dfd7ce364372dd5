// The samples of images inside EPS and Illustrator files: the image, imagemask and colorimage
// operators (operand and dictionary forms) and the Illustrator image, reading their samples from
// the file itself raw, as hexadecimal or ASCII85 text, through a filter or a reading procedure.
// The first byte picks the form, the next two the width and height; the rest are the samples,
// followed by a filled path.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "document/CDW_KoltObject.h"
#include "fuzz/FuzzSupport.h"
#include "postscript/CDW_KoltObjectImporterPs.h"
#include "postscript/CDW_PostscriptVM_Context.h"

namespace {

// %1$d is the width, %2$d the height.
const char* const kForms[] = {
    "%1$d %2$d 8 [%1$d 0 0 -%2$d 0 %2$d] currentfile image\n",
    "%1$d %2$d 8 [%1$d 0 0 -%2$d 0 %2$d] currentfile /ASCIIHexDecode filter image\n",
    "%1$d %2$d 8 [%1$d 0 0 -%2$d 0 %2$d] currentfile /ASCII85Decode filter image\n",
    "/row %1$d string def %1$d %2$d 8 [%1$d 0 0 -%2$d 0 %2$d] {currentfile row readhexstring pop} image\n",
    "/row %1$d string def %1$d %2$d 8 [%1$d 0 0 -%2$d 0 %2$d] {currentfile row readstring pop} image\n",
    "%1$d %2$d true [%1$d 0 0 -%2$d 0 %2$d] {currentfile %1$d 7 add 8 idiv string readhexstring pop} imagemask\n",
    "%1$d %2$d 8 [%1$d 0 0 -%2$d 0 %2$d] currentfile /ASCIIHexDecode filter false 3 colorimage\n",
    ("/r %1$d string def /g %1$d string def /b %1$d string def %1$d %2$d 8 [%1$d 0 0 -%2$d 0 %2$d]"
     " {currentfile r readhexstring pop} {currentfile g readhexstring pop} {currentfile b readhexstring pop}"
     " true 3 colorimage\n"),
    ("/DeviceGray setcolorspace << /ImageType 1 /Width %1$d /Height %2$d /BitsPerComponent 8"
     " /Decode [0 1] /ImageMatrix [%1$d 0 0 -%2$d 0 %2$d] /DataSource currentfile /ASCII85Decode filter >> image\n"),
    "%%%%BeginData: 0 Hex Bytes\n%%%%AI5_BeginRaster\n[1 0 0 1 0 0] 0 0 %1$d %2$d %1$d %2$d 8 1 0 0 0 0 XI\n",
};

std::string Program(const std::uint8_t* data, std::size_t size) {
  const int form = data[0] % static_cast<int>(sizeof kForms / sizeof kForms[0]);
  const int width = 1 + data[1] % 16, height = 1 + data[2] % 16;
  char head[512];
  std::snprintf(head, sizeof head, kForms[form], width, height);
  std::string program = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 100 100\n%%EndComments\n";
  program += head;
  program.append(reinterpret_cast<const char*>(data + 3), size - 3);
  program += "\nnewpath 10 10 moveto 90 10 lineto 50 80 lineto closepath fill\nshowpage\n%%EOF\n";
  return program;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3 || size > (1u << 16)) return 0;
  std::string program = Program(data, size);
  std::FILE* file = fmemopen(program.data(), program.size(), "rb");
  if (file == nullptr) return 0;
  CDW_KoltObjectImporterPs importer;
  CDW_KoltObject* group = nullptr;
  {
    CDW_PostscriptVM_Context context;
    context.stepLimit = 200000;
    context.SetMemoryLimit(std::size_t(32) << 20);
    importer.BindContext(context);
    importer.BeginImport();
    if (context.Start(file)) {
      const bool ranToEnd = context.Continue();
      group = importer.FinishImport(ranToEnd, context.errorCode);
    }
  }
  std::fclose(file);
  if (group == nullptr) return 0;
  for (int i = 0; i < group->GetChildCount(); ++i) {
    const TDW_ObjectRect& b = group->ChildAt(i)->GetBounds();
    kolt::fuzz::Require(std::isfinite(b.left) && std::isfinite(b.top) && std::isfinite(b.right) &&
                            std::isfinite(b.bottom),
                        "shapes have finite bounds");
  }
  group->DeleteSelf();
  return 0;
}
