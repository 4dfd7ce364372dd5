// The PDF content interpreter on content streams held in memory, run through the importer's
// callbacks against a fixed document whose resources hold a form, a tiling pattern, a shading,
// an image and colour spaces, so that names in the input reach every resource kind.
#include <podofo/podofo.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectImage.h"
#include "formats/pdf/CDW_KoltPdfPageImporter.h"
#include "fuzz/FuzzSupport.h"
#include "tests/formats/PdfTestSupport.h"

namespace {

// References count the list from 1: object 5 is the shared resources, 6 the form, 7 the image, 8
// the pattern, 9 the shading and 10 the function. The form and pattern point back to object 5, so
// the form can draw itself through /X0 and nesting has to be stopped by the run budget. The page's
// own content, object 4, is empty because the input takes its place.
std::string PdfFuzzDocument() {
  const std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Resources 5 0 R /Contents 4 0 R >>",
      kolt::test::pdf::Stream("", ""),
      "<< /XObject << /X0 6 0 R /Im0 7 0 R >> /Pattern << /P0 8 0 R >> /Shading << /Sh0 9 0 R >> "
      "/ColorSpace << /CS0 [/Indexed /DeviceRGB 1 <FF000000FF00>] /CS1 [/Separation /S /DeviceGray 10 0 R] "
      ">> >>",
      kolt::test::pdf::Stream("/Subtype /Form /BBox [0 0 10 10] /Matrix [1 0 0 1 3 3] /Resources 5 0 R",
                    "0 0 10 10 re f /X0 Do"),
      kolt::test::pdf::Stream("/Subtype /Image /Width 2 /Height 2 /ColorSpace /CS0 /BitsPerComponent 1", "\x40\x80"),
      kolt::test::pdf::Stream(
          "/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 5 5] /XStep 5 /YStep 5 /Resources 5 0 R",
          "0 0 2 2 re f"),
      "<< /ShadingType 3 /ColorSpace /DeviceRGB /Coords [0 0 0 0 0 9] /Function << /FunctionType 3 /Domain "
      "[0 1] "
      "/Functions [10 0 R 10 0 R] /Bounds [0.5] /Encode [0 1 1 0] >> >>",
      "<< /FunctionType 2 /Domain [0 1] /C0 [0 0 0] /C1 [1 0.5 0] /N 2 >>",
  };
  return kolt::test::pdf::BuildPdf(objects);
}

}  // namespace

// Runs the input twice, once per reader, each time with a new importer and context over the same
// parsed document. The context is bound and given its document, resources and budget before any
// content runs.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string document = PdfFuzzDocument();
  // A static initializer, so the folder is set up once per process and before the first image can
  // be imported.
  static const bool assets = [] {
    CDW_KoltObjectImage::SetAssetsFolder(CDW_FilePath(kolt::fuzz::FreshFolder("pdf-assets").c_str()));
    return true;
  }();
  (void)assets;
  if (size > (1u << 20)) return 0;
  PoDoFo::PdfMemDocument pdf;
  pdf.LoadFromBuffer(document.data(), static_cast<long>(document.size()));
  // Both readers of content: the interpreter's own lexer and the library's tokenizer.
  for (bool library : {false, true}) {
    CDW_KoltPdfPageImporter importer;
    importer.scale = 1.0;
    TDW_PdfContentContext context;
    importer.BindContext(context);
    importer.BeginPage();
    context.document = &pdf;
    context.resources.SetDocument(&pdf);
    context.nestedRunBudget = kPdfNestedRunBudget;
    context.resources.Push(pdf.GetPage(0)->GetResources());
    const double box[4] = {0, 200, 200, 0};
    // The page's 200 by 200 media box, with the upper y given before the lower.
    importer.SetPageBox(box);
    bool ok = true;
    try {
      if (library) {
        PoDoFo::PdfContentsTokenizer tokenizer(reinterpret_cast<const char*>(data), static_cast<long>(size));
        RunPdfContent(context, tokenizer, 0, 0);
      } else {
        RunPdfContentBytes(context, reinterpret_cast<const char*>(data), size, 0, 0);
      }
    } catch (const PoDoFo::PdfError&) {
      ok = false;
    }
    FreePdfContentContext(context);
    CDW_KoltObject* group = importer.FinishPage(ok, "fuzz");
    kolt::fuzz::Require(ok == (group != nullptr),
                        "a finished page is a group exactly when the run succeeded");
    // The finished group belongs to this function and is released through its own DeleteSelf.
    if (group != nullptr) group->DeleteSelf();
  }
  return 0;
}
