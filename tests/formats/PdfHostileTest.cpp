// Damaged and hostile PDF files: truncated and mutated pages, self-referencing resources and
// forms, endless tilings and huge images give no result or a group, never a crash or a hang.
#include <cairo-pdf.h>
#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "document/CDW_KoltObjectImage.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathNode.h"
#include "tests/formats/PdfTestSupport.h"

namespace pdf_hostile_test {

using kolt::test::pdf::FlateStream;
using kolt::test::pdf::ImportPdfBytes;
using kolt::test::pdf::PdfObjectPtr;
using kolt::test::pdf::SinglePagePdf;
using kolt::test::pdf::Stream;

// Cairo calls this repeatedly as output becomes ready, so the data is appended. The explicit
// length matters because compressed streams may contain zero bytes. A status other than success
// would put the surface into an error state.
cairo_status_t AppendToString(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// A cairo page with paths, a gradient, an image and a group, as bytes.
std::string CairoPage() {
  // The surface keeps the address of this string as its closure, so the string must stay in place
  // until the surface is finished.
  std::string bytes;
  cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(AppendToString, &bytes, 200, 200);
  // Cairo would otherwise write the current time, and the bytes would differ from run to run. With
  // a fixed date, a truncation length or a mutated position means the same place each time.
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATE_DATE, "2000-01-01T00:00:00Z");
  cairo_t* cr = cairo_create(surface);
  cairo_arc(cr, 50, 50, 30, 0, 6.28);
  cairo_set_source_rgb(cr, 1, 0, 0);
  cairo_fill(cr);
  cairo_pattern_t* linear = cairo_pattern_create_linear(0, 0, 100, 0);
  cairo_pattern_add_color_stop_rgb(linear, 0, 0, 1, 0);
  cairo_pattern_add_color_stop_rgb(linear, 0.5, 1, 1, 0);
  cairo_pattern_add_color_stop_rgb(linear, 1, 0, 0, 1);
  cairo_rectangle(cr, 100, 10, 80, 40);
  cairo_set_source(cr, linear);
  cairo_fill(cr);
  // The context holds its own reference to the source pattern, so this gives up the local one. The
  // same goes for the image surface below.
  cairo_pattern_destroy(linear);
  // A new image surface is filled with zeros, so the picture is six black pixels without anything
  // being drawn into it.
  cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 3, 2);
  cairo_set_source_surface(cr, image, 20, 120);
  cairo_paint(cr);
  cairo_surface_destroy(image);
  // What is drawn up to the pop is collected apart and then painted at half opacity, which puts a
  // transparency group on the page and not just one more filled path.
  cairo_push_group(cr);
  cairo_rectangle(cr, 120, 120, 30, 30);
  cairo_set_source_rgb(cr, 0, 0, 1);
  cairo_fill(cr);
  cairo_pop_group_to_source(cr);
  cairo_paint_with_alpha(cr, 0.5);
  cairo_destroy(cr);
  // Finishing writes the rest of the file, including the cross-reference table and trailer,
  // through AppendToString. Returning bytes before this would hand out an incomplete PDF.
  cairo_surface_finish(surface);
  cairo_surface_destroy(surface);
  return bytes;
}

// A result is none or a group whose every point is finite.
void ExpectNoneOrSoundGroup(const PdfObjectPtr& result) {
  // No result is a valid answer for a damaged file. The assertions below leave this helper and not
  // the calling test, so the caller's loop goes on to its next input.
  if (result == nullptr) return;
  ASSERT_EQ(result->GetKind(), kKindGroup);
  for (const CDW_KoltObject* child : result->GetChildren()) {
    for (const CDW_KoltPath* path : child->GetPathList()->paths) {
      for (const CDW_KoltPathNode* node : path->nodes) {
        ASSERT_TRUE(std::isfinite(node->x) && std::isfinite(node->y));
      }
    }
  }
}

class PdfHostile : public testing::Test {
 protected:
  // The assets folder is static state shared by the whole process, so each test points it at its
  // own directory before importing a file that may contain images.
  void SetUp() override { CDW_KoltObjectImage::SetAssetsFolder(CDW_FilePath(assets_.path().c_str())); }
  kolt::test::TempDir assets_;
};

TEST_F(PdfHostile, TruncatedFiles) {
  const std::string whole = CairoPage();
  // Shows that the undamaged page imports. Without this, a page that failed for some other reason
  // would let each prefix below pass as no result.
  ASSERT_NE(ImportPdfBytes(whole), nullptr);
  // The step keeps the number of prefixes at 150 or fewer: a file of 6000 bytes is cut every 41
  // bytes, which makes 147 imports. Adding 1 keeps the step above zero for files shorter than 150
  // bytes. The first prefix is empty.
  for (std::size_t length = 0; length < whole.size(); length += 1 + whole.size() / 150) {
    SCOPED_TRACE(length);
    ExpectNoneOrSoundGroup(ImportPdfBytes(whole.substr(0, length)));
  }
}

TEST_F(PdfHostile, MutatedFiles) {
  // The second source names a form, a tiling pattern and a shading with an Indexed space and a
  // stitching function, so that damage can land in structures the cairo page may not have.
  const std::vector<std::string> sources = {
      CairoPage(),
      SinglePagePdf(
          "q 1 0 0 1 5 5 cm /X0 Do Q /Pattern cs /P0 scn 0 0 30 30 re f /Sh0 sh",
          "<< /XObject << /X0 5 0 R >> /Pattern << /P0 6 0 R >> /Shading << /Sh0 7 0 R >> >>",
          {Stream("/Subtype /Form /BBox [0 0 9 9] /Matrix [1 0 0 1 2 2]", "0 0 9 9 re f"),
           Stream("/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 9 9] /XStep 10 /YStep 10 "
                  "/Resources << >>",
                  "0 0 4 4 re f"),
           "<< /ShadingType 2 /ColorSpace [/Indexed /DeviceRGB 1 <FF000000FF00>] /Coords [0 0 1 0] "
           "/Function << /FunctionType 3 /Domain [0 1] /Functions [<< /FunctionType 2 /Domain [0 1] /N 1 >>] "
           "/Encode [0 1] >> >>"},
          false)};
  // A constant seed gives the same mutations in each run, so the round printed with a failure is
  // enough to reproduce it.
  std::uint32_t seed = 12345;
  // A linear congruential generator. The unsigned arithmetic wraps modulo 2^32, which is well
  // defined, and the state runs on from one source to the next.
  auto next = [&seed]() { return seed = seed * 1664525u + 1013904223u; };
  for (const std::string& source : sources) {
    for (int round = 0; round < 150; ++round) {
      // Each round starts from the intact source, so damage does not build up over the rounds.
      std::string bytes = source;
      const int flips = 1 + static_cast<int>(next() % 4);
      for (int i = 0; i < flips; ++i) {
        // Bytes are replaced in place and the length stays the same, so the offsets in the file
        // still point where they did unless a mutation hits them. The same position may be drawn
        // twice.
        const std::size_t at = next() % bytes.size();
        const char replacements[] = {'0', '9', '-', '.', '/', '[',  ']',   '<',
                                     '>', ' ', 'R', 'q', 'Q', '\0', '\xFF'};
        // One branch writes a character that matters to PDF syntax, such as a bracket, a sign or a
        // zero byte; the other writes an arbitrary byte. The elements are single chars, so sizeof
        // gives their number.
        bytes[at] =
            (next() & 1) != 0 ? replacements[next() % sizeof replacements] : static_cast<char>(next());
      }
      SCOPED_TRACE(round);
      ExpectNoneOrSoundGroup(ImportPdfBytes(bytes));
    }
  }
}

TEST_F(PdfHostile, SelfReferencingStructures) {
  const std::vector<std::string> files = {
      // Resources naming themselves through every category.
      SinglePagePdf("/X0 Do /CS0 cs 1 sc /Sh0 sh /Pattern cs /P0 scn 0 0 5 5 re f", "5 0 R",
                    {"<< /XObject 5 0 R /ColorSpace << /CS0 /CS0 >> /Shading 5 0 R /Pattern 5 0 R >>"}),
      // A reference chain that loops.
      SinglePagePdf("/X0 Do", "<< /XObject << /X0 5 0 R >> >>", {"6 0 R", "5 0 R"}),
      // A form whose resources are the page's and which draws itself.
      SinglePagePdf("/X0 Do 1 1 2 2 re f", "5 0 R",
                    {"<< /XObject << /X0 6 0 R >> >>",
                     Stream("/Subtype /Form /BBox [0 0 1 1] /Resources 5 0 R", "q /X0 Do Q 0 0 1 1 re f")}),
      // A tiling whose cell fills with itself.
      SinglePagePdf("/Pattern cs /P0 scn 0 0 100 100 re f", "5 0 R",
                    {"<< /Pattern << /P0 6 0 R >> >>",
                     Stream("/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 10 10] /XStep 1 /YStep 1 "
                            "/Resources 5 0 R",
                            "/Pattern cs /P0 scn 0 0 100 100 re f")}),
      // A soft mask whose group sets that mask again and paints the page's shading.
      SinglePagePdf("/G0 gs 0 0 10 10 re W n /Sh0 sh", "5 0 R",
                    {"<< /ExtGState << /G0 << /SMask << /S /Luminosity /G 6 0 R >> >> >> /Shading << /Sh0 7 0 R >> >>",
                     Stream("/Subtype /Form /BBox [0 0 10 10] /Resources 5 0 R", "/G0 gs /Sh0 sh"),
                     "<< /ShadingType 2 /ColorSpace /DeviceGray /Coords [0 0 10 0] /Function << /FunctionType 2 "
                     "/Domain [0 1] /N 1 >> >>"}),
      // A shading pattern whose shading is the pattern.
      SinglePagePdf("/Pattern cs /P0 scn 0 0 5 5 re f", "<< /Pattern << /P0 5 0 R >> >>",
                    {"<< /PatternType 2 /Shading 5 0 R >>"}),
      // A stitching function built from itself.
      SinglePagePdf(
          "0 0 10 10 re W n /Sh0 sh", "<< /Shading << /Sh0 5 0 R >> >>",
          {"<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 1 0] /Function 6 0 R >>",
           "<< /FunctionType 3 /Domain [0 1] /Functions [6 0 R 6 0 R] /Bounds [0.5] /Encode [0 1 0 1] >>"}),
  };
  // Reaching the next file is part of the check: recursion without a bound would exhaust the stack
  // before an assertion could run.
  for (const std::string& bytes : files) ExpectNoneOrSoundGroup(ImportPdfBytes(bytes));
}

// Graphics state parameters that name nothing usable leave the painting as it is.
TEST_F(PdfHostile, GraphicsStateParametersOfTheWrongKind) {
  // G0 has a number as its mask, and G1 a mask whose group is a number. G2 points to object 5,
  // whose mask is object 6, an array.
  const std::string resources =
      "<< /ExtGState << /G0 << /SMask 3 >> /G1 << /SMask << /S /Luminosity /G 7 >> >> /G2 5 0 R >> >>";
  // Besides the three resources, the operand itself is varied: a number, a name that is not in the
  // resources, and a name wrapped in an array.
  for (const char* parameter : {"1 gs", "/Missing gs", "/G0 gs", "/G1 gs", "/G2 gs", "[/G0] gs"}) {
    SCOPED_TRACE(parameter);
    PdfObjectPtr group = ImportPdfBytes(
        SinglePagePdf(std::string(parameter) + " 0 0 5 5 re f", resources, {"<< /SMask 6 0 R >>", "[1 2]"}));
    ASSERT_NE(group, nullptr);
    // The one child is the rectangle painted after gs, so a parameter that cannot be used neither
    // fails the page nor hides what follows.
    EXPECT_EQ(group->GetChildCount(), 1);
  }
}

TEST_F(PdfHostile, HugeImagesAndLongContent) {
  // Sizes beyond the image limits are refused before anything is decoded.
  const std::string huge = SinglePagePdf(
      "q 100 0 0 100 0 0 cm /Im0 Do Q 0 0 5 5 re f", "<< /XObject << /Im0 5 0 R >> >>",
      {FlateStream("/Subtype /Image /Width 70000 /Height 70000 /ColorSpace /DeviceRGB /BitsPerComponent 8",
                   std::string(1000, '\0'))});
  // The image claims 70000 * 70000 * 3 = 14,700,000,000 bytes but its stream holds 1000, so
  // neither the allocation nor the decoding may go by the claimed size.
  PdfObjectPtr group = ImportPdfBytes(huge);
  ASSERT_NE(group, nullptr);
  // The child is the rectangle painted after the image: the picture is dropped and the page goes
  // on.
  EXPECT_EQ(group->GetChildCount(), 1);
  // Many operators without operands, deep saves never restored, deeply nested arrays.
  std::string content;
  for (int i = 0; i < 20000; ++i) content += "q m l c re ";
  content += std::string(2000, '[') + " 1 2 m";
  // Whether this content yields a group is left open; the check is that 20000 unmatched saves and
  // 2000 open brackets are worked through and that the points are finite if there is a result.
  ExpectNoneOrSoundGroup(ImportPdfBytes(SinglePagePdf(content, "<< >>", {}, true)));
}

}  // namespace pdf_hostile_test
